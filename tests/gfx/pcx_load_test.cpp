// LoadPcx and QueryPcx on files made by the fixture writer, well-formed and
// malformed.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/graph_error.h"
#include "gfx/linear_image.h"
#include "gfx/memory_palette.h"
#include "gfx/pcx_codec.h"
#include "gfx/pcx_query.h"
#include "mem/heap.h"
#include "tests/support/pcx_writer.h"
#include "tests/support/scratch_drive.h"

namespace gfx {
namespace {

using Bytes = std::vector<uint8_t>;

// An image that records each PutRow and keeps nothing.
class RowRecorder : public Image {
 public:
  // The size goes to Image, and LoadPcx clips against it. No pixel memory is set up, so even a 640
  // x 480 target takes nothing from the heap under test.
  RowRecorder(uint16_t w, uint16_t h) : Image(w, h) {}
  struct Put {
    uint16_t x, y;
    Bytes bytes;
  };
  std::vector<Put> puts;

  // The overrides with empty or fixed answers only complete the Image interface. A row drawn by
  // another route than PutRow would be missing from `puts`.
  uint8_t GetPixel(uint16_t, uint16_t) override { return 0; }
  void GetRow(uint8_t*, uint16_t, uint16_t, uint16_t) override {}
  void PutPixel(uint16_t, uint16_t, uint8_t) override {}
  void HLine(uint16_t, uint16_t, uint16_t, uint8_t) override {}
  void PutRow(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) override {
    // The bytes are copied because the buffer belongs to the caller, who may fill it again for the
    // next row.
    puts.push_back({x, y, Bytes(buffer, buffer + count)});
  }
};

class PcxLoad : public ::testing::Test {
 protected:
  // The machine is started before the drive is made. The result of TakeGraphError is dropped: the
  // call clears a code left by an earlier test, so the codes checked later come from the test's
  // own calls.
  void SetUp() override {
    fixtures::StartTestMachine();
    drive_ = std::make_unique<fixtures::ScratchDrive>();
    TakeGraphError();
  }
  // The file is written under its bare name, and the DOS path that LoadPcx and QueryPcx expect is
  // returned.
  std::string Put(const char* name, const Bytes& bytes) {
    drive_->Write(name, bytes);
    return drive_->Dos(name);
  }
  std::unique_ptr<fixtures::ScratchDrive> drive_;
};

// The default constructor takes no size, so Width and Height are set by hand beside the Allocate
// call. The fill colour lets a test recognise pixels that a load did not touch.
std::unique_ptr<LinearImage> Filled(uint16_t w, uint16_t h, uint8_t colour) {
  auto image = std::make_unique<LinearImage>();
  image->Width = w;
  image->Height = h;
  uint8_t error = 0;
  image->Allocate(w, h, error);
  EXPECT_EQ(error, 0);
  image->Clear(colour);
  return image;
}

TEST_F(PcxLoad, PictureAndPaletteArriveAtTheirPlaces) {
  const std::string name = Put("PIC.PCX", fixtures::TestPcx(40, 30));
  auto target = Filled(64, 48, 0xEE);
  MemoryPalette palette;
  target->LoadPcx(5, 7, name, &palette, nullptr);
  EXPECT_EQ(GraphErrorCode(), 0);
  const Bytes picture = fixtures::TestPicture(40, 30);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) ASSERT_EQ(target->GetPixel(5 + x, 7 + y), picture[y * 40 + x]);
  }
  // The 40 x 30 picture at (5, 7) covers columns 5 to 44 and rows 7 to 36. These three pixels lie
  // just left of it, just right of it and just below it.
  EXPECT_EQ(target->GetPixel(4, 7), 0xEE);
  EXPECT_EQ(target->GetPixel(45, 7), 0xEE);
  EXPECT_EQ(target->GetPixel(5, 37), 0xEE);
  const Bytes rgb = fixtures::TestPaletteRgb8();
  // The file holds 8-bit colour parts and the table 6-bit ones, so each loses its two low bits:
  // 255 becomes 63.
  for (int i = 0; i < 768; ++i) ASSERT_EQ(palette.Table[i], rgb[i] >> 2) << i;
}

TEST_F(PcxLoad, WithoutAPaletteBlockEverythingIsImageDataAndThePaletteStays) {
  // 20 rows of 40 distinct-ish bytes: the file is long enough that the byte
  // at size - 769 is image data, and it is not 12.
  const Bytes file = fixtures::TestPcx(40, 30, false);
  // This is a precondition of the test. A 12 at that place would be taken for the palette marker,
  // and the file would no longer stand for one without a palette.
  ASSERT_NE(file[file.size() - 769], 12);
  const std::string name = Put("NOPAL.PCX", file);
  auto target = Filled(40, 30, 0);
  MemoryPalette palette;
  // The table is set to zero first, so any colour the load wrote by mistake would show in the
  // check at the end.
  palette.ClearRange(0, 255);
  target->LoadPcx(0, 0, name, &palette, nullptr);
  EXPECT_EQ(GraphErrorCode(), 0);
  // The last pixel shows that reading went on to the end of the file and did not stop 769 bytes
  // short of it.
  EXPECT_EQ(target->GetPixel(39, 29), fixtures::TestPicture(40, 30).back());
  for (int i = 0; i < 768; ++i) ASSERT_EQ(palette.Table[i], 0);
}

TEST_F(PcxLoad, YminShiftsRowsDownAndXminIsNotApplied) {
  PcxHeader h = MakePcxHeader(3, 1);
  // The width is still 102 - 100 + 1 = 3. An x of 10 + 100 would lie inside the 640 x 480 target,
  // so a wrongly applied Xmin would show up in the record and not be clipped away.
  h.Xmin = 100;
  h.Xmax = 102;
  h.Ymin = 2;
  h.Ymax = 2;
  const std::string name = Put("OFFSET.PCX", fixtures::AssemblePcx(h, {1, 2, 3}));
  RowRecorder target(640, 480);
  target.LoadPcx(10, 20, name, nullptr, nullptr);
  EXPECT_EQ(GraphErrorCode(), 0);
  ASSERT_EQ(target.puts.size(), 1u);
  EXPECT_EQ(target.puts[0].x, 10);
  // The row goes to 20 + Ymin = 22.
  EXPECT_EQ(target.puts[0].y, 22);
  EXPECT_EQ(target.puts[0].bytes, (Bytes{1, 2, 3}));
}

TEST_F(PcxLoad, ALargerPictureIsClippedToTheTarget) {
  const std::string name = Put("BIG.PCX", fixtures::TestPcx(50, 40));
  RowRecorder target(30, 20);
  target.LoadPcx(10, 5, name, nullptr, nullptr);
  EXPECT_EQ(GraphErrorCode(), 0);
  // From (10, 5) a 30 x 20 target has room for 20 columns and 15 rows. The recorder would store
  // longer rows too, so the clipping has to happen before PutRow.
  ASSERT_EQ(target.puts.size(), 15u);  // rows 5..19
  const Bytes picture = fixtures::TestPicture(50, 40);
  for (const auto& put : target.puts) {
    EXPECT_EQ(put.x, 10);
    ASSERT_EQ(put.bytes.size(), 20u);  // columns 10..29
    const int row = put.y - 5;
    // Row starts lie 50 apart in the source. The 30 columns cut off on the right must still be
    // decoded, or the next row would begin in the wrong place.
    EXPECT_EQ(put.bytes, Bytes(picture.begin() + row * 50, picture.begin() + row * 50 + 20));
  }
}

TEST_F(PcxLoad, AWidth65535HeaderLoadsOneClippedLine) {
  PcxHeader h = MakePcxHeader(65535, 1);
  Bytes data;
  // 65535 is 1040 runs of 63 and a last one of 15, written as 0xCF. The width is the largest a
  // 16-bit value can hold, so length arithmetic in 16 bits has no room to spare.
  for (int left = 65535; left > 0; left -= 63) {
    data.push_back(static_cast<uint8_t>(0xC0 | std::min(left, 63)));
    data.push_back(0x42);
  }
  const std::string name = Put("WIDE.PCX", fixtures::AssemblePcx(h, data));
  auto target = Filled(16, 4, 0);
  target->LoadPcx(0, 1, name, nullptr, nullptr);
  EXPECT_EQ(GraphErrorCode(), 0);
  EXPECT_EQ(target->GetPixel(15, 1), 0x42);
  // The pixels in the rows above and below show that the long line did not spill into its
  // neighbours.
  EXPECT_EQ(target->GetPixel(15, 0), 0);
  EXPECT_EQ(target->GetPixel(0, 2), 0);
}

TEST_F(PcxLoad, ARunPastTheLineEndIsCutThere) {
  PcxHeader h = MakePcxHeader(4, 2);
  // Line 0: 2 bytes then a run of 9 (cut to 2); line 1 starts afresh.
  const std::string name =
      Put("RUNOVER.PCX", fixtures::AssemblePcx(h, {1, 2, 0xC9, 7, 4, 5, 6, 0xC1, 8}));
  auto target = Filled(4, 2, 0);
  target->LoadPcx(0, 0, name, nullptr, nullptr);
  EXPECT_EQ(GraphErrorCode(), 0);
  EXPECT_EQ(target->GetPixel(3, 0), 7);
  EXPECT_EQ(target->GetPixel(0, 1), 4);
  EXPECT_EQ(target->GetPixel(3, 1), 8);
}

TEST_F(PcxLoad, DataEndingEarlyKeepsTheLinesSoFarAndIsAFormatError) {
  Bytes file = fixtures::TestPcx(10, 10, false);
  file.resize(128 + 10 * 5);  // about half of the rows' data
  const std::string name = Put("SHORT.PCX", file);
  auto target = Filled(10, 10, 0xEE);
  target->LoadPcx(0, 0, name, nullptr, nullptr);
  // Rows are drawn as they are decoded and are not taken back, so the error code comes together
  // with a partly drawn target.
  EXPECT_EQ(GraphErrorCode(), 6);
  EXPECT_EQ(target->GetPixel(0, 0), fixtures::TestPicture(10, 10)[0]);
  EXPECT_EQ(target->GetPixel(9, 9), 0xEE);
}

struct BadHeader {
  const char* name;
  // Lambdas without captures convert to this plain function pointer. Each one spoils a header that
  // was valid before.
  void (*spoil)(PcxHeader&);
};

class PcxLoadRefuses : public PcxLoad, public ::testing::WithParamInterface<BadHeader> {};

TEST_P(PcxLoadRefuses, WithCodeSixAndTheTargetUnchanged) {
  // The header, the four rows of four pixels and the palette are all in order before spoil runs,
  // so a refusal comes from the spoiled field alone.
  PcxHeader h = MakePcxHeader(4, 4);
  GetParam().spoil(h);
  const Bytes palette = fixtures::TestPaletteRgb8();
  const std::string name =
      Put("BAD.PCX", fixtures::AssemblePcx(h, Bytes{0xC4, 1, 0xC4, 2, 0xC4, 3, 0xC4, 4}, &palette));
  auto target = Filled(8, 8, 0xEE);
  MemoryPalette colours;
  colours.ClearRange(0, 255);
  Bytes caller(20, 0x55);
  caller[0] = 20;
  // The header has to be judged before anything is handed out: pixels, palette and caller block
  // are all checked for their old contents afterwards.
  target->LoadPcx(0, 0, name, &colours, caller.data());
  EXPECT_EQ(GraphErrorCode(), 6);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) ASSERT_EQ(target->GetPixel(x, y), 0xEE);
  }
  EXPECT_EQ(colours.Table[5], 0);
  EXPECT_EQ(caller[1], 0x55);
}

// With Xmin 5 and Xmax 4 the width comes to 4 - 5 + 1 = 0, and 3 bytes per line cannot hold 4
// pixels. Version 3 is refused for loading, although QueryPcx accepts it.
INSTANTIATE_TEST_SUITE_P(
    Headers, PcxLoadRefuses,
    ::testing::Values(BadHeader{"Manufacturer", [](PcxHeader& h) { h.Manufacturer = 9; }},
                      BadHeader{"Version3", [](PcxHeader& h) { h.Version = 3; }},
                      BadHeader{"Unencoded", [](PcxHeader& h) { h.Encoding = 0; }},
                      BadHeader{"FourBits", [](PcxHeader& h) { h.BitsPerPixel = 4; }},
                      BadHeader{"XmaxBeforeXmin",
                                [](PcxHeader& h) {
                                  h.Xmin = 5;
                                  h.Xmax = 4;
                                }},
                      BadHeader{"LinesNarrowerThanPicture",
                                [](PcxHeader& h) { h.BytesPerLine = 3; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PcxLoad, YmaxBeforeYminDrawsNoRowsButTakesPaletteAndCallerData) {
  PcxHeader h = MakePcxHeader(4, 4);
  // The height would be 1 - 5 + 1 = -3. Unlike a reversed X range this is no error: there are just
  // no rows to draw, and the palette is still read.
  h.Ymin = 5;
  h.Ymax = 1;
  const Bytes palette = fixtures::TestPaletteRgb8();
  const std::string name = Put(
      "NOROWS.PCX", fixtures::AssemblePcx(h, Bytes{0xC4, 1, 0xC4, 2, 0xC4, 3, 0xC4, 4}, &palette));
  auto target = Filled(8, 8, 0xEE);
  MemoryPalette colours;
  colours.ClearRange(0, 255);
  target->LoadPcx(0, 0, name, &colours, nullptr);
  EXPECT_EQ(GraphErrorCode(), 0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) ASSERT_EQ(target->GetPixel(x, y), 0xEE);
  }
  EXPECT_EQ(colours.Table[5], palette[5] / 4);
}

TEST_F(PcxLoad, AFileShorterThanAHeaderIsAFormatError) {
  // The bytes are a hundred tens, so the first one would pass as a valid Manufacturer. The missing
  // 28 bytes of the header are what makes the load fail.
  const std::string name = Put("TINY.PCX", Bytes(100, 10));
  auto target = Filled(4, 4, 0);
  target->LoadPcx(0, 0, name, nullptr, nullptr);
  EXPECT_EQ(GraphErrorCode(), 6);
}

TEST_F(PcxLoad, AMissingFileIsCodeFive) {
  auto target = Filled(4, 4, 0);
  target->LoadPcx(0, 0, drive_->Dos("NONE.PCX"), nullptr, nullptr);
  // A file that cannot be found has its own code, apart from the 6 for bad contents.
  EXPECT_EQ(GraphErrorCode(), 5);
}

TEST_F(PcxLoad, TooLittleHeapForTheBuffersIsCodeThree) {
  const std::string name = Put("PIC.PCX", fixtures::TestPcx(40, 30));
  RowRecorder target(40, 30);
  // Leave less than 769 bytes beyond one line of 40.
  std::vector<void*> hogs;
  // The loop ends when less than 40 + 769 = 809 bytes can be had.
  while (mem::ObjectMemory().MaxAvail() >= 40 + 769) {
    void* block = nullptr;
    // Each block leaves 40 bytes free and is capped at 65520, because GetMem takes a 16-bit size;
    // a larger heap is used up in several rounds.
    const uint32_t size = std::min<uint32_t>(mem::ObjectMemory().MaxAvail() - 40, 65520);
    mem::ObjectMemory().GetMem(block, static_cast<uint16_t>(std::max<uint32_t>(size, 8)));
    ASSERT_NE(block, nullptr);
    hogs.push_back(block);
  }
  target.LoadPcx(0, 0, name, nullptr, nullptr);
  EXPECT_EQ(GraphErrorCode(), 3);
  // The buffers are asked for before the first row is drawn, so nothing reaches the target.
  EXPECT_TRUE(target.puts.empty());
}

TEST_F(PcxLoad, CallerDataComesBackFromTheHeader) {
  Bytes data(20);
  data[0] = 20;
  for (int i = 1; i < 20; ++i) data[i] = static_cast<uint8_t>(100 + i);
  const Bytes pixels = fixtures::TestPicture(4, 4);
  const std::string name = Put("DATA.PCX", EncodePcx(4, 4, pixels, {}, data.data()));
  auto target = Filled(4, 4, 0);
  Bytes back(20, 0);
  // The block to be filled states its own length, since LoadPcx gets only a pointer.
  back[0] = 20;
  target->LoadPcx(0, 0, name, nullptr, back.data());
  EXPECT_EQ(back, data);
}

TEST_F(PcxLoad, QueryGivesSizeVersionAndPaletteAndAcceptsVersion3) {
  PcxHeader h = MakePcxHeader(1, 1);
  h.Version = 3;
  h.Xmin = 10;
  h.Xmax = 329;
  h.Ymin = 1;
  h.Ymax = 200;
  const Bytes palette = fixtures::TestPaletteRgb8();
  // One byte of image data is enough, since a query reports on the file without decoding its rows.
  const std::string name = Put("V3.PCX", fixtures::AssemblePcx(h, {0}, &palette));
  const std::optional<PcxInfo> info = QueryPcx(name, nullptr);
  ASSERT_TRUE(info);
  EXPECT_EQ(GraphErrorCode(), 0);
  EXPECT_EQ(info->Version, 3);
  EXPECT_EQ(info->BitsPerPixel, 8);
  // Both ends count: 329 - 10 + 1 = 320 columns, and 200 - 1 + 1 = 200 rows.
  EXPECT_EQ(info->PcxWidth, 320);
  EXPECT_EQ(info->PcxHeight, 200);
  EXPECT_TRUE(info->HasPalette);

  auto target = Filled(4, 4, 0);
  // The same file that the query has just accepted is refused by LoadPcx because of its version.
  target->LoadPcx(0, 0, name, nullptr, nullptr);
  EXPECT_EQ(GraphErrorCode(), 6);
}

TEST_F(PcxLoad, QueryPaletteFlagFollowsTheMarkerOrTheBitDepth) {
  PcxHeader h = MakePcxHeader(2, 1);
  // 2000 ones make the file long enough to have a byte at size - 769, and that byte is 1, not the
  // marker 12.
  const std::string plain = Put("PLAIN.PCX", fixtures::AssemblePcx(h, Bytes(2000, 1)));
  EXPECT_FALSE(QueryPcx(plain, nullptr)->HasPalette);
  h.BitsPerPixel = 4;
  const std::string four = Put("FOUR.PCX", fixtures::AssemblePcx(h, Bytes(2000, 1)));
  // With 4 bits per pixel the flag is set without any marker.
  EXPECT_TRUE(QueryPcx(four, nullptr)->HasPalette);
}

TEST_F(PcxLoad, QueryErrors) {
  EXPECT_FALSE(QueryPcx(drive_->Dos("NONE.PCX"), nullptr));
  // Taking the code here also clears it, so the 6 checked below belongs to the second query.
  EXPECT_EQ(TakeGraphError(), 5);
  PcxHeader h = MakePcxHeader(2, 1);
  h.Manufacturer = 0;
  EXPECT_FALSE(QueryPcx(Put("ZERO.PCX", fixtures::AssemblePcx(h, {1, 1})), nullptr));
  EXPECT_EQ(TakeGraphError(), 6);
}

}  // namespace
}  // namespace gfx
