// The DacPalette's port sequences on the VGA DAC and its timing against the
// vertical retrace (bit 3 of 3DAh) of the virtual machine.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "gfx/dac_palette.h"
#include "gfx/memory_palette.h"
#include "platform/machine_time.h"
#include "platform/ports.h"
#include "tests/support/scratch_drive.h"

namespace gfx {
namespace {

// Records port accesses with a PortTrace while a DacPalette works, then checks their order, number
// and timing. RetraceStarts counts the retraces that the polling saw begin, and Dac reads the
// colours back as the hardware holds them. A trace goes on recording while it lives, so each test
// looks at it before calling Dac, whose own accesses would otherwise be counted too.
constexpr uint16_t Status = 0x3DA;
constexpr uint16_t ReadIndex = 0x3C7;
constexpr uint16_t WriteIndex = 0x3C8;
constexpr uint16_t Data = 0x3C9;

bool Retrace(const platform::PortAccess& a) { return (a.value & 0x08) != 0; }

std::vector<platform::PortAccess> Only(const std::vector<platform::PortAccess>& all,
                                       uint16_t port) {
  std::vector<platform::PortAccess> out;
  for (const auto& a : all) {
    if (a.port == port) out.push_back(a);
  }
  return out;
}

// Starts of a retrace seen by the program: a read of 3DAh with bit 3 set
// right after one with it clear.
int RetraceStarts(const std::vector<platform::PortAccess>& all) {
  // The first read never counts, as nothing shows what came before it. Reads with bit 3 as 1, 0,
  // 1, 1, 0, 1 give two starts.
  int starts = 0;
  bool have = false;
  bool last = false;
  for (const auto& a : Only(all, Status)) {
    if (have && !last && Retrace(a)) ++starts;
    have = true;
    last = Retrace(a);
  }
  return starts;
}

std::array<uint8_t, 768> Picture() {
  std::array<uint8_t, 768> t{};
  // Values stay within 0 to 63, the six bits a DAC component holds, so they read back unchanged.
  // Neighbours differ by 5 before wrapping, which reveals a shift by a byte or an entry.
  for (int i = 0; i < 768; ++i) t[i] = static_cast<uint8_t>((i * 5) % 64);
  return t;
}

class DacPaletteTest : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::StartTestMachine(); }

  // What the DAC holds now, read back through the ports.
  std::array<uint8_t, 768> Dac() {
    // A fresh palette is used so that the result comes from the ports and not from the table of
    // the palette under test.
    DacPalette reader;
    reader.ReadDac();
    std::array<uint8_t, 768> t{};
    std::copy(reader.Table, reader.Table + 768, t.begin());
    return t;
  }
};

TEST_F(DacPaletteTest, SetColorWaitsForARetraceThenWritesIndexAndComponents) {
  DacPalette p;
  platform::PortTrace trace;
  p.SetColor(17, 1, 2, 3);
  const auto& all = trace.Accesses();
  ASSERT_GE(all.size(), 5u);
  // A copy of the last four accesses: the index, then red, green and blue. The DAC takes the three
  // components in that order after an index write.
  const std::vector<platform::PortAccess> tail(all.end() - 4, all.end());
  EXPECT_EQ(tail, (std::vector<platform::PortAccess>{{0, WriteIndex, 17, true, 8},
                                                     {0, Data, 1, true, 8},
                                                     {0, Data, 2, true, 8},
                                                     {0, Data, 3, true, 8}}));
  const platform::PortAccess& before = all[all.size() - 5];
  EXPECT_EQ(before.port, Status);
  EXPECT_FALSE(before.write);
  EXPECT_TRUE(Retrace(before));
  // Everything ahead of the four writes must be polling. Adding 4 on the left avoids an unsigned
  // subtraction.
  for (std::size_t i = 0; i + 4 < all.size(); ++i) EXPECT_EQ(all[i].port, Status);
  EXPECT_EQ(Dac()[17 * 3 + 1], 2);
}

TEST_F(DacPaletteTest, SetRangeSendsTheIndexThenOneBurstAtTheStartOfTheNextRetrace) {
  DacPalette p;
  const auto source = Picture();
  platform::PortTrace trace;
  // Source entries 2 to 4 go to DAC entries 40 to 42, nine bytes in all. One index write is enough
  // because the DAC moves to the next entry after every third byte.
  p.SetRange(40, 2, 4, source.data());
  const auto& all = trace.Accesses();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), (platform::PortAccess{0, WriteIndex, 40, true, 8}));
  // The last nine accesses are the burst, with no poll inside it.
  ASSERT_GE(all.size(), 11u);
  for (std::size_t i = all.size() - 9; i < all.size(); ++i) {
    EXPECT_EQ(all[i],
              (platform::PortAccess{0, Data, source[2 * 3 + (i - (all.size() - 9))], true, 8}));
  }
  // Between index and burst: polls of 3DAh only, ending on the first read
  // of a retrace that began after a clear read.
  const std::vector<platform::PortAccess> polls(all.begin() + 1, all.end() - 9);
  ASSERT_FALSE(polls.empty());
  for (const auto& a : polls) EXPECT_EQ(a.port, Status);
  EXPECT_TRUE(Retrace(polls.back()));
  // Being inside a retrace is not enough here, unlike in SetColor: the wait must see a clear read
  // first, so the burst gets the retrace from its beginning.
  EXPECT_EQ(RetraceStarts(all), 1);
  EXPECT_EQ(Dac()[41 * 3 + 2], source[3 * 3 + 2]);
}

TEST_F(DacPaletteTest, ReadDacSelectsEntryZeroAndReads768Bytes) {
  DacPalette p;
  const auto source = Picture();
  // Done before the trace starts, so its writes are not among the 769 accesses counted below.
  p.SetRange(0, 0, 255, source.data());
  DacPalette reader;
  platform::PortTrace trace;
  reader.ReadDac();
  const auto& all = trace.Accesses();
  // One index write and 768 data reads; a poll of the retrace would make the count larger.
  ASSERT_EQ(all.size(), 769u);
  EXPECT_EQ(all[0], (platform::PortAccess{0, ReadIndex, 0, true, 8}));
  for (std::size_t i = 1; i < all.size(); ++i) {
    EXPECT_EQ(all[i].port, Data);
    EXPECT_FALSE(all[i].write);
  }
  EXPECT_TRUE(std::equal(source.begin(), source.end(), reader.Table));
}

// The reader's fade-in: from a MemoryPalette holding the picture's colours
// to the black screen palette, 30 steps.
TEST_F(DacPaletteTest, FadeOfThirtyStepsTakesThirtyRetracesAndEndsOnTheTarget) {
  DacPalette screen;
  MemoryPalette picture;
  const auto colours = Picture();
  picture.SetRange(0, 0, 255, colours.data());
  // Also before the trace and the clock, since this call may wait for a retrace of its own.
  screen.ClearRange(0, 255);

  platform::PortTrace trace;
  const platform::MachineTicks start = platform::Now();
  picture.FadeTo(screen, 0, 0, 255, 30);
  const platform::MachineTicks elapsed = platform::Now() - start;

  EXPECT_EQ(RetraceStarts(trace.Accesses()), 30);
  const double frame = platform::PitClockHz / 60.0;
  // The first retrace starts somewhere within one frame of the call, and the other 29 follow a
  // frame apart, so the fade takes between 29 and 30 frames. The extra tick allows for rounding.
  EXPECT_GT(elapsed, 29 * frame);
  EXPECT_LE(elapsed, 30 * frame + 1);
  // Every step sends the full table of 256 entries, even where a component has not changed.
  EXPECT_EQ(Only(trace.Accesses(), Data).size(), 30u * 768u);
  EXPECT_EQ(Dac(), colours);
  EXPECT_TRUE(std::equal(colours.begin(), colours.end(), screen.Table));
}

TEST_F(DacPaletteTest, MidFadeTheDacHoldsTheStepAndTheTableTheStart) {
  DacPalette screen;
  screen.ClearRange(0, 255);
  std::array<uint8_t, 768> white{};
  white.fill(63);
  // Two steps: the first sends 63 * 1 / 2 = 31 per component.
  platform::PortTrace trace;
  screen.FadeRange(0, 0, 0, white.data(), 2);
  const auto data = Only(trace.Accesses(), Data);
  // Two steps of one entry with three components. Element 3 is therefore the first byte of the
  // second step, which must be the exact target.
  ASSERT_EQ(data.size(), 6u);
  EXPECT_EQ(data[0].value, 31);
  EXPECT_EQ(data[3].value, 63);
  EXPECT_EQ(screen.Table[0], 63);
}

TEST_F(DacPaletteTest, FadeOfOneStepIsASetRange) {
  DacPalette screen;
  const auto colours = Picture();
  platform::PortTrace trace;
  screen.FadeRange(0, 0, 255, colours.data(), 1);
  EXPECT_EQ(RetraceStarts(trace.Accesses()), 1);
  EXPECT_EQ(Dac(), colours);
}

TEST_F(DacPaletteTest, ClearRangeBlacksOutTheDac) {
  DacPalette screen;
  const auto colours = Picture();
  // Colours go in first so that the black read back can only come from ClearRange.
  screen.SetRange(0, 0, 255, colours.data());
  screen.ClearRange(0, 255);
  std::array<uint8_t, 768> black{};
  EXPECT_EQ(Dac(), black);
}

TEST_F(DacPaletteTest, MemoryPaletteNeverTouchesAPort) {
  MemoryPalette memory;
  const auto colours = Picture();
  // Starts after the constructor, so the check covers the four calls below and not the making of
  // the palette.
  platform::PortTrace trace;
  memory.SetRange(0, 0, 255, colours.data());
  memory.FadeRange(0, 0, 255, colours.data(), 30);
  memory.FadeToBlack(0, 255, 30);
  memory.SetColor(3, 1, 1, 1);
  EXPECT_TRUE(trace.Accesses().empty());
}

}  // namespace
}  // namespace gfx
