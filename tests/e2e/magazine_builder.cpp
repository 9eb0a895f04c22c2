/*
 * Builds the file in memory as menu entries, then section entries, then article bytes. PagesFile
 * sizes the header first, so that each article's absolute offset is known before AppendEntry
 * writes it as text.
 */
#include "magazine_builder.h"

namespace e2e {
namespace {

constexpr size_t kEntryBytes = 71;

void AppendEntry(std::vector<uint8_t>& out, const TestEntry& entry,
                 const std::vector<uint32_t>& offsets) {
  std::string text = entry.text;
  text.resize(60, ' ');
  std::string field = entry.offset_field;
  if (field.empty()) {
    field = entry.article < 0 ? "0" : std::to_string(offsets[entry.article]);
    // Right-aligns the number; a 32-bit offset has at most ten digits, so the subtraction can't
    // wrap.
    field.insert(0, 11 - field.size(), ' ');
  }
  // Pads or cuts a given field to 11 bytes, keeping every entry at kEntryBytes.
  field.resize(11, ' ');
  out.insert(out.end(), text.begin(), text.end());
  out.insert(out.end(), field.begin(), field.end());
}

}  // namespace

std::vector<uint8_t> PagesFile(const std::vector<TestEntry>& menu,
                               const std::vector<TestArticle>& articles) {
  // Two leading bytes, the entries and the section count: two entries without sections give 2 +
  // 142 + 1 = 145, the first article's offset.
  size_t header = 2 + menu.size() * kEntryBytes + 1;
  for (const TestEntry& main : menu) {
    if (!main.section.empty()) header += 2 + main.section.size() * kEntryBytes;
  }
  std::vector<uint8_t> body;
  std::vector<uint32_t> offsets;
  for (const TestArticle& article : articles) {
    offsets.push_back(static_cast<uint32_t>(header + body.size()));
    for (const std::string& line : article.lines) {
      body.insert(body.end(), line.begin(), line.end());
      body.push_back(0);
    }
    if (article.end_marker) {
      body.push_back(255);
      body.push_back(0);
    }
  }
  std::vector<uint8_t> out{0, static_cast<uint8_t>(menu.size())};
  uint8_t sections = 0;
  for (const TestEntry& main : menu) {
    AppendEntry(out, main, offsets);
    sections += main.section.empty() ? 0 : 1;
  }
  out.push_back(sections);
  for (size_t k = 0; k < menu.size(); ++k) {
    if (menu[k].section.empty()) continue;
    // Sections name their main entry counting from 1.
    out.push_back(static_cast<uint8_t>(k + 1));
    out.push_back(static_cast<uint8_t>(menu[k].section.size()));
    for (const TestEntry& sub : menu[k].section) AppendEntry(out, sub, offsets);
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<std::string> NumberedLines(const std::string& prefix, int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(prefix + " " + std::to_string(i));
  return lines;
}

}  // namespace e2e
