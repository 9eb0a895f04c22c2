/*
 * Fits a row of text fields into a width counted in characters, not bytes. FitStatusLine takes
 * turns at dropping fields by rank and shortening the flexible one, and rebuilds the line with
 * Join after each change, so the gaps count too and work stops as soon as the line fits.
 */
#include "tools/vzplay/status_line.h"

#include <algorithm>

namespace vzplay {
namespace {

constexpr int UnknownColumns = 80;
// The shortening field gives way down to MinShortenedFirst columns before
// fields of rank ShortenBefore and up go, then down to MinShortened ("…"
// included).
constexpr size_t MinShortenedFirst = 24;
constexpr size_t MinShortened = 8;
constexpr const char* Gap = "  ";
constexpr const char* Ellipsis = "\u2026";

// UTF-8 bytes after a character's first have the form 10xxxxxx.
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string Join(const std::vector<StatusField>& fields, const std::vector<bool>& shown) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    // An empty field is skipped with its gap.
    if (!shown[i] || fields[i].text.empty()) continue;
    if (!line.empty()) line += Gap;
    line += fields[i].text;
  }
  return line;
}

}  // namespace

size_t Columns(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(),
                                           [](char c) { return !Continuation(c); }));
}

std::string CutToColumns(const std::string& text, size_t columns) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only first bytes are counted: "aéb" cut to 2 stops at the b and keeps all three bytes before
    // it.
    if (!Continuation(text[i]) && seen++ == columns) return text.substr(0, i);
  }
  return text;
}

std::string FitStatusLine(const std::vector<StatusField>& fields, int columns) {
  const size_t width = static_cast<size_t>(std::max(1, (columns > 0 ? columns : UnknownColumns) - 1));
  std::vector<StatusField> shown = fields;
  std::vector<bool> visible(fields.size(), true);
  std::string line = Join(shown, visible);
  // Least useful first; among equal ranks, the later field.
  std::vector<size_t> order(fields.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return fields[a].rank != fields[b].rank ? fields[a].rank < fields[b].rank : a > b;
  });
  auto drop_below = [&](int rank) {
    for (const size_t i : order) {
      // `order` rises by rank, so the first field at `rank` ends the pass.
      if (Columns(line) <= width || fields[i].rank >= rank) return;
      visible[i] = false;
      line = Join(shown, visible);
    }
  };
  auto shorten_to = [&](size_t least) {
    for (size_t i = 0; i < shown.size(); ++i) {
      if (!fields[i].shortens || Columns(line) <= width) continue;
      const size_t over = Columns(line) - width;
      const size_t own = Columns(shown[i].text);
      // With 90 columns for a width of 79, a field of 40 keeps 29, the ellipsis included.
      const size_t keep = std::max(least, own > over ? own - over : 0);
      if (keep >= own) continue;
      // Cut from the original text, so a second pass leaves no ellipsis inside.
      shown[i].text = CutToColumns(fields[i].text, keep - 1) + Ellipsis;
      line = Join(shown, visible);
    }
  };
  drop_below(ShortenBefore);
  shorten_to(MinShortenedFirst);
  drop_below(Kept);
  shorten_to(MinShortened);
  return Columns(line) <= width ? line : CutToColumns(line, width);
}

}  // namespace vzplay
