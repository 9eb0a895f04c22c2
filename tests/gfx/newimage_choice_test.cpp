// NewImage picks its storage class from the largest free heap block.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "gfx/graph_error.h"
#include "gfx/linear_image.h"
#include "gfx/new_image.h"
#include "gfx/row_image.h"
#include "gfx/swap_image.h"
#include "mem/heap.h"
#include "tests/support/scratch_drive.h"

namespace gfx {
namespace {

// Checks which storage class NewImage gives for a picture size and the heap space left after a
// reserve. Each test starts a machine with a known heap, calls NewImage and has ClassOf name the
// result. A picture that can be kept neither in one block nor row by row goes to disk, so Start
// also points TMP at a scratch drive.
enum class Class { Linear, Row, Swap };

Class ClassOf(const OffscreenImage& image) {
  if (dynamic_cast<const LinearImage*>(&image)) return Class::Linear;
  if (dynamic_cast<const RowImage*>(&image)) return Class::Row;
  return Class::Swap;
}

class NewImageChoice : public ::testing::Test {
 protected:
  void SetUp() override { Start(16u << 20); }
  void TearDown() override { unsetenv("TMP"); }
  // Tests call this again to change the heap size. A restart takes back the whole heap, so no
  // image may live across it, and TMP has to follow the new drive.
  void Start(uint32_t heap_bytes) {
    fixtures::StartTestMachine(heap_bytes);
    drive_ = std::make_unique<fixtures::ScratchDrive>();
    setenv("TMP", drive_->Root().c_str(), 1);
  }
  // The reserve that leaves exactly `available` bytes of the largest block.
  static uint32_t ReserveLeaving(uint32_t available) {
    // The subtraction is unsigned, so available must not exceed the largest block.
    return mem::ObjectMemory().MaxAvail() - available;
  }
  std::unique_ptr<fixtures::ScratchDrive> drive_;
};

struct Choice {
  const char* name;
  uint16_t w, h;
  uint32_t available;  // largest block minus reserve
  Class expected;
};

class NewImageBoundary : public NewImageChoice, public ::testing::WithParamInterface<Choice> {};

TEST_P(NewImageBoundary, PicksTheClass) {
  const Choice& c = GetParam();
  auto image = NewImage(c.w, c.h, ReserveLeaving(c.available));
  EXPECT_EQ(ClassOf(*image), c.expected);
  EXPECT_EQ(GraphErrorCode(), 0);
  EXPECT_EQ(image->Width, c.w);
  EXPECT_EQ(image->Height, c.h);
  image->PutPixel(c.w - 1, c.h - 1, 42);
  EXPECT_EQ(image->GetPixel(c.w - 1, c.h - 1), 42);
}

// The limits seen here: linear needs w x h + 10 bytes (100 x 100 gives 10010), rows need h x (w +
// 4) + 10 (480 x 644 + 10 = 309130). Linear stops at 65520 bytes, and a width above 16380 goes to
// disk even with 1 MB free.
INSTANTIATE_TEST_SUITE_P(Cases, NewImageBoundary,
                         ::testing::Values(Choice{"Small", 16, 16, 1u << 20, Class::Linear},
                                           Choice{"LinearExactly", 100, 100, 10010, Class::Linear},
                                           Choice{"LinearOneShort", 100, 100, 10009, Class::Swap},
                                           Choice{"LinearLargest", 65520, 1, 1u << 20, Class::Swap},
                                           Choice{"Width16380", 16380, 2, 1u << 20, Class::Linear},
                                           Choice{"Width16381", 16381, 2, 1u << 20, Class::Swap},
                                           Choice{"Block65520", 4095, 16, 1u << 20, Class::Linear},
                                           Choice{"RowsExactly", 640, 480, 309130, Class::Row},
                                           Choice{"RowsOneShort", 640, 480, 309129, Class::Swap}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reader's case: the same picture size in memory while it fits, then
// on disk, as the heap gets smaller.
TEST_F(NewImageChoice, ClassFollowsTheHeapSize) {
  Start(1u << 20);
  // The image is a temporary and gives its memory back at the end of the statement, before the
  // next Start.
  EXPECT_EQ(ClassOf(*NewImage(640, 480, 0)), Class::Row);
  Start(300000);
  EXPECT_EQ(ClassOf(*NewImage(640, 480, 0)), Class::Swap);
  EXPECT_EQ(ClassOf(*NewImage(200, 200, 0)), Class::Linear);
  Start(30000);
  EXPECT_EQ(ClassOf(*NewImage(200, 200, 0)), Class::Swap);
  EXPECT_EQ(ClassOf(*NewImage(100, 100, 0)), Class::Linear);
}

TEST_F(NewImageChoice, TheReserveKeepsRoomForASecondImage) {
  Start(100000);
  // The reserve leaves at most 60000 bytes, enough for the 40000 of this image. The second takes
  // another 40000, and the remaining 20000 or so cannot hold the third.
  auto first = NewImage(200, 200, 40000);
  EXPECT_EQ(ClassOf(*first), Class::Linear);
  auto second = NewImage(200, 200, 0);
  EXPECT_EQ(ClassOf(*second), Class::Linear);
  auto third = NewImage(200, 200, 0);
  EXPECT_EQ(ClassOf(*third), Class::Swap);
}

}  // namespace
}  // namespace gfx
