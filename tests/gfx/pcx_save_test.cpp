// SavePcx: the bytes it writes, its round trip through LoadPcx with caller
// data, and its error codes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "gfx/graph_error.h"
#include "gfx/linear_image.h"
#include "gfx/memory_palette.h"
#include "gfx/pcx_codec.h"
#include "mem/heap.h"
#include "platform/dos/files.h"
#include "tests/support/pcx_writer.h"
#include "tests/support/scratch_drive.h"

namespace gfx {
namespace {

using Bytes = std::vector<uint8_t>;

// Saves LinearImage pictures to a scratch drive and checks the files by their bytes, against
// EncodePcx, and by loading them back. SetUp starts the machine, makes a new drive and drops any
// old error code before each test. The arguments of SavePcx are the name, the corner, the width
// and height, the palette, the caller block and a flag that decides whether that block is written.
// Failures are read from GraphErrorCode: 3 for too little heap, 4 for a short write and 5 for a
// file that cannot be created.
std::unique_ptr<LinearImage> Picture(uint16_t w, uint16_t h) {
  auto image = std::make_unique<LinearImage>();
  image->Width = w;
  image->Height = h;
  uint8_t error = 0;
  image->Allocate(w, h, error);
  EXPECT_EQ(error, 0);
  const Bytes pixels = fixtures::TestPicture(w, h);
  for (uint16_t y = 0; y < h; ++y) image->PutRow(pixels.data() + y * w, 0, y, w);
  return image;
}

class PcxSave : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::StartTestMachine();
    drive_ = std::make_unique<fixtures::ScratchDrive>();
    TakeGraphError();
  }
  std::unique_ptr<fixtures::ScratchDrive> drive_;
};

TEST_F(PcxSave, WritesHeaderRunsAndThePaletteIn8Bits) {
  LinearImage image;
  image.Width = 100;
  image.Height = 2;
  uint8_t error = 0;
  image.Allocate(100, 2, error);
  image.Clear(0x11);
  // The last pixel ends the second row's run at 99 and is a value that needs a count of its own.
  image.PutPixel(99, 1, 0xC5);
  MemoryPalette palette;
  palette.ClearRange(0, 255);
  palette.SetColor(1, 63, 32, 1);

  image.SavePcx(drive_->Dos("OUT.PCX"), 0, 0, 100, 2, &palette, nullptr, false);
  EXPECT_EQ(GraphErrorCode(), 0);
  const Bytes file = drive_->Read("OUT.PCX");
  // Row 0 is 63 + 37 equal bytes in two pairs (4 bytes); row 1 is 63 + 36 and the single 0xC5 in
  // three pairs (6 bytes). The 0x11 at the end of row 0 and at the start of row 1 are not joined,
  // as runs end with their row.
  ASSERT_EQ(file.size(), 128u + 4u + 6u + 769u);
  EXPECT_EQ(file[0], 10);
  EXPECT_EQ(file[1], 5);
  EXPECT_EQ(file[2], 1);
  EXPECT_EQ(file[3], 8);
  EXPECT_EQ(file[8], 99);
  EXPECT_EQ(file[10], 1);
  EXPECT_EQ(file[65], 1);
  EXPECT_EQ(file[66], 100);
  // No caller block was given, so the area it would use stays zero.
  EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 64), Bytes(48, 0));
  EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + 138),
            (Bytes{0xFF, 0x11, 0xE5, 0x11, 0xFF, 0x11, 0xE4, 0x11, 0xC1, 0xC5}));
  EXPECT_EQ(file[138], 12);
  // The palette's 6-bit parts are multiplied by 4: 63, 32 and 1 become 252, 128 and 4. Colour 1
  // starts three bytes after the marker.
  EXPECT_EQ(Bytes(file.begin() + 139 + 3, file.begin() + 139 + 6), (Bytes{252, 128, 4}));
}

TEST_F(PcxSave, ARectangleWithoutPaletteMatchesTheCodec) {
  auto image = Picture(30, 20);
  // The last numbers are a width and a height, not a corner: columns 5 to 14 and rows 4 to 9.
  image->SavePcx(drive_->Dos("PART.PCX"), 5, 4, 10, 6, nullptr, nullptr, false);
  EXPECT_EQ(GraphErrorCode(), 0);
  const Bytes all = fixtures::TestPicture(30, 20);
  Bytes part;
  for (int y = 4; y < 10; ++y)
    part.insert(part.end(), all.begin() + y * 30 + 5, all.begin() + y * 30 + 15);
  EXPECT_EQ(drive_->Read("PART.PCX"), EncodePcx(10, 6, part, {}));
}

// A caller block of up to 106 bytes survives; of 120, its first 106 do.
class CallerData : public PcxSave, public ::testing::WithParamInterface<int> {};

TEST_P(CallerData, SurvivesSaveAndLoadUpTo106Bytes) {
  const int n = GetParam();
  Bytes data(n);
  data[0] = static_cast<uint8_t>(n);
  // The values repeat only after 256 steps, so a block byte that lands in the wrong place is
  // noticed.
  for (int i = 1; i < n; ++i) data[i] = static_cast<uint8_t>(i * 7 + 1);
  auto image = Picture(24, 12);
  MemoryPalette palette;
  palette.Gradient(0, 0, 0, 0, 255, 63, 63, 63);
  image->SavePcx(drive_->Dos("DATA.PCX"), 0, 0, 24, 12, &palette, data.data(), true);
  ASSERT_EQ(GraphErrorCode(), 0);

  auto target = std::make_unique<LinearImage>();
  target->Width = 24;
  target->Height = 12;
  uint8_t error = 0;
  target->Allocate(24, 12, error);
  Bytes back(n, 0xEE);
  // The length must be in place before the load; the 0xEE in the rest marks what was never
  // written.
  back[0] = static_cast<uint8_t>(n);
  MemoryPalette loaded;
  target->LoadPcx(0, 0, drive_->Dos("DATA.PCX"), &loaded, back.data());
  ASSERT_EQ(GraphErrorCode(), 0);

  const int kept = std::min(n, 106);
  EXPECT_EQ(Bytes(back.begin(), back.begin() + kept), Bytes(data.begin(), data.begin() + kept));
  for (int i = kept; i < n; ++i) EXPECT_EQ(back[i], 0xEE) << i;
  for (uint16_t y = 0; y < 12; ++y) {
    for (uint16_t x = 0; x < 24; ++x) ASSERT_EQ(target->GetPixel(x, y), image->GetPixel(x, y));
  }
  // The palette survives exactly, because multiplying by 4 for the file and dividing by 4 on
  // loading cancel out.
  EXPECT_TRUE(std::equal(loaded.Table, loaded.Table + 768, palette.Table));
}

// 48 just fills the first header area, 49 puts one byte in the second, 106 fills both, and 120 is
// more than they hold.
INSTANTIATE_TEST_SUITE_P(Lengths, CallerData, ::testing::Values(20, 48, 49, 106, 120),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param); });

TEST_F(PcxSave, CallerDataIsLeftOutUnlessAskedFor) {
  Bytes data(20, 0x77);
  data[0] = 20;
  auto image = Picture(4, 4);
  // The block is passed but the flag is false, so a pointer alone does not put it in the file.
  image->SavePcx(drive_->Dos("NODATA.PCX"), 0, 0, 4, 4, nullptr, data.data(), false);
  const Bytes file = drive_->Read("NODATA.PCX");
  ASSERT_GE(file.size(), 128u);
  EXPECT_EQ(file[16], 0);
  EXPECT_EQ(file[17], 0);
}

TEST_F(PcxSave, AFileThatCannotBeCreatedIsCodeFive) {
  auto image = Picture(4, 4);
  // The folder NODIR is not there, and saving does not make it.
  image->SavePcx(drive_->Dos("NODIR\\OUT.PCX"), 0, 0, 4, 4, nullptr, nullptr, false);
  EXPECT_EQ(GraphErrorCode(), 5);
}

TEST_F(PcxSave, LessHeapThanTheLineAndOutputBufferIsCodeThree) {
  // The restart comes before the picture is made, so the image does not date from before the heap
  // the test runs with.
  mem::RestartMemory(60000);
  auto image = Picture(40, 10);
  image->SavePcx(drive_->Dos("OUT.PCX"), 0, 0, 40, 10, nullptr, nullptr, false);
  EXPECT_EQ(GraphErrorCode(), 3);
}

// A disk that fills up after the header: the host's file-size limit makes
// the writes come up short, as DOS does when the disk is full.
TEST_F(PcxSave, AWriteThatComesUpShortIsCodeFour) {
  auto image = Picture(64, 64);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write just fails or comes up short.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  // Only the soft limit is lowered, so it can be raised again later. It holds for the whole
  // process, which is why it is put back right after the save, before the checks.
  limited.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &limited);
  image->SavePcx(drive_->Dos("FULL.PCX"), 0, 0, 64, 64, nullptr, nullptr, false);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(GraphErrorCode(), 4);
  // The cut-off file stays on the disk: the 128 header bytes and 872 bytes of rows.
  EXPECT_EQ(drive_->Read("FULL.PCX").size(), 1000u);
}

}  // namespace
}  // namespace gfx
