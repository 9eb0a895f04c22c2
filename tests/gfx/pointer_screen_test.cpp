// PointerScreen: when the pointer is drawn (ShowCount), what lies under it,
// and which drawing operations take it away.
#include "gfx/pointer_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/span_list.h"
#include "tests/gfx/image_canvas.h"
#include "tests/support/headless_machine.h"

namespace {

using gfx_test::Canvas;

// A target that counts the pointer's own traffic: every removal is a
// CopyFrom from SaveUnder, every drawing a CopyFromSpans of the picture.
class Target : public Canvas {
 public:
  // The background is 7 throughout, so counting the pixels of colour 9 counts the pointer's own.
  Target() : Canvas(64, 48, 7) {}
  void CopyFrom(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy, uint16_t w,
                uint16_t h) override {
    ++removals;
    // The qualified call runs the base version, so the pixels really change; an unqualified one
    // would call this override again without end.
    Image::CopyFrom(x, y, source, sx, sy, w, h);
  }
  void CopyFromSpans(uint16_t x, uint16_t y, Image& source, const gfx::SpanList& spans) override {
    ++drawings;
    Image::CopyFromSpans(x, y, source, spans);
  }
  int removals = 0;
  int drawings = 0;
};

// A 4 x 4 picture: colour 9 with a transparent (0) top-left corner.
class PointerScreenTest : public ::testing::Test {
 protected:
  PointerScreenTest() : picture(4, 4, 9) {
    picture.Set(0, 0, 0);
    // The final 0 is the transparent colour, so the spans cover 15 of the 16 pixels.
    spans = gfx::BuildSpanList(picture, 0, 0, 4, 4, 0);
    pointer = std::make_unique<gfx::PointerScreen>(target, picture, *spans);
    // At (10, 10) the picture covers columns and rows 10 to 13, which the rectangles in the tests
    // are measured against.
    pointer->MovePointer(10, 10);
  }
  ~PointerScreenTest() override {
    // The pointer screen was given a reference to the span list, so it must be gone before the
    // list is freed.
    pointer.reset();
    gfx::FreeSpanList(spans);
  }
  int Traffic() const { return target.removals + target.drawings; }

  // Members are built in this order and destroyed in reverse, so the machine is there before the
  // images and outlives them.
  fixtures::HeadlessMachine machine;
  Target target;
  Canvas picture;
  gfx::SpanList* spans = nullptr;
  std::unique_ptr<gfx::PointerScreen> pointer;
};

TEST_F(PointerScreenTest, StartsHiddenAndTakesTheTargetsSize) {
  EXPECT_EQ(pointer->Width, 64);
  EXPECT_EQ(pointer->Height, 48);
  EXPECT_EQ(pointer->ShowCount, 0);
  EXPECT_FALSE(pointer->Visible);
  EXPECT_EQ(target.CountOf(9), 0u);
  ASSERT_NE(pointer->SaveUnder, nullptr);
  // The buffer for the covered pixels has the picture's width, not the target's.
  EXPECT_EQ(pointer->SaveUnder->Width, 4);
}

TEST_F(PointerScreenTest, ShowDrawsTheOpaquePixelsAndHideRestoresWhatWasUnder) {
  target.Set(11, 11, 3);
  pointer->ShowMouse();
  EXPECT_EQ(pointer->ShowCount, 1);
  EXPECT_EQ(target.At(10, 10), 7);  // transparent corner
  EXPECT_EQ(target.At(11, 11), 9);
  EXPECT_EQ(target.CountOf(9), 15u);
  pointer->HideMouse();
  EXPECT_EQ(pointer->ShowCount, 0);
  EXPECT_EQ(target.CountOf(9), 0u);
  // The 3 was set before the pointer was drawn. Its return shows that the old pixels were saved,
  // not just replaced by the background colour.
  EXPECT_EQ(target.At(11, 11), 3);
}

TEST_F(PointerScreenTest, VisibleGuardsAgainstRepeatedCalls) {
  pointer->ShowMouse();
  pointer->HideMouse();
  // The second HideMouse must not count. If it took ShowCount to -1, the single ShowMouse below
  // would not bring the pointer back.
  pointer->HideMouse();
  EXPECT_EQ(pointer->ShowCount, 0);
  pointer->ShowMouse();
  EXPECT_EQ(pointer->ShowCount, 1);
  EXPECT_EQ(target.CountOf(9), 15u);
  pointer->ShowMouse();
  EXPECT_EQ(target.drawings, 2);  // the second ShowMouse draws nothing
}

TEST_F(PointerScreenTest, ShowCountBelowZeroNeedsAsManyShowsToDrawAgain) {
  pointer->ShowMouse();
  pointer->HidePointer();
  pointer->HidePointer();
  // HidePointer counts every call, unlike HideMouse: 1 goes to 0 and then to -1, and only the
  // first step removes anything. On the way back -1 to 0 draws nothing, and 0 to 1 draws.
  EXPECT_EQ(pointer->ShowCount, -1);
  EXPECT_EQ(target.removals, 1);
  pointer->ShowPointer();
  EXPECT_EQ(target.CountOf(9), 0u);
  pointer->ShowPointer();
  EXPECT_EQ(target.CountOf(9), 15u);
  pointer->ShowPointer();  // above 1 it is capped
  EXPECT_EQ(pointer->ShowCount, 1);
}

TEST_F(PointerScreenTest, MovingWhileRemovedOnlyChangesThePlace) {
  pointer->ShowMouse();
  pointer->HidePointer();
  // The baseline is taken after the removal, so any drawing or restoring by the move itself would
  // change the sum.
  const int before = Traffic();
  pointer->MovePointer(30, 20);
  EXPECT_EQ(Traffic(), before);
  EXPECT_EQ(pointer->PointerX, 30);
  pointer->ShowPointer();
  EXPECT_EQ(target.At(31, 21), 9);
  // The old place shows the background, so the pixels saved there were not put back at the new
  // place.
  EXPECT_EQ(target.At(11, 11), 7);
}

// A Bar against the pointer at (10, 10)..(13, 13): raw corners as given.
struct BarCase {
  const char* name;
  // The coordinates are unsigned 16-bit values, so 0xFFFF is what a caller passing -1 would hand
  // over.
  uint16_t x1, y1, x2, y2;
  bool removes;
};

class PointerRectangleTest : public PointerScreenTest,
                             public ::testing::WithParamInterface<BarCase> {};

TEST_P(PointerRectangleTest, BarRemovesThePointerExactlyWhenItMeetsIt) {
  const BarCase& c = GetParam();
  pointer->ShowMouse();
  // The test compares against this starting count, so only a removal caused by the Bar is
  // measured.
  const int removals = target.removals;
  pointer->Bar(c.x1, c.y1, c.x2, c.y2, 5);
  EXPECT_EQ(target.removals - removals, c.removes ? 1 : 0);
  // The pointer is away only for the length of the operation. Afterwards the flag is clear and
  // ShowCount has its old value.
  EXPECT_FALSE(pointer->HiddenForOp);
  EXPECT_EQ(pointer->ShowCount, 1);
  // Drawn on top again whenever it was taken away.
  EXPECT_EQ(target.At(11, 11), 9);
}

// Edges are inclusive: a bar ending at 9 or starting at 14 misses, one ending at 10 or starting at
// 13 touches. Reversed corners are put in order first. In the last two cases the larger corner is
// negative as a signed number, -1 or -16, so the bar is expected to miss although its other corner
// is at 12.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, PointerRectangleTest,
    ::testing::Values(BarCase{"FarAway", 40, 30, 50, 40, false},
                      BarCase{"EndsJustLeftAndAbove", 0, 0, 9, 9, false},
                      BarCase{"EndsJustRight", 14, 0, 20, 20, false},
                      BarCase{"StartsJustBelow", 0, 14, 20, 20, false},
                      BarCase{"TouchesTopLeftCorner", 0, 0, 10, 10, true},
                      BarCase{"TouchesBottomRightCorner", 13, 13, 20, 20, true},
                      BarCase{"CornersReversed", 20, 20, 5, 5, true},
                      BarCase{"Inside", 11, 11, 12, 12, true},
                      BarCase{"NegativeRightNeverMeets", 0xFFFF, 0, 12, 12, false},
                      BarCase{"NegativeBottomNeverMeets", 0, 0xFFF0, 12, 12, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointerScreenTest, RowCountsAndLineLengthsSetTheRectangle) {
  pointer->ShowMouse();
  const int removals = target.removals;
  // Five bytes are enough for the longest PutRow below.
  std::vector<uint8_t> row(5, 1);
  pointer->PutRow(row.data(), 6, 10, 4);  // 6..9: left of the pointer
  pointer->HLine(6, 11, 4, 1);
  pointer->VLine(11, 6, 4, 1);  // 6..9: above it
  EXPECT_EQ(target.removals, removals);
  // The last column is start + count - 1: from 6 a count of 4 ends at 9, and a count of 5 ends at
  // 10, the pointer's first column.
  pointer->PutRow(row.data(), 6, 10, 5);  // reaches column 10
  pointer->VLine(11, 6, 5, 1);
  EXPECT_EQ(target.removals, removals + 2);
}

TEST_F(PointerScreenTest, ClearAlwaysRemovesAndRedraws) {
  pointer->ShowMouse();
  pointer->MovePointer(50, 40);
  const int removals = target.removals;
  // Clear changes the whole target, so there is no rectangle to test and the pointer is taken away
  // wherever it stands.
  pointer->Clear(2);
  EXPECT_EQ(target.removals, removals + 1);
  EXPECT_EQ(target.CountOf(9), 15u);
  EXPECT_EQ(target.At(0, 0), 2);
  pointer->HideMouse();
  EXPECT_EQ(target.At(51, 41), 2);  // what lay under it was saved after the clear
}

TEST_F(PointerScreenTest, PointerIsSavedAnewAroundAnOperationThatMeetsIt) {
  pointer->ShowMouse();
  pointer->Bar(0, 0, 63, 47, 4);
  EXPECT_EQ(target.At(11, 11), 9);
  pointer->HideMouse();
  EXPECT_EQ(target.At(11, 11), 4);
  // The operation runs between removal and redrawing, and the pixels under the pointer are saved
  // again after it. If the old ones were kept, a 4 x 4 patch of 7 would come back here.
  EXPECT_EQ(target.CountOf(4), 64u * 48u);
}

TEST_F(PointerScreenTest, RectangleReachesTheTargetAsFourWrappedLines) {
  pointer->ShowMouse();
  const int removals = target.removals;
  const int hlines = target.hline_calls;
  // Only the left edge (x = 12) crosses the pointer.
  pointer->Rectangle(12, 2, 40, 30, 1);
  // The pointer is tested against each line on its own: the top (y = 2), the right (x = 40) and
  // the bottom (y = 30) miss it, so there is one removal, not four.
  EXPECT_EQ(target.removals, removals + 1);
  EXPECT_GE(target.hline_calls - hlines, 2);
  EXPECT_EQ(target.At(20, 2), 1);
  EXPECT_EQ(target.At(12, 12), 9);
}

TEST_F(PointerScreenTest, InvertOperationsDrawNothingThroughIt) {
  pointer->ShowMouse();
  // The whole picture is copied, pointer included, so even a change that was later undone wrongly
  // would show.
  const std::vector<uint8_t> before = target.pixels;
  pointer->InvertRectangle(0, 0, 63, 47);
  pointer->InvertBar(5, 5, 20, 20);
  EXPECT_EQ(target.pixels, before);
}

TEST_F(PointerScreenTest, ReadsGoThroughWithThePointerTakenAway) {
  target.Set(11, 11, 3);
  pointer->ShowMouse();
  // The pointer is removed before the read, or the result would be its colour 9.
  EXPECT_EQ(pointer->GetPixel(11, 11), 3);  // what the picture covers, not the pointer
  std::vector<uint8_t> row(4);
  pointer->GetRow(row.data(), 10, 11, 4);
  EXPECT_EQ(row, (std::vector<uint8_t>{7, 3, 7, 7}));
  // After the reads the pointer is back on the screen.
  EXPECT_EQ(target.At(11, 11), 9);
}

}  // namespace
