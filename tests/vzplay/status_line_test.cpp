// The live player's status line fitted to a terminal's width: the least
// useful fields go first, then the file name gives way, and nothing ever
// reaches the last column.
#include "tools/vzplay/status_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vzplay {
namespace {

std::vector<StatusField> Fields(const std::string& file) {
  return {
      {"[1/2]", 7},     {file, Kept, true}, {"\"title\"", 5},   {"MOD 4ch", 4},
      {"AdLib", 3},     {"order 1/6", 9},   {"pattern 2", 2},   {"row 12", 6},
      {"speed 6", 1},   {"0:01 / 0:46", Kept}, {"vol 63", 8},   {"h: keys", 0},
  };
}

TEST(StatusLine, LeavesOutTheLeastUsefulFieldsFirst) {
  const struct {
    std::string file;
    int columns;
    std::string line;
  } cases[] = {
      {"SONG.MOD", 200,
       "[1/2]  SONG.MOD  \"title\"  MOD 4ch  AdLib  order 1/6  pattern 2  row 12  speed 6  0:01 / "
       "0:46  vol 63  h: keys"},
      {"SONG.MOD", 80, "[1/2]  SONG.MOD  \"title\"  MOD 4ch  order 1/6  row 12  0:01 / 0:46  vol 63"},
      {"SONG.MOD", 0,  // unknown: as 80
       "[1/2]  SONG.MOD  \"title\"  MOD 4ch  order 1/6  row 12  0:01 / 0:46  vol 63"},
      {"SONG.MOD", 50, "[1/2]  SONG.MOD  order 1/6  0:01 / 0:46  vol 63"},
      {"SONG.MOD", 30, "SONG.MOD  0:01 / 0:46"},
      // A long name gives way before the row, the place in the list and the
      // volume go, then goes down to 8 columns; at last the line is cut.
      {std::string(60, 'a') + ".mod", 80,
       "[1/2]  " + std::string(31, 'a') + "\u2026  order 1/6  row 12  0:01 / 0:46  vol 63"},
      {std::string(60, 'a') + ".mod", 30, std::string(15, 'a') + "\u2026  0:01 / 0:46"},
      {std::string(60, 'a') + ".mod", 12, std::string(7, 'a') + "\u2026  0"},
      // Characters count, not bytes.
      {"\u00c4\u00d6\u00dc song.mod", 40, "\u00c4\u00d6\u00dc song.mod  order 1/6  0:01 / 0:46"},
  };
  for (const auto& c : cases) {
    const std::string line = FitStatusLine(Fields(c.file), c.columns);
    EXPECT_EQ(line, c.line) << c.columns;
    EXPECT_LT(Columns(line), static_cast<size_t>(c.columns > 0 ? c.columns : 80)) << line;
  }
}

TEST(StatusLine, EmptyFieldsTakeNoRoom) {
  const std::vector<StatusField> fields = {{"a", Kept}, {"", 5}, {"b", Kept}};
  EXPECT_EQ(FitStatusLine(fields, 80), "a  b");
}

}  // namespace
}  // namespace vzplay
