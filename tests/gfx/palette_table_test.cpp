// Table operations of the three palette classes (no DAC timing here).
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "gfx/dac_palette.h"
#include "gfx/graph_error.h"
#include "gfx/memory_palette.h"
#include "gfx/palette.h"
#include "mem/heap.h"
#include "tests/support/scratch_drive.h"

namespace gfx {
namespace {

// Holds one palette entry so that tests can compare and print three components at once. The
// PaletteTable tests run the same table operations on Palette, MemoryPalette and DacPalette, while
// the PaletteSearch tests cover colour search, gradients and the points where the classes differ.
// Entry and Fill are the common way to read and prepare a table. The last two tests look at how a
// palette gets its table from the heap, which is why a machine is started before any palette is
// made.
struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  // The conversion to int is needed because a stream would print uint8_t as a character.
  return os << '(' << int{c.r} << ',' << int{c.g} << ',' << int{c.b} << ')';
}

Rgb Entry(Palette& p, int i) {
  // Starts black, so the result is defined even if GetColor stores nothing.
  Rgb c{};
  p.GetColor(static_cast<uint8_t>(i), c.r, c.g, c.b);
  return c;
}

void Fill(Palette& p, uint8_t value) {
  // The qualified call goes straight to the base class and bypasses an override. On a DacPalette
  // this fills the table without a retrace wait for each of the 256 entries. The counter is an int
  // because a byte would never reach 256.
  for (int i = 0; i < 256; ++i) p.Palette::SetColor(static_cast<uint8_t>(i), value, value, value);
}

// A table whose entry i is (i & 63, (i + 1) & 63, (i + 2) & 63).
std::array<uint8_t, 768> Ramp6() {
  std::array<uint8_t, 768> t{};
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) t[i * 3 + c] = static_cast<uint8_t>((i + c) & 63);
  }
  return t;
}

enum class Kind { Base, Memory, Dac };

std::unique_ptr<Palette> Make(Kind kind) {
  switch (kind) {
    case Kind::Base:
      return std::make_unique<Palette>();
    case Kind::Memory:
      return std::make_unique<MemoryPalette>();
    case Kind::Dac:
      return std::make_unique<DacPalette>();
  }
  return nullptr;
}

class PaletteTable : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override { fixtures::StartTestMachine(); }
};

TEST_P(PaletteTable, EightBitColoursKeepSixBits) {
  auto p = Make(GetParam());
  p->SetColor8(5, 255, 128, 0);
  EXPECT_EQ(Entry(*p, 5), (Rgb{63, 32, 0}));
  Rgb c{};
  p->GetColor8(5, c.r, c.g, c.b);
  // Reading back multiplies by four, so the two low bits are lost: 255 is kept as 63 and returns
  // as 252, while 128 survives.
  EXPECT_EQ(c, (Rgb{252, 128, 0}));
  EXPECT_EQ(p->EntryAddress(5), p->Table + 15);
}

TEST_P(PaletteTable, ClearRangeBlacksOutBothEndsAndNothingElse) {
  auto p = Make(GetParam());
  Fill(*p, 9);
  p->ClearRange(10, 20);
  EXPECT_EQ(Entry(*p, 9), (Rgb{9, 9, 9}));
  EXPECT_EQ(Entry(*p, 10), (Rgb{0, 0, 0}));
  EXPECT_EQ(Entry(*p, 20), (Rgb{0, 0, 0}));
  EXPECT_EQ(Entry(*p, 21), (Rgb{9, 9, 9}));
}

TEST_P(PaletteTable, SetRangeCopiesFromStartToFirst) {
  auto p = Make(GetParam());
  Fill(*p, 1);
  const auto source = Ramp6();
  // The range names source entries 3 to 5, both included, which land on 100 to 102.
  p->SetRange(100, 3, 5, source.data());
  EXPECT_EQ(Entry(*p, 99), (Rgb{1, 1, 1}));
  EXPECT_EQ(Entry(*p, 100), (Rgb{3, 4, 5}));
  EXPECT_EQ(Entry(*p, 102), (Rgb{5, 6, 7}));
  EXPECT_EQ(Entry(*p, 103), (Rgb{1, 1, 1}));
}

TEST_P(PaletteTable, FadeRangeWithZeroOrOneStepSetsTheTargetAtOnce) {
  // Zero steps must not end in a division by zero. Each pass makes a new palette, so the second
  // cannot profit from the colours set by the first.
  for (uint16_t steps : {0, 1}) {
    auto p = Make(GetParam());
    Fill(*p, 0);
    const auto target = Ramp6();
    p->FadeRange(0, 0, 255, target.data(), steps);
    EXPECT_EQ(Entry(*p, 255), (Rgb{63, 0, 1})) << "steps " << steps;
    EXPECT_EQ(Entry(*p, 7), (Rgb{7, 8, 9})) << "steps " << steps;
  }
}

TEST_P(PaletteTable, SteppedFadeEndsExactlyAtTheTarget) {
  auto p = Make(GetParam());
  Fill(*p, 63);
  const auto target = Ramp6();
  // Four steps from 63 do not divide evenly for most targets, so the end value has to be set and
  // not just approached.
  p->FadeRange(16, 16, 31, target.data(), 4);
  for (int i = 16; i <= 31; ++i) {
    EXPECT_EQ(Entry(*p, i), (Rgb{target[i * 3], target[i * 3 + 1], target[i * 3 + 2]}));
  }
  EXPECT_EQ(Entry(*p, 15), (Rgb{63, 63, 63}));
  EXPECT_EQ(Entry(*p, 32), (Rgb{63, 63, 63}));
}

TEST_P(PaletteTable, FadeToBlackAndCopyTo) {
  auto p = Make(GetParam());
  Fill(*p, 40);
  p->FadeToBlack(200, 210, 3);
  EXPECT_EQ(Entry(*p, 200), (Rgb{0, 0, 0}));
  EXPECT_EQ(Entry(*p, 210), (Rgb{0, 0, 0}));
  EXPECT_EQ(Entry(*p, 211), (Rgb{40, 40, 40}));

  MemoryPalette copy;
  Fill(copy, 0);
  p->CopyTo(copy, 0, 205, 215);  // entries 205..215 into 0..10
  // Entry 4 comes from 209, inside the faded range, and entry 6 from 211, just behind it. Entry 11
  // is past the eleven copied entries.
  EXPECT_EQ(Entry(copy, 4), (Rgb{0, 0, 0}));
  EXPECT_EQ(Entry(copy, 6), (Rgb{40, 40, 40}));
  EXPECT_EQ(Entry(copy, 11), (Rgb{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Classes, PaletteTable,
                         ::testing::Values(Kind::Base, Kind::Memory, Kind::Dac),
                         [](const auto& info) {
                           switch (info.param) {
                             case Kind::Base:
                               return "Palette";
                             case Kind::Memory:
                               return "MemoryPalette";
                             default:
                               return "DacPalette";
                           }
                         });

class PaletteSearch : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::StartTestMachine(); }
};

TEST_F(PaletteSearch, NearestColorTakesTheLowerOfTwoEqualBestEntries) {
  Palette p;
  Fill(p, 0);
  p.SetColor(40, 30, 30, 30);
  p.SetColor(90, 30, 30, 30);
  // Entries 40 and 90 hold the same colour and are equally near, so the search may replace its
  // best entry only for a strictly smaller distance. The 8-bit form gets the same colour times
  // four and must agree.
  EXPECT_EQ(p.NearestColor(29, 30, 31), 40);
  EXPECT_EQ(p.NearestColor8(29 * 4, 30 * 4, 31 * 4), 40);
  EXPECT_EQ(p.NearestColor(0, 0, 0), 0);  // exact match at entry 0
}

TEST_F(PaletteSearch, FarthestColorTakesTheLowestOfTheMostDistant) {
  Palette p;
  Fill(p, 10);
  p.SetColor(3, 63, 63, 63);
  p.SetColor(7, 63, 63, 63);
  // The same rule for the largest distance: 3 and 7 tie, and 3 wins.
  EXPECT_EQ(p.FarthestColor(0, 0, 0), 3);
  EXPECT_EQ(p.FarthestColor8(0, 0, 0), 3);
}

TEST_F(PaletteSearch, GradientIsAGreyRampAndLandsOnTheSecondColour) {
  Palette p;
  // 63 steps over a difference of 63 raise each component by exactly one per entry.
  p.Gradient(0, 0, 0, 0, 63, 63, 63, 63);
  for (int k = 0; k <= 63; ++k) EXPECT_EQ(Entry(p, k), (Rgb{uint8_t(k), uint8_t(k), uint8_t(k)}));
}

TEST_F(PaletteSearch, GradientFallingComponentsTruncateTowardZero) {
  Palette p;
  Fill(p, 5);
  // Entry 11 is one tenth of the way: -63 / 10 gives -6, where rounding down would give -7 and 56.
  // The rising component gets 63 / 10 = 6.
  p.Gradient(10, 63, 0, 20, 20, 0, 63, 20);
  EXPECT_EQ(Entry(p, 11), (Rgb{57, 6, 20}));  // 63 + (-63 / 10) = 57
  EXPECT_EQ(Entry(p, 20), (Rgb{0, 63, 20}));
  EXPECT_EQ(Entry(p, 21), (Rgb{5, 5, 5}));
  p.Gradient(30, 1, 1, 1, 30, 2, 2, 2);  // i2 <= i1: nothing
  EXPECT_EQ(Entry(p, 30), (Rgb{5, 5, 5}));
}

TEST_F(PaletteSearch, SetMeanAveragesTwoEntries) {
  Palette p;
  p.SetColor(1, 10, 21, 63);
  p.SetColor(2, 20, 0, 62);
  p.SetMean(3, 1, 2);
  // Halves are dropped: 21 / 2 gives 10 and 125 / 2 gives 62.
  EXPECT_EQ(Entry(p, 3), (Rgb{15, 10, 62}));
}

// Entry by entry the target index is a byte and wraps; a block copy stops
// at the end of the table instead of writing past it.
TEST_F(PaletteSearch, RangesPastEntry255WrapInPaletteAndStopInBlockCopies) {
  const auto source = Ramp6();
  Palette base;
  MemoryPalette memory;
  Fill(base, 60);
  Fill(memory, 60);
  // Ten entries from 250 on would reach 259. In Palette source entry 6 goes to 256, which is entry
  // 0 as a byte; MemoryPalette copies six entries and leaves entry 0 at 60.
  base.SetRange(250, 0, 9, source.data());
  memory.SetRange(250, 0, 9, source.data());
  EXPECT_EQ(Entry(base, 255), (Rgb{5, 6, 7}));
  EXPECT_EQ(Entry(base, 0), (Rgb{6, 7, 8}));
  EXPECT_EQ(Entry(memory, 255), (Rgb{5, 6, 7}));
  EXPECT_EQ(Entry(memory, 0), (Rgb{60, 60, 60}));
}

TEST_F(PaletteSearch, ReversedRangesAreEmpty) {
  const auto source = Ramp6();
  MemoryPalette memory;
  Fill(memory, 60);
  // A start above the end must count as no entries, not as a difference that wraps to a huge
  // length.
  memory.SetRange(0, 9, 3, source.data());
  memory.ClearRange(9, 3);
  memory.FadeToBlack(9, 3, 5);
  EXPECT_EQ(Entry(memory, 0), (Rgb{60, 60, 60}));
  EXPECT_EQ(Entry(memory, 5), (Rgb{60, 60, 60}));
}

TEST_F(PaletteSearch, MemoryFadeRange8JumpsToTheQuarteredTarget) {
  MemoryPalette memory;
  std::array<uint8_t, 768> target{};
  target[3 * 3] = 255;
  target[3 * 3 + 1] = 130;
  // The 50 steps have no effect on a palette in memory. Entry 3 of the 8-bit target, 255, 130, 0,
  // arrives at entry 0 divided by four.
  memory.FadeRange8(0, 3, 3, target.data(), 50);
  EXPECT_EQ(Entry(memory, 0), (Rgb{63, 32, 0}));
}

// The base class's fade goes through SetColor: steps passes over the range
// plus the final SetRange.
TEST_F(PaletteSearch, BaseFadeCallsSetColorOncePerEntryPerStepAndOnceMore) {
  struct CountingPalette : Palette {
    int calls = 0;
    void SetColor(uint8_t i, uint8_t r, uint8_t g, uint8_t b) override {
      ++calls;
      Palette::SetColor(i, r, g, b);
    }
  } p;
  Fill(p, 0);
  p.calls = 0;
  const auto target = Ramp6();
  p.FadeRange(0, 0, 9, target.data(), 6);
  // Six passes over ten entries and ten calls for the last SetRange make 70.
  EXPECT_EQ(p.calls, 6 * 10 + 10);
}

TEST(PaletteInit, WithoutHeapGivesErrorThreeAndAPaletteThatStaysBlack) {
  fixtures::StartTestMachine(512);  // less than the 768-byte table
  MemoryPalette p;
  EXPECT_EQ(GraphErrorCode(), 3);
  EXPECT_EQ(p.Table, nullptr);
  // Without a table the setters and GetColor must do nothing, so Entry returns its initial black.
  p.SetColor(1, 5, 5, 5);
  p.ClearRange(0, 255);
  EXPECT_EQ(Entry(p, 1), (Rgb{0, 0, 0}));
  // Takes the error out so that it does not reach a later test.
  TakeGraphError();
}

TEST(PaletteInit, SuccessClearsGraphErrorAndTheTableIsOnTheMainHeap) {
  fixtures::StartTestMachine();
  // An old error is planted to show that a successful constructor resets the code.
  SetGraphError(GraphCode::BadFormat);
  const uint32_t before = mem::ObjectMemory().MemAvail();
  {
    DacPalette p;
    EXPECT_EQ(GraphErrorCode(), 0);
    ASSERT_NE(p.Table, nullptr);
    // The heap may round the block up, so at least 768 bytes must be gone; the end of the scope
    // has to bring back the exact old amount.
    EXPECT_LE(mem::ObjectMemory().MemAvail(), before - 768);
  }
  EXPECT_EQ(mem::ObjectMemory().MemAvail(), before);
}

}  // namespace
}  // namespace gfx
