/*
 * Builds a complete small issue in memory and writes it out on request. SmallIssue makes the
 * structure header and encodes both pictures with one palette; WriteIssue adds checksums computed
 * from the bytes it is handed. A test can therefore change a file in between and still get
 * matching checksums; for a mismatch it must alter the file on disk afterwards.
 */
#include "tests/support/issue_fixture.h"

#include <string>

#include "gfx/pcx_codec.h"
#include "tests/support/program_run.h"

namespace fixtures {
namespace {

std::vector<uint8_t> OneEntryStructure() {
  std::vector<uint8_t> header{0, 1};
  std::string text = "Sair";
  // The entry's text fills a fixed 60 bytes, padded with spaces.
  text.resize(60, ' ');
  header.insert(header.end(), text.begin(), text.end());
  const std::string offset = "          0";
  header.insert(header.end(), offset.begin(), offset.end());
  header.push_back(0);  // no sections
  return header;
}

std::vector<uint8_t> GreyPalette() {
  std::vector<uint8_t> palette(768);
  for (int i = 0; i < 256; ++i) {
    // Every component is a multiple of 4, at most 252, so cutting it to 6 bits and scaling back
    // loses nothing. Entry 70 is (24, 72, 168).
    palette[i * 3 + 0] = static_cast<uint8_t>((i & 63) * 4);
    palette[i * 3 + 1] = static_cast<uint8_t>(((i * 3) & 63) * 4);
    palette[i * 3 + 2] = static_cast<uint8_t>(((i * 7) & 63) * 4);
  }
  return palette;
}

// CRC-16/XMODEM (polynomial 1021h, initial value 0, no reflection), written
// out here so that the fixture does not lean on the reader's own code.
uint16_t Crc(const std::vector<uint8_t>& bytes) {
  uint16_t crc = 0;
  for (uint8_t b : bytes) {
    crc ^= static_cast<uint16_t>(b << 8);
    for (int bit = 0; bit < 8; ++bit) {
      // The top bit decides whether the polynomial is applied. A single byte 1 reaches 8000h after
      // seven shifts, and the eighth leaves 1021h.
      crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
  }
  return crc;
}

}  // namespace

// Colour 0 never occurs; the far corner (63, 47) gives 1 + 157 = 158.
uint8_t SmallPicturePixel(int x, int y) { return static_cast<uint8_t>(1 + (x + 2 * y) % 200); }

IssueFiles SmallIssue() {
  IssueFiles files;
  files.pages = OneEntryStructure();
  const std::vector<uint8_t> palette = GreyPalette();

  std::vector<uint8_t> picture(SmallPictureWidth * SmallPictureHeight);
  for (int y = 0; y < SmallPictureHeight; ++y) {
    for (int x = 0; x < SmallPictureWidth; ++x) {
      picture[y * SmallPictureWidth + x] = SmallPicturePixel(x, y);
    }
  }
  files.background = gfx::EncodePcx(SmallPictureWidth, SmallPictureHeight, picture, palette);
  const std::vector<uint8_t> arrow{0, 1, 1, 0, 1, 2, 2, 1, 1, 2, 2, 1, 0, 1, 1, 0};
  files.pointer = gfx::EncodePcx(4, 4, arrow, palette);
  return files;
}

std::vector<uint8_t> CrcList(const IssueFiles& files) {
  std::vector<uint8_t> list;
  for (uint16_t crc : {Crc(files.pages), Crc(files.pointer), Crc(files.background)}) {
    // Low byte first: 1021h is stored as 21h, 10h.
    list.push_back(static_cast<uint8_t>(crc & 0xFF));
    list.push_back(static_cast<uint8_t>(crc >> 8));
  }
  return list;
}

void WriteIssue(const std::filesystem::path& dir, const IssueFiles& files) {
  WriteBytes(dir / "VZINE.CMP", files.pages);
  WriteBytes(dir / "MOUSE.PCX", files.pointer);
  WriteBytes(dir / "VBZINE.INF", files.background);
  WriteBytes(dir / "VZINE.CRC", CrcList(files));
  WriteBytes(dir / "vzine.ini", {files.config.begin(), files.config.end()});
}

}  // namespace fixtures
