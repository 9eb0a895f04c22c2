// The magazine structure held in the header of "VZINE.CMP": the main menu,
// the section menus and the file offsets of their articles.
#pragma once
#include <array>
#include <cstdint>

#include "platform/dos/rtl_file.h"
#include "platform/short_string.h"

namespace app {

constexpr size_t MaxMainItems = 20;
constexpr size_t MaxSubItems = 10;  // nine articles and the return entry

struct MagazineStructure {
  uint8_t MainCount = 0;
  // Entry k of each table at index k-1.
  std::array<platform::ShortString<60>, MaxMainItems> MainItems;
  std::array<uint8_t, MaxMainItems> SubCount{};  // 0, or articles + 1
  std::array<std::array<platform::ShortString<60>, MaxSubItems>, MaxMainItems> SubItems;
  // Section articles in 1..c; a main entry's own offset in entry 1.
  std::array<std::array<int32_t, MaxSubItems>, MaxMainItems> PagePos{};
};

MagazineStructure& Structure();

// Reads the header from the current position (the start) of the pages file.
// A damaged header ends the program with "ERRO NA ESTRUTURA !!!".
void ReadStructure(platform::File& pages_file);

}  // namespace app
