// One 8254 counter: the count of high clocks over a span, which the speaker
// model takes frame by frame, agrees with the output clock by clock in every
// mode, around the terminal count and with the gate low.
#include "platform/internal/pit_counter.h"

#include <gtest/gtest.h>

namespace {

using platform::MachineTicks;
using platform::PitCounter;

struct Case {
  const char* what;
  uint8_t mode;
  uint16_t count;
  bool gate_low_at_start;     // the gate goes low at time 100, before the count
  MachineTicks gate_edge_at;  // 0 = none; else the gate rises (modes 1, 5: trigger) there
  MachineTicks gate_drop_at;  // 0 = none; else the gate falls there
};

TEST(PitCounter, HighClocksOfASpanAreTheOutputsClockByClock) {
  const Case cases[] = {
      {"mode 0, a one-shot pulse", 0, 21, false, 0, 0},
      {"mode 0, count of 1", 0, 1, false, 0, 0},
      {"mode 0 held by its gate mid-count", 0, 40, false, 0, 115},
      {"mode 1, waiting for a trigger", 1, 30, false, 0, 0},
      {"mode 1, triggered", 1, 30, true, 120, 0},
      {"mode 2, rate generator", 2, 7, false, 0, 0},
      {"mode 3, square wave, odd count", 3, 9, false, 0, 0},
      {"mode 3 with its gate low", 3, 9, true, 0, 0},
      {"mode 4, software strobe", 4, 25, false, 0, 0},
      {"mode 5, waiting for a trigger", 5, 25, false, 0, 0},
      {"mode 5, triggered", 5, 25, true, 130, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PitCounter counter;
    counter.Program(3, c.mode, 100);
    if (c.gate_low_at_start) counter.SetGate(false, 100);
    counter.WriteByte(c.count & 0xFF, 100);
    counter.WriteByte(c.count >> 8, 100);
    if (c.gate_edge_at) counter.SetGate(true, c.gate_edge_at);
    if (c.gate_drop_at) counter.SetGate(false, c.gate_drop_at);
    // Every span of up to 12 clocks starting from just before the count
    // began to well past its terminal count.
    for (MachineTicks from = 95; from < 200; ++from) {
      for (MachineTicks to = from; to <= from + 12; ++to) {
        uint32_t expected = 0;
        for (MachineTicks t = from; t < to; ++t) expected += counter.Output(t) ? 1 : 0;
        ASSERT_EQ(counter.HighClocks(from, to), expected) << "[" << from << ", " << to << ")";
      }
    }
  }
}

}  // namespace
