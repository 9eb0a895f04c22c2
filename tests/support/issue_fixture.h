// A small valid issue in a directory: the three data files, their
// checksums and a configuration.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace fixtures {

struct IssueFiles {
  std::vector<uint8_t> pages;                                // VZINE.CMP
  std::vector<uint8_t> pointer;                              // MOUSE.PCX
  std::vector<uint8_t> background;                           // VBZINE.INF
  std::array<uint8_t, 9> config{1, 7, 1, 7, 0, 0, 2, 1, 0};  // no music, 16000 Hz
};

// A one-entry structure header, a 4x4 pointer and a 64x48 picture of
// diagonal stripes in colours 1..200 with a grey ramp palette.
IssueFiles SmallIssue();

// The background of SmallIssue: pixel (x, y) and its palette (8-bit PCX form).
uint8_t SmallPicturePixel(int x, int y);
constexpr int SmallPictureWidth = 64;
constexpr int SmallPictureHeight = 48;

// Writes the files; the checksum file holds the CRCs of the files as given.
void WriteIssue(const std::filesystem::path& dir, const IssueFiles& files);

// The CRC list for three files, as VZINE.CRC stores it.
std::vector<uint8_t> CrcList(const IssueFiles& files);

}  // namespace fixtures
