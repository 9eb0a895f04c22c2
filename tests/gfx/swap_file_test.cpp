// Swap files: their names in the "TMP" directory, their contents, and their
// deletion on every way out.
#include "gfx/swap_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/graph_error.h"
#include "gfx/new_image.h"
#include "gfx/swap_image.h"
#include "platform/dos/files.h"
#include "platform/dos/rtl_file.h"
#include "platform/program.h"
#include "tests/support/scratch_drive.h"

namespace gfx {
namespace {

using Bytes = std::vector<uint8_t>;

// Takes a host path, not a DOS one, and counts only regular files lying directly in it;
// directories are neither counted nor entered.
int FilesIn(const std::string& host_dir) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(host_dir)) {
    if (entry.is_regular_file()) ++n;
  }
  return n;
}

TEST(SwapFileName, PrefixAndDigits) {
  // The backslash is added only when the directory doesn't already end in one, so both spellings
  // give the same prefix.
  EXPECT_EQ(SwapFilePrefix("D:\\TEMP\\"), "D:\\TEMP\\$$$");
  EXPECT_EQ(SwapFilePrefix("D:\\TEMP"), "D:\\TEMP\\$$$");
  EXPECT_EQ(SwapFilePrefix(""), "\\$$$");  // the root of the current drive
  // Zero padding to five digits keeps the base name at eight characters (three from the prefix,
  // five digits), which is all that a DOS 8.3 name allows.
  EXPECT_EQ(SwapFileName("D:\\$$$", 0), "D:\\$$$00000.TMP");
  EXPECT_EQ(SwapFileName("D:\\$$$", 4711), "D:\\$$$04711.TMP");
  EXPECT_EQ(SwapFileName("D:\\$$$", 99999), "D:\\$$$99999.TMP");
}

class SwapFiles : public ::testing::Test {
 protected:
  // The machine is started before the drive is made on it. The closing call is there for its
  // effect alone, its result being dropped: an error left by an earlier test must not show up in
  // GraphErrorCode().
  void SetUp() override {
    fixtures::StartTestMachine();
    drive_ = std::make_unique<fixtures::ScratchDrive>();
    drive_->MakeDirectory("SWAP");
    TakeGraphError();
  }
  // The environment belongs to the whole process, so a "TMP" left set would reach the tests that
  // run afterwards.
  void TearDown() override { unsetenv("TMP"); }

  // Builds a SwapImage directly instead of through NewImage, so the size is stored by hand before
  // Allocate. The error check is an EXPECT, so a mismatch fails the test but still hands back the
  // image.
  std::unique_ptr<SwapImage> Swap(uint16_t w, uint16_t h, uint8_t expected_error = 0) {
    auto image = std::make_unique<SwapImage>();
    image->Width = w;
    image->Height = h;
    uint8_t error = 0;
    image->Allocate(w, h, error);
    EXPECT_EQ(error, expected_error);
    return image;
  }

  // Held by pointer because the drive can only be made in SetUp, once the machine runs. The images
  // are locals of the test bodies, so they are destroyed, and their files deleted, while the drive
  // still exists.
  std::unique_ptr<fixtures::ScratchDrive> drive_;
};

// "TMP" with and without its trailing backslash names the same directory.
class SwapDirectory : public SwapFiles, public ::testing::WithParamInterface<const char*> {};

TEST_P(SwapDirectory, FirstFileIsNumberZeroAndTheNextFreeOneFollows) {
  setenv("TMP", (drive_->Root() + GetParam()).c_str(), 1);
  auto first = Swap(10, 3);
  EXPECT_EQ(first->SwapFileName(), drive_->Root() + "SWAP\\$$$00000.TMP");
  // Allocate already gives the file its full size: 10 x 3 pixels at one byte each make 30 zero
  // bytes before anything is drawn.
  EXPECT_EQ(drive_->Read("SWAP\\$$$00000.TMP"), Bytes(30, 0));
  // The first image is still alive here and its file holds number 0, so the search has to move on
  // to 1.
  auto second = Swap(4, 4);
  EXPECT_EQ(second->SwapFileName(), drive_->Root() + "SWAP\\$$$00001.TMP");
}

// The suite needs its own name generator because a test name may not contain the backslash that
// one of the parameters ends in.
INSTANTIATE_TEST_SUITE_P(Tmp, SwapDirectory, ::testing::Values("SWAP\\", "SWAP"),
                         [](const auto& info) {
                           return std::string(info.param).ends_with('\\') ? "WithBackslash"
                                                                          : "WithoutBackslash";
                         });

TEST_F(SwapFiles, ATakenNameIsSkippedAndAFreedOneIsUsedAgain) {
  setenv("TMP", drive_->Root().c_str(), 1);
  drive_->Write("$$$00000.TMP", {1});
  auto image = Swap(2, 2);
  EXPECT_EQ(image->SwapFileName(), drive_->Dos("$$$00001.TMP"));
  image.reset();
  EXPECT_FALSE(drive_->Exists("$$$00001.TMP"));
  EXPECT_TRUE(drive_->Exists("$$$00000.TMP"));  // not ours: left alone
  // Number 1 comes back because the search looks for the lowest free name each time; a running
  // counter would give 2 here.
  auto again = Swap(2, 2);
  EXPECT_EQ(again->SwapFileName(), drive_->Dos("$$$00001.TMP"));
}

TEST_F(SwapFiles, ADirectoryThatIsNotThereIsCodeFive) {
  setenv("TMP", drive_->Dos("NOWHERE").c_str(), 1);
  // 20000 x 20000 is 400,000,000 bytes. Even when its file can't be created the caller gets an
  // image object, so the failure has to be read from GraphErrorCode().
  auto image = NewImage(20000, 20000, 0);  // far beyond the heap: a SwapImage
  ASSERT_NE(dynamic_cast<SwapImage*>(image.get()), nullptr);
  EXPECT_EQ(GraphErrorCode(), 5);
  EXPECT_TRUE(dynamic_cast<SwapImage*>(image.get())->SwapFileName().empty());
  image.reset();  // nothing to delete, nothing fails
}

TEST_F(SwapFiles, PixelsLieRowAfterRowInTheFile) {
  setenv("TMP", drive_->Root().c_str(), 1);
  auto image = Swap(5, 3);
  image->PutPixel(1, 0, 0x11);
  image->PutPixel(4, 2, 0x22);
  const Bytes row{7, 8, 9};
  // Three pixels go to row 1 from column 2, which is offset 1 * 5 + 2 = 7 up to 9 in the file.
  image->PutRow(row.data(), 2, 1, 3);
  // Only columns 3 and 4 are left in a row of five. Without the cut the line would run on into row
  // 1, whose first byte is offset 5.
  image->HLine(3, 0, 9, 0x33);  // cut at the right edge
  Bytes file = drive_->Read("$$$00000.TMP");
  EXPECT_EQ(file, (Bytes{0, 0x11, 0, 0x33, 0x33, 0, 0, 7, 8, 9, 0, 0, 0, 0, 0x22}));
}

TEST_F(SwapFiles, AccessOutsideTheImageIsSkipped) {
  setenv("TMP", drive_->Root().c_str(), 1);
  auto image = Swap(4, 2);
  image->PutPixel(4, 0, 1);
  image->PutPixel(0, 2, 1);
  const Bytes row{1, 2, 3};
  // 2 + 3 = 5 exceeds the width of 4. Unlike HLine, which draws the part that fits, PutRow drops
  // the whole row, so even columns 2 and 3 stay zero.
  image->PutRow(row.data(), 2, 0, 3);  // would end past the row
  image->HLine(4, 1, 2, 5);
  Bytes back{0xEE, 0xEE, 0xEE};
  // GetRow refuses the same span and leaves the buffer alone, which the 0xEE filler makes visible;
  // a caller can't count on zeros there.
  image->GetRow(back.data(), 2, 1, 3);
  EXPECT_EQ(back, (Bytes{0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(image->GetPixel(9, 9), 0);
  EXPECT_EQ(drive_->Read("$$$00000.TMP"), Bytes(8, 0));
}

TEST_F(SwapFiles, DestroyingTheImageDeletesItsFile) {
  setenv("TMP", drive_->Root().c_str(), 1);
  auto image = Swap(8, 8);
  ASSERT_TRUE(drive_->Exists("$$$00000.TMP"));
  image.reset();
  EXPECT_FALSE(drive_->Exists("$$$00000.TMP"));
}

// A run-time I/O error ends the program with images still alive: the exit
// handlers delete their files all the same, in a second run too.
TEST(SwapFileAtExit, AFatalEndLeavesNoSwapFile) {
  // mkdtemp replaces the six X characters in place, hence the writable string; from then on it
  // holds the real directory name.
  std::string host = fixtures::HostTempDirectory() + "/vzswapXXXXXX";
  ASSERT_NE(mkdtemp(host.data()), nullptr);
  setenv("VZ_HEADLESS", "1", 1);
  std::string argv0 = "vzine";
  char* argv[] = {argv0.data(), nullptr};
  // In the second run the vector still holds the two images of the first. None of the four is
  // destroyed before the file counts are taken, so an empty directory can't be the work of their
  // destructors.
  static std::vector<std::unique_ptr<SwapImage>> kept;  // outlive the program body
  for (int run = 0; run < 2; ++run) {
    const int code = platform::RunProgram(1, argv, [&] {
      const std::string root = platform::DosMountHostDirectory(host);
      setenv("TMP", root.c_str(), 1);
      for (int i = 0; i < 2; ++i) {
        kept.push_back(std::make_unique<SwapImage>());
        uint8_t error = 0;
        kept.back()->Allocate(16, 16, error);
        // Inside the lambda a failed ASSERT only leaves the lambda. The fatal error below would
        // then not be raised, and the check of the exit code fails as well.
        ASSERT_EQ(error, 0);
      }
      EXPECT_EQ(FilesIn(host), 2);
      platform::IoCheckFailed(platform::IoDiskWriteError);
    });
    EXPECT_EQ(code, platform::IoDiskWriteError) << "run " << run;
    EXPECT_EQ(FilesIn(host), 0) << "run " << run;
  }
  kept.clear();  // their files are gone already; Release has nothing to do
  unsetenv("TMP");
  unsetenv("VZ_HEADLESS");
  std::filesystem::remove_all(host);
}

}  // namespace
}  // namespace gfx
