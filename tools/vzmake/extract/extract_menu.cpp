/*
 * Writes the menu file as text from the parts of a taken-apart issue: comments, the two picture
 * names, the entries with their sections, then the order lines. Each entry line uses the shortest
 * form that still gives its stored bytes, and falls back to a literal offset field after "@". The
 * lines for section order and article layout are added only after comparing the stored order with
 * the one that needs no such lines.
 */
#include "tools/vzmake/extract/extract_menu.h"

#include <cstdio>

#include "app/text_helpers.h"
#include "tools/vzmake/check/pages_check.h"
#include "tools/vzmake/extract/extract_markup.h"

namespace vzmake {
namespace {

std::string OffsetField(int32_t offset) {
  std::string number = std::to_string(offset);
  // Right-aligns the number in the field, so 1234 gets seven blanks before it in 11 bytes. The min
  // keeps the unsigned subtraction from wrapping if the number is ever longer than the field.
  number.insert(0, EntryOffsetBytes - std::min(number.size(), EntryOffsetBytes), ' ');
  return number;
}

// The builder pads a text with blanks on the right.
std::string TextOf(const std::string& stored) {
  const size_t last = stored.find_last_not_of(' ');
  // A text of blanks alone still needs something on its line, so one blank is escaped and the
  // padding supplies the rest.
  if (last == std::string::npos) return "{x 20}";
  return EscapedMenuText(stored.substr(0, last + 1));
}

// The builder pads a field with blanks on the left.
std::string FieldOf(const std::string& stored) {
  const size_t first = stored.find_first_not_of(' ');
  return first == std::string::npos ? "" : EscapedMenuText(stored.substr(first));
}

// What follows the entry text. A main entry with a section has its field
// written out: the builder would store 0 for it.
std::string Target(const StoredEntry& entry, bool sub, bool opens_section) {
  const int32_t value = app::DecimalOrZero(entry.field);
  if (!entry.article.empty()) {
    // The short form is right only for a plain right-aligned number. A field such as "00000001234"
    // has the same value but other bytes, so it is written out after "@".
    if (!opens_section && entry.field == OffsetField(value)) return " = " + entry.article;
    return " = " + entry.article + " @" + FieldOf(entry.field);
  }
  // Only a main entry may end after its text. A sub entry without an article gets its field even
  // when that is zero.
  if (!sub && entry.field == OffsetField(0)) return "";
  return " = @" + FieldOf(entry.field);
}

// The articles in the order the builder stores them without article lines.
std::vector<std::string> DefaultOrder(const StoredPages& pages) {
  std::vector<std::string> order;
  auto add = [&](const StoredEntry& entry) {
    if (entry.article.empty()) return;
    // An article that several entries open is stored once, at the place of its first mention.
    for (const std::string& name : order) {
      if (name == entry.article) return;
    }
    order.push_back(entry.article);
  };
  for (const StoredMain& main : pages.main) add(main.entry);
  for (const uint8_t owner : pages.section_order) {
    for (const StoredEntry& entry : pages.main[owner - 1u].section) add(entry);
  }
  return order;
}

bool NeedsLayout(const StoredPages& pages) {
  std::vector<std::string> stored;
  for (const StoredPiece& piece : pages.layout) {
    // A gap or a bare article cannot be expressed by entries alone, so one such piece is enough to
    // need the full layout.
    if (piece.article.empty() || piece.bare) return true;
    stored.push_back(piece.article);
  }
  return stored != DefaultOrder(pages);
}

std::string GapLine(const std::vector<uint8_t>& bytes) {
  std::string line = "gap";
  for (uint8_t b : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", b);
    line += hex;
  }
  return line + "\n";
}

}  // namespace

std::string MenuFileOf(const StoredPages& pages, const std::string& background,
                       const std::string& pointer, const std::vector<std::string>& notes) {
  std::string text = "# Taken apart by vzmake extract; vzmake build stores it again as it was.\n";
  for (const std::string& note : notes) text += "# " + note + "\n";
  for (const std::string& note : pages.notes) text += "# " + note + "\n";
  if (!pages.header_read) {
    text +=
        "# The structure header breaks off after these entries; the bytes after\n"
        "# them are kept as gap lines, and the articles the entries open as files.\n";
  }
  text += "background = " + background + "\npointer = " + pointer + "\n";
  for (const StoredMain& main : pages.main) {
    const bool opens_section = !main.section.empty();
    text += "main " + TextOf(main.entry.text) + Target(main.entry, false, opens_section) + "\n";
    for (const StoredEntry& sub : main.section) {
      text += "sub " + TextOf(sub.text) + Target(sub, true, false) + "\n";
    }
  }
  bool ascending = true;
  // With no section or just one, the loop does not run and the order counts as ascending.
  for (size_t i = 1; i < pages.section_order.size(); ++i) {
    ascending = ascending && pages.section_order[i - 1] < pages.section_order[i];
  }
  if (!ascending) {
    text += "# The section records are stored in this order:\nsections";
    for (const uint8_t owner : pages.section_order) text += " " + std::to_string(owner);
    text += "\n";
  }
  if (NeedsLayout(pages)) {
    text += "# The articles' area as it is stored:\n";
    for (const StoredPiece& piece : pages.layout) {
      text += piece.article.empty() ? GapLine(piece.bytes)
                                    : "article " + piece.article + (piece.bare ? " bare\n" : "\n");
    }
  }
  return text;
}

}  // namespace vzmake
