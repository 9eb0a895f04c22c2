// The elementary operations of the three off-screen classes, each checked
// the same way, and InitFromPcx.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "gfx/graph_error.h"
#include "gfx/linear_image.h"
#include "gfx/memory_palette.h"
#include "gfx/row_image.h"
#include "gfx/span_list.h"
#include "gfx/swap_image.h"
#include "mem/heap.h"
#include "tests/support/pcx_writer.h"
#include "tests/support/scratch_drive.h"

namespace gfx {
namespace {

using Bytes = std::vector<uint8_t>;

// Runs one set of drawing, copying and PCX loading tests over the linear, row and swap images, so
// that the three stay interchangeable behind OffscreenImage. Make builds an image without storage,
// and Allocated goes on to give it a size and memory. CountingSource supplies computed pixels for
// the copies and counts how they are fetched. The OffscreenMemory tests at the end check instead
// what the linear and row classes take from the heap and give back.
enum class Storage { Linear, Row, Swap };

std::unique_ptr<OffscreenImage> Make(Storage storage) {
  switch (storage) {
    case Storage::Linear:
      return std::make_unique<LinearImage>();
    case Storage::Row:
      return std::make_unique<RowImage>();
    case Storage::Swap:
      return std::make_unique<SwapImage>();
  }
  return nullptr;
}

std::unique_ptr<OffscreenImage> Allocated(Storage storage, uint16_t w, uint16_t h) {
  auto image = Make(storage);
  // The size is set by hand because not every class is checked to do it in Allocate; RowImage is,
  // in the last test.
  image->Width = w;
  image->Height = h;
  // Starts at a value that is not success, so the check also proves that Allocate writes the code
  // when all goes well.
  uint8_t error = 9;
  image->Allocate(w, h, error);
  EXPECT_EQ(error, 0);
  return image;
}

// A source that counts how it is read.
class CountingSource : public Image {
 public:
  // The size goes to the base class only; no pixels are stored, since both read methods compute
  // them with Value.
  CountingSource(uint16_t w, uint16_t h) : Image(w, h) {}
  int pixel_reads = 0;
  int row_reads = 0;
  uint8_t GetPixel(uint16_t x, uint16_t y) override {
    ++pixel_reads;
    return Value(x, y);
  }
  // Fills the buffer from Value and not through GetPixel, so a row read leaves pixel_reads alone
  // and the two counters tell the access paths apart.
  void GetRow(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) override {
    ++row_reads;
    for (uint16_t i = 0; i < count; ++i) buffer[i] = Value(x + i, y);
  }
  void PutPixel(uint16_t, uint16_t, uint8_t) override {}
  void HLine(uint16_t, uint16_t, uint16_t, uint8_t) override {}
  void PutRow(const uint8_t*, uint16_t, uint16_t, uint16_t) override {}
  // Different factors for x and y make swapped or shifted coordinates show up. The sum wraps at a
  // byte: Value(10, 20) is 50 + 220 + 1 = 271, stored as 15.
  static uint8_t Value(int x, int y) { return static_cast<uint8_t>(x * 5 + y * 11 + 1); }
};

const char* StorageName(Storage s) {
  switch (s) {
    case Storage::Linear:
      return "LinearImage";
    case Storage::Row:
      return "RowImage";
    default:
      return "SwapImage";
  }
}

class Offscreen : public ::testing::TestWithParam<Storage> {
 protected:
  // The machine starts before any image is made, because a restart takes back the heap. TMP is set
  // for the swap image, and an error left from earlier is taken so that the PCX tests see only
  // their own.
  void SetUp() override {
    fixtures::StartTestMachine();
    drive_ = std::make_unique<fixtures::ScratchDrive>();
    setenv("TMP", drive_->Root().c_str(), 1);
    TakeGraphError();
  }
  void TearDown() override { unsetenv("TMP"); }

  std::unique_ptr<fixtures::ScratchDrive> drive_;
};

TEST_P(Offscreen, KeepsPixelsAndRows) {
  auto image = Allocated(GetParam(), 20, 10);
  image->Clear(0);
  image->PutPixel(0, 0, 7);
  image->PutPixel(19, 9, 8);
  const Bytes row{1, 2, 3, 4, 5};
  // Pixels 15 to 19 end exactly at the right edge of the 20-pixel row.
  image->PutRow(row.data(), 15, 4, 5);
  EXPECT_EQ(image->GetPixel(0, 0), 7);
  EXPECT_EQ(image->GetPixel(19, 9), 8);
  Bytes back(5);
  image->GetRow(back.data(), 15, 4, 5);
  EXPECT_EQ(back, row);
}

TEST_P(Offscreen, LinesAndClear) {
  auto image = Allocated(GetParam(), 16, 8);
  image->Clear(3);
  // The third argument of both lines is a length, not an end point: this one covers x 2 to 6, the
  // vertical one y 2 to 7, down to the last row.
  image->HLine(2, 1, 5, 9);
  image->VLine(15, 2, 6, 4);
  EXPECT_EQ(image->GetPixel(1, 1), 3);
  EXPECT_EQ(image->GetPixel(2, 1), 9);
  EXPECT_EQ(image->GetPixel(6, 1), 9);
  EXPECT_EQ(image->GetPixel(7, 1), 3);
  EXPECT_EQ(image->GetPixel(15, 1), 3);
  EXPECT_EQ(image->GetPixel(15, 2), 4);
  EXPECT_EQ(image->GetPixel(15, 7), 4);
  EXPECT_EQ(image->GetPixel(0, 7), 3);
}

TEST_P(Offscreen, MaskedRowsSkipTheKey) {
  auto image = Allocated(GetParam(), 8, 2);
  image->Clear(6);
  const Bytes row{1, 0, 2, 0};
  // With key 0 only x 2 and x 4 are written, so x 1 to 6 then hold 6, 1, 6, 2, 6, 6. Reading them
  // with key 6 leaves the 0xEE of the buffer wherever a 6 stands.
  image->PutRowMasked(row.data(), 2, 1, 4, 0);
  Bytes back(6, 0xEE);
  image->GetRowMasked(back.data(), 1, 1, 6, 6);
  EXPECT_EQ(back, (Bytes{0xEE, 1, 0xEE, 2, 0xEE, 0xEE}));
}

TEST_P(Offscreen, CopiesFromAnotherImage) {
  auto image = Allocated(GetParam(), 12, 12);
  image->Clear(0);
  CountingSource source(30, 30);
  // Five columns and four rows land on x 2 to 6 and y 3 to 6, so the last pixel (6, 6) comes from
  // (14, 23). The two zeros checked after it lie just outside.
  image->CopyFrom(2, 3, source, 10, 20, 5, 4);
  EXPECT_EQ(image->GetPixel(2, 3), CountingSource::Value(10, 20));
  EXPECT_EQ(image->GetPixel(6, 6), CountingSource::Value(14, 23));
  EXPECT_EQ(image->GetPixel(7, 6), 0);
  EXPECT_EQ(image->GetPixel(2, 7), 0);

  auto until = Allocated(GetParam(), 12, 12);
  until->Clear(0);
  std::vector<uint16_t> asked;
  // The callback is asked before each row is copied. Returning true at row 3 ends the copy with
  // rows 0 to 2 drawn and row 3 still clear.
  until->CopyFromUntil(0, 0, source, 0, 0, 4, 10, [&](uint16_t row) {
    asked.push_back(row);
    return row == 3;
  });
  EXPECT_EQ(asked, (std::vector<uint16_t>{0, 1, 2, 3}));
  EXPECT_EQ(until->GetPixel(0, 2), CountingSource::Value(0, 2));
  EXPECT_EQ(until->GetPixel(0, 3), 0);
}

TEST_P(Offscreen, MaskedCopyKeepsTheDestinationUnderTheKey) {
  // The source is linear for every parameter, so only the destination class varies.
  auto source = Allocated(Storage::Linear, 4, 1);
  const Bytes row{5, 0, 6, 0};
  source->PutRow(row.data(), 0, 0, 4);
  auto image = Allocated(GetParam(), 4, 1);
  image->Clear(9);
  image->CopyFromMasked(0, 0, *source, 0, 0, 4, 1, 0);
  Bytes back(4);
  image->GetRow(back.data(), 0, 0, 4);
  EXPECT_EQ(back, (Bytes{5, 9, 6, 9}));
}

TEST_P(Offscreen, CopyFromSpansDrawsOnlyTheRuns) {
  // Header (X0 2, Y0 1, 6 x 3, two runs), runs (1, 0, 2) and (0, 2, 3).
  std::vector<uint16_t> block{2, 1, 6, 3, 2, 1, 0, 2, 0, 2, 3};
  // The span list is a view of the 16-bit words in block, which must outlive it.
  const auto& spans = *reinterpret_cast<const SpanList*>(block.data());
  CountingSource source(20, 20);
  auto image = Allocated(GetParam(), 10, 10);
  image->Clear(0);
  // The source position comes from the header, the target from the call. Run (1, 0, 2) reads two
  // pixels from (2 + 1, 1 + 0) = (3, 1) and draws them at (5, 4); run (0, 2, 3) reads from (2, 3)
  // and draws at (4, 6) to (6, 6).
  image->CopyFromSpans(4, 4, source, spans);
  EXPECT_EQ(image->GetPixel(5, 4), CountingSource::Value(3, 1));
  EXPECT_EQ(image->GetPixel(6, 4), CountingSource::Value(4, 1));
  EXPECT_EQ(image->GetPixel(7, 4), 0);
  EXPECT_EQ(image->GetPixel(4, 4), 0);
  EXPECT_EQ(image->GetPixel(6, 6), CountingSource::Value(4, 3));
  EXPECT_EQ(image->GetPixel(7, 6), 0);
  EXPECT_EQ(image->GetPixel(4, 5), 0);
}

TEST_P(Offscreen, DissolveIsAPlainCopyAndInvertDoesNothing) {
  auto image = Allocated(GetParam(), 64, 64);
  CountingSource source(64, 64);
  image->Dissolve(0, 0, source, 0, 0, 64, 64);
  EXPECT_EQ(source.pixel_reads, 0);
  // One GetRow for each of the 64 lines and no single pixel reads show that the copy goes row by
  // row.
  EXPECT_EQ(source.row_reads, 64);
  EXPECT_EQ(image->GetPixel(63, 63), CountingSource::Value(63, 63));
  image->InvertPixel(63, 63);
  image->InvertBar(0, 0, 63, 63);
  EXPECT_EQ(image->GetPixel(63, 63), CountingSource::Value(63, 63));
}

TEST_P(Offscreen, InitFromPcxTakesThePicturesSizePixelsAndColours) {
  drive_->Write("PIC.PCX", fixtures::TestPcx(33, 17));
  auto image = Make(GetParam());
  MemoryPalette palette;
  image->InitFromPcx(drive_->Dos("PIC.PCX"), &palette, nullptr);
  EXPECT_EQ(GraphErrorCode(), 0);
  EXPECT_EQ(image->Width, 33);
  EXPECT_EQ(image->Height, 17);
  const Bytes picture = fixtures::TestPicture(33, 17);
  for (uint16_t y = 0; y < 17; ++y) {
    for (uint16_t x = 0; x < 33; ++x) ASSERT_EQ(image->GetPixel(x, y), picture[y * 33 + x]);
  }
  // Byte 10 is the second component of entry 3. The file holds 252 there, and the table keeps its
  // upper six bits, 63.
  EXPECT_EQ(palette.Table[3 * 3 + 1], (255 - 3) >> 2);
}

TEST_P(Offscreen, InitFromPcxOfAMissingFileKeepsNoStorage) {
  auto image = Make(GetParam());
  image->InitFromPcx(drive_->Dos("NONE.PCX"), nullptr, nullptr);
  EXPECT_EQ(GraphErrorCode(), 5);
  EXPECT_EQ(image->Width, 0);
  // Just one of the three casts succeeds for each parameter, so each class is asked about its own
  // kind of storage.
  if (auto* linear = dynamic_cast<LinearImage*>(image.get())) {
    EXPECT_EQ(linear->Buffer, nullptr);
  }
  if (auto* rows = dynamic_cast<RowImage*>(image.get())) {
    EXPECT_TRUE(rows->Rows.empty());
  }
  if (auto* swap = dynamic_cast<SwapImage*>(image.get())) {
    EXPECT_TRUE(swap->SwapFileName().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Classes, Offscreen,
                         ::testing::Values(Storage::Linear, Storage::Row, Storage::Swap),
                         [](const auto& info) { return std::string(StorageName(info.param)); });

class OffscreenMemory : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::StartTestMachine(); }
};

TEST_F(OffscreenMemory, LinearImageTakesAtMost65520BytesFromTheHeap) {
  LinearImage big;
  uint8_t error = 0;
  // One byte over the limit is refused although the heap is large enough, and no buffer may be
  // left behind.
  big.Allocate(65521, 1, error);
  EXPECT_EQ(error, 3);
  EXPECT_EQ(big.Buffer, nullptr);

  const uint32_t before = mem::ObjectMemory().MemAvail();
  {
    LinearImage image;
    image.Width = 16380;
    image.Height = 4;
    image.Allocate(16380, 4, error);
    EXPECT_EQ(error, 0);
    // 16380 x 4 is exactly 65520. The comparison allows the heap to take a little more than was
    // asked for; leaving the scope must return all of it.
    EXPECT_LE(mem::ObjectMemory().MemAvail(), before - 65520);
  }
  EXPECT_EQ(mem::ObjectMemory().MemAvail(), before);
}

TEST_F(OffscreenMemory, LinearImageNeedsTheLargestFreeBlock) {
  mem::RestartMemory(4096);
  LinearImage image;
  uint8_t error = 0;
  // 64 x 65 is 4160, more than the 4096-byte heap. The same object can then be allocated again
  // with a smaller size.
  image.Allocate(64, 65, error);
  EXPECT_EQ(error, 3);
  image.Allocate(32, 32, error);
  EXPECT_EQ(error, 0);
}

TEST_F(OffscreenMemory, RowImageNeedsHTimesWPlusFourAndGivesEverythingBack) {
  mem::RestartMemory(100000);
  RowImage image;
  uint8_t error = 0;
  image.Allocate(1000, 100, error);  // 100 x 1004 > 100000
  EXPECT_EQ(error, 3);
  EXPECT_TRUE(image.Rows.empty());
  const uint32_t before = mem::ObjectMemory().MemAvail();
  // 100 x 904 = 90400 fits only if the refused attempt kept no rows.
  image.Allocate(900, 100, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(image.Width, 900);
  EXPECT_EQ(image.Height, 100);
  EXPECT_EQ(image.Rows.size(), 100u);
  image.Release();
  EXPECT_EQ(mem::ObjectMemory().MemAvail(), before);
}

}  // namespace
}  // namespace gfx
