// Palettes from files: the text palette (three integers a line) and the
// palette block of a PCX file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/graph_error.h"
#include "gfx/memory_palette.h"
#include "tests/support/pcx_writer.h"
#include "tests/support/scratch_drive.h"

namespace gfx {
namespace {

using Bytes = std::vector<uint8_t>;

// Turns the characters into file bytes as they stand, line ends included and without a closing
// zero. The tests write such bytes to a scratch drive, load them into a MemoryPalette whose table
// was filled with 50, and compare the entries. An entry still at 50 shows that the loader left it
// alone, both beside the requested range and after a refused file. Each load is followed by a look
// at GraphErrorCode.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

class PaletteFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::StartTestMachine();
    drive_ = std::make_unique<fixtures::ScratchDrive>();
    // Made after the machine: a restart takes back every block of the heap.
    palette_ = std::make_unique<MemoryPalette>();
    for (int i = 0; i < 768; ++i) palette_->Table[i] = 50;
    // Last in the setup, because making a palette also sets the graph error.
    TakeGraphError();
  }
  const uint8_t* Entry(int i) const { return palette_->Table + i * 3; }

  std::unique_ptr<fixtures::ScratchDrive> drive_;
  std::unique_ptr<MemoryPalette> palette_;
};

TEST_F(PaletteFiles, TextLinesBecomeSixBitEntriesFromFirst) {
  drive_->Write("COLOURS.TXT", Text("0 0 0\r\n255 128 4\r\n  8   12 16\r\n"));
  palette_->LoadTextPalette(drive_->Dos("COLOURS.TXT"), 10, 1, 2);
  EXPECT_EQ(GraphErrorCode(), 0);
  EXPECT_EQ(Bytes(Entry(10), Entry(10) + 6), (Bytes{63, 32, 1, 2, 3, 4}));
  EXPECT_EQ(Entry(9)[0], 50);
  EXPECT_EQ(Entry(12)[0], 50);
}

TEST_F(PaletteFiles, MissingLinesAndWordsReadAsBlack) {
  drive_->Write("SHORT.TXT", Text("40 40 40\nred 200 x\n"));
  palette_->LoadTextPalette(drive_->Dos("SHORT.TXT"), 0, 0, 3);
  EXPECT_EQ(GraphErrorCode(), 0);
  EXPECT_EQ(Bytes(Entry(0), Entry(0) + 12), (Bytes{10, 10, 10, 0, 50, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Entry(4)[0], 50);
}

TEST_F(PaletteFiles, MissingTextFileIsCodeFiveAndChangesNothing) {
  palette_->LoadTextPalette(drive_->Dos("NONE.TXT"), 0, 0, 255);
  EXPECT_EQ(GraphErrorCode(), 5);
  EXPECT_EQ(Entry(0)[0], 50);
}

TEST_F(PaletteFiles, PcxPaletteBlockGoesThroughSetRange8) {
  drive_->Write("PIC.PCX", fixtures::TestPcx(40, 30));
  // File entries 16 to 31 move to table entries 0 to 15, so entry 16 is the first one past the
  // range.
  palette_->LoadPcxPalette(drive_->Dos("PIC.PCX"), 0, 16, 31);
  EXPECT_EQ(GraphErrorCode(), 0);
  const Bytes rgb = fixtures::TestPaletteRgb8();
  for (int j = 0; j < 16; ++j) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(Entry(j)[c], rgb[(16 + j) * 3 + c] >> 2);
  }
  EXPECT_EQ(Entry(16)[0], 50);
}

struct BadPaletteFile {
  const char* name;
  // Left empty, no file is written at all and the load meets a missing one.
  Bytes bytes;
  uint8_t code;
};

class PcxPaletteRefused : public PaletteFiles,
                          public ::testing::WithParamInterface<BadPaletteFile> {};

TEST_P(PcxPaletteRefused, LeavesThePaletteUnchanged) {
  if (!GetParam().bytes.empty()) drive_->Write("P.PCX", GetParam().bytes);
  palette_->LoadPcxPalette(drive_->Dos("P.PCX"), 0, 0, 255);
  EXPECT_EQ(GraphErrorCode(), GetParam().code);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(palette_->Table[i], 50);
}

Bytes WithMarkerAt(std::size_t size, std::size_t marker_at) {
  Bytes b(size, 0);
  // 12 is the byte that announces the palette in a PCX file. It belongs 769 bytes before the end,
  // ahead of 256 x 3 colour bytes.
  b[marker_at] = 12;
  return b;
}

// Each file breaks one condition only. The 899 bytes carry the marker in the right place and fail
// by size; in 2000 bytes the marker belongs at 1231, and 1230 and 1232 are both refused.
INSTANTIATE_TEST_SUITE_P(
    Files, PcxPaletteRefused,
    ::testing::Values(BadPaletteFile{"Missing", {}, 5},
                      BadPaletteFile{"Bytes899", WithMarkerAt(899, 899 - 769), 6},
                      BadPaletteFile{"NoMarker", Bytes(2000, 0), 6},
                      BadPaletteFile{"MarkerOneByteEarly", WithMarkerAt(2000, 2000 - 770), 6},
                      BadPaletteFile{"MarkerOneByteLate", WithMarkerAt(2000, 2000 - 768), 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaletteFiles, Exactly900BytesWithTheMarkerIsAccepted) {
  drive_->Write("P.PCX", WithMarkerAt(900, 900 - 769));
  palette_->LoadPcxPalette(drive_->Dos("P.PCX"), 0, 0, 255);
  EXPECT_EQ(GraphErrorCode(), 0);
  // The colours in the file are all zero, so the 50 from the setup must be gone.
  EXPECT_EQ(palette_->Table[0], 0);
}

}  // namespace
}  // namespace gfx
