// The live player's status line: fields of different use, fitted to the
// terminal's width by leaving out the least useful ones first.
#pragma once
#include <string>
#include <vector>

namespace vzplay {

struct StatusField {
  std::string text;
  // Fields are left out from the lowest rank up; Kept ones never are.
  int rank = 0;
  // The one field that may be cut short (with "…") once nothing else can go.
  bool shortens = false;
};

constexpr int Kept = 1000;
// Fields of this rank and up stay while the shortening field can still give
// way (down to 24 columns).
constexpr int ShortenBefore = 6;

// Display columns of UTF-8 text (one per character).
size_t Columns(const std::string& text);

// `text` cut to at most `columns` display columns, on a character boundary.
std::string CutToColumns(const std::string& text, size_t columns);

// The fields in their order, two blanks apart, in at most `columns - 1`
// display columns (the last column stays free, so that no terminal wraps
// the line however it treats its right margin). Fields go from the lowest
// rank up to ShortenBefore; then the shortening field is cut to 24 columns;
// then the other fields go but the Kept ones, the shortening field is cut
// to 8 columns, and at last the line itself.
// `columns` 0 (unknown) counts as 80.
std::string FitStatusLine(const std::vector<StatusField>& fields, int columns);

}  // namespace vzplay
