// ChannelFilter: the three levels on a strided column, history in and out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/mixer.h"

namespace sound {
namespace {

struct FilterCase {
  uint8_t level;
  int16_t history;
  std::vector<int16_t> input;
  std::vector<int16_t> expected;
};

class ChannelFilterCases : public testing::TestWithParam<FilterCase> {};

TEST_P(ChannelFilterCases, FiltersInPlaceAndReturnsLastInput) {
  const FilterCase& c = GetParam();
  // Stride 16 inside frames; the neighbouring values must stay untouched.
  std::vector<MixFrame> frames(c.input.size(), MixFrame{});
  for (size_t i = 0; i < c.input.size(); ++i) {
    frames[i].Values.fill(7);
    frames[i].Values[5] = c.input[i];
  }
  int16_t* column = frames.empty() ? nullptr : &frames[0].Values[5];
  const int16_t result =
      ChannelFilter(column, static_cast<uint16_t>(c.input.size()), 16, c.level, c.history);
  for (size_t i = 0; i < c.input.size(); ++i) {
    EXPECT_EQ(frames[i].Values[5], c.expected[i]) << "value " << i;
    EXPECT_EQ(frames[i].Values[4], 7);
    EXPECT_EQ(frames[i].Values[6], 7);
  }
  const bool filters = c.level >= 1 && c.level <= 3 && !c.input.empty();
  EXPECT_EQ(result, filters ? c.input.back() : c.history);
}

// Hand-worked values:
//  level 1, x 1000, p 0:    t = 500, y = 500 + 250 + 31 + 0 + 0 = 781
//  level 1, x 1000, p 1000: t = (1000 + 250) >> 1 = 625, y = 625 + 312 + 39 + 1 + 0 = 977
//  level 1, x -1000, p 1000: t = (-1000 + 250) >> 1 = -375, y = -375 - 188 - 24 + 1 + 1 = -585
//  level 2, x 1000, p 0:    t = 500, y = 500 + 125 + 31 + 0 + 0 = 656
//  level 2, x 1000, p 1000: t = 750, y = 750 + 187 + 46 + 1 + 1 = 985
//  level 2, x 16256, p 16256: t = 12192, y = 12192 + 3048 + 762 + 0 + 0 = 16002
//  level 3: y = (x + p) >> 1, rounding toward minus infinity.
INSTANTIATE_TEST_SUITE_P(Table, ChannelFilterCases,
                         testing::Values(FilterCase{0, 123, {1000, -1000}, {1000, -1000}},
                                         FilterCase{4, 123, {1000, -1000}, {1000, -1000}},
                                         FilterCase{1, 0, {}, {}},
                                         FilterCase{1, 0, {1000, 1000, -1000}, {781, 977, -585}},
                                         FilterCase{2, 0, {1000, 1000}, {656, 985}},
                                         FilterCase{2, 16256, {16256}, {16002}},
                                         FilterCase{3, 0, {1000, 1000, -1001}, {500, 1000, -1}},
                                         FilterCase{3, -3, {0, 0}, {-2, 0}}),
                         [](const auto& info) {
                           const FilterCase& c = info.param;
                           const int h = c.history;
                           return "Level" + std::to_string(c.level) + "Values" +
                                  std::to_string(c.input.size()) + "History" +
                                  (h < 0 ? "Minus" : "") + std::to_string(h < 0 ? -h : h);
                         });

// The gain at zero frequency stays close to 1 at every level.
TEST(ChannelFilter, SteadyInputSettlesNearItsOwnValue) {
  for (uint8_t level = 1; level <= 3; ++level) {
    std::vector<int16_t> column(200, 8000);
    ChannelFilter(column.data(), 200, 1, level, 0);
    EXPECT_NEAR(column.back(), 8000, 8000 * 0.03) << "level " << int(level);
  }
}

}  // namespace
}  // namespace sound
