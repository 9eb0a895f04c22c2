#include "tools/vzmake/check/line_rules.h"

#include <algorithm>

#include "app/line_decoder.h"
#include "app/text_helpers.h"

namespace vzmake {
namespace {

bool TakesParameter(uint8_t code) {
  return code == LineColourCode || code == LineFrameCode || code == LineFontCode;
}

// The justification the reader computes for the line as it draws it: the
// terminator is its last byte, so no trailing blank is trimmed away.
struct Justification {
  bool applies = false;  // some space would get the amount
  int amount = 0;
};

Justification JustificationOf(std::span<const uint8_t> line) {
  const size_t length = line.size() + 1;  // with the terminator
  size_t visible = 0;
  for (uint8_t b : line) visible += b >= 32 ? 1 : 0;
  Justification j;
  if (length <= app::LineJustifyAfter) return j;
  // Spaces counted after the leading bytes of 32 and below.
  size_t first = 0;
  while (first < line.size() && line[first] <= 32) ++first;
  size_t spaces = 0;
  for (size_t i = first; i < line.size(); ++i) spaces += line[i] == 32 ? 1 : 0;
  if (spaces == 0) return j;
  j.amount = static_cast<int>((static_cast<double>(LineFullCells) - static_cast<double>(visible)) *
                              app::LineCellWidth / static_cast<double>(spaces));
  // Only spaces after the first glyph and before a no-justify code move.
  bool started = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const uint8_t b = line[i];
    if (b > 32) started = true;
    if (b == LineNoJustifyCode) break;
    if (TakesParameter(b)) ++i;
    if (b == 32 && started) j.applies = true;
  }
  return j;
}

}  // namespace

size_t DrawnCells(std::span<const uint8_t> line) {
  size_t cell = 0, end = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const uint8_t b = line[i];
    if (TakesParameter(b)) {
      ++i;  // the code and its parameter take no width
      continue;
    }
    if (b == LineNoJustifyCode) continue;
    ++cell;
    if (b > 32) end = cell;
  }
  return end;
}

std::vector<LineProblem> CheckLine(std::span<const uint8_t> line, bool split_check) {
  std::vector<LineProblem> problems;
  auto error = [&](std::string why) { problems.push_back({Severity::Error, std::move(why)}); };
  auto warning = [&](std::string why) { problems.push_back({Severity::Warning, std::move(why)}); };

  if (line.size() + 1 > MaxStoredLineBytes) {
    error("line of " + std::to_string(line.size() + 1) +
          " bytes with its terminator; the reader holds at most 255");
  }
  if (!line.empty() && line[0] == ArticleEndMarker) {
    error("line starts with byte 255, which ends the article there");
  }
  size_t spans = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const uint8_t b = line[i];
    if (b >= 32) continue;
    if (b == LineNoJustifyCode) continue;
    if (!TakesParameter(b)) {
      warning("byte " + std::to_string(b) + " at column " + std::to_string(i + 1) +
              " is no control code; it draws as a blank cell");
      continue;
    }
    const char* what = b == LineColourCode ? "colour" : b == LineFrameCode ? "framed span" : "font";
    if (b == LineFrameCode) ++spans;
    if (i + 1 == line.size()) {
      // A line that holds nothing but the code is a deliberate switch.
      if (split_check && line.size() > 1) {
        warning(std::string(what) +
                " code at the end of the line takes the terminator as its parameter 0; "
                "if more text was meant to follow, the line was split there");
      }
      break;
    }
    const uint8_t parameter = line[++i];
    const uint8_t top = b == LineFontCode ? MaxFont : MaxColour;
    if (parameter > top) {
      error(std::string(what) + " " + std::to_string(parameter) + " at column " +
            std::to_string(i) + "; the reader has " + what + "s 0 to " + std::to_string(top));
    }
  }
  if (spans % 2 != 0) error("a framed span is not closed in its line");

  const size_t cells = DrawnCells(line);
  if (cells > LineFullCells) {
    warning("line is " + std::to_string(cells) + " cells wide; the reader clips it at " +
            std::to_string(LineFullCells));
  }
  const Justification j = JustificationOf(line);
  if (j.applies && j.amount < 0) {
    warning("justified line with more than 59 visible characters: its spaces shrink by " +
            std::to_string(-j.amount) + " pixels");
  }
  return problems;
}

bool StretchedToTheMargin(std::span<const uint8_t> line) {
  std::string stored(line.begin(), line.end());
  stored.push_back('\0');
  if (app::JustificationAmount(app::TrimRight(stored)) == 0) return false;
  // As the reader draws it: a space after the first glyph and before a code
  // 5 takes the extra width.
  bool started = false;
  for (const uint8_t b : line) {
    if (b == LineNoJustifyCode) return false;
    if (b == ' ' && started) return true;
    started = started || b > 32;
  }
  return false;
}

}  // namespace vzmake
