// Checks the two pictures as the reader uses them: the background
// "vbzine.inf", drawn at (90, 30) with its palette, and the pointer
// "Mouse.pcx", drawn in the background's colours with colour 0 transparent.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "tools/vzmake/check/diagnostics.h"

namespace vzmake {

constexpr int BackgroundMaxWidth = 550;   // 640 - 90
constexpr int BackgroundMaxHeight = 450;  // 480 - 30
constexpr int PointerMaxSide = 64;

// The palette entries the reader sets for itself while it runs: the text
// colours, buttons, page frame and menu windows.
constexpr int ReservedFirst = 227;
constexpr int ReservedLast = 251;
constexpr bool IsReservedEntry(int entry) {
  return entry >= ReservedFirst && entry <= ReservedLast;
}

// Whether 6-bit colour `text` reads on the faces it is drawn on: entry 0 on
// the menu windows' faces (titles), entry 255 on the button faces (the
// selected entry).
bool ReadsOnMenuFaces(int entry, const std::array<uint8_t, 3>& rgb6);

void CheckBackground(std::span<const uint8_t> bytes, const std::string& file, Findings& findings);
void CheckPointer(std::span<const uint8_t> bytes, const std::string& file, Findings& findings);

// Why the reader cannot load a pointer of this size (it takes the pixels in
// one block of memory), or nothing.
std::optional<std::string> PointerTooLarge(int width, int height);

}  // namespace vzmake
