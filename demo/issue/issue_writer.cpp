/*
 * Turns a text outline of a menu and a directory of article texts into the bytes of one pages
 * file. ParseStructure reads the outline into main entries with optional sections, and
 * BuildPagesFile takes that menu, sends each named article through EncodeArticle and joins header
 * and articles. The header carries absolute offsets, so its size is worked out before an article
 * is placed. Failures travel through the caller's error string, which must be empty on entry
 * because an empty string is what counts as success; a failed call returns an empty vector.
 */
#include "issue_writer.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string_view>

namespace demo {
namespace {

constexpr size_t kTextBytes = 60;
constexpr size_t kOffsetBytes = 11;

// An all-blank string has to return early: substr with npos as its start would throw.
std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// Appends one fixed 71-byte entry: the text padded with spaces to 60 bytes, then the offset in
// decimal, right-aligned in 11. Offset 218 becomes eight spaces and "218". A uint32_t has at most
// 10 digits, so the padding count cannot go below zero.
void AppendEntry(std::vector<uint8_t>& out, const std::string& text, uint32_t offset) {
  std::string field = text.substr(0, kTextBytes);
  field.resize(kTextBytes, ' ');
  out.insert(out.end(), field.begin(), field.end());
  std::string number = offset ? std::to_string(offset) : "0";
  number.insert(0, kOffsetBytes - number.size(), ' ');
  out.insert(out.end(), number.begin(), number.end());
}

}  // namespace

std::vector<Entry> ParseStructure(const std::string& text, std::string& error) {
  std::vector<Entry> menu;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // A '#' starts a comment anywhere in the line, so neither a title nor a file name can contain
    // one. Without a '#', find gives npos and the whole line is kept.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const size_t space = line.find(' ');
    const std::string kind = line.substr(0, space);
    std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    Entry entry;
    // The first '=' splits title from file name, so a title cannot hold one.
    const size_t eq = rest.find('=');
    entry.text = Trim(rest.substr(0, eq));
    if (eq != std::string::npos) entry.article = Trim(rest.substr(eq + 1));
    if (entry.text.empty() || entry.text.size() > kTextBytes) {
      error = "line " + std::to_string(number) + ": entry text must have 1 to 60 characters";
      return {};
    }
    if (kind == "main") {
      menu.push_back(entry);
    } else if (kind == "sub" && !menu.empty() && !entry.article.empty()) {
      // A sub entry belongs to the main entry most recently read, so the order of lines decides
      // the sections. Unlike a main entry, it must name an article.
      menu.back().section.push_back(entry);
    } else {
      error =
          "line " + std::to_string(number) + ": expected 'main TEXT [= FILE]' or 'sub TEXT = FILE'";
      return {};
    }
  }
  // BuildPagesFile stores these counts in single bytes and does not check them itself, so it
  // relies on the limits set here.
  if (menu.empty() || menu.size() > 20) error = "the main menu needs 1 to 20 entries";
  for (const Entry& main : menu) {
    if (main.section.size() > 9) error = "a section holds at most 9 articles: " + main.text;
  }
  return error.empty() ? menu : std::vector<Entry>{};
}

namespace {

// The accented letters of Portuguese that code page 437 has, from their
// UTF-8 form. (It has no a or o with a tilde: write "nao", "edicoes".)
struct Letter {
  const char* utf8;
  uint8_t cp437;
};
constexpr Letter kLetters[] = {
    {"\u00e1", 0xA0}, {"\u00e9", 0x82}, {"\u00ed", 0xA1}, {"\u00f3", 0xA2}, {"\u00fa", 0xA3},
    {"\u00e2", 0x83}, {"\u00ea", 0x88}, {"\u00f4", 0x93}, {"\u00e0", 0x85}, {"\u00e7", 0x87},
    {"\u00fc", 0x81}, {"\u00c7", 0x80}, {"\u00c9", 0x90},
};

// One {KIND N} or {n} code at line[i] ('{'): its bytes, and i moved to its '}'.
bool EncodeCode(const std::string& line, size_t& i, std::vector<uint8_t>& out) {
  const size_t close = line.find('}', i);
  if (close == std::string::npos) return false;
  std::istringstream code(line.substr(i + 1, close - i - 1));
  std::string kind;
  code >> kind;
  // Leaves i on the '}', so the caller's ++i goes on with the character after it.
  i = close;
  if (kind == "n") {  // no justification for the rest of the line
    out.push_back(5);
    return true;
  }
  // For a code without a number, such as {c}, the stream is already at its end and value stays -1,
  // which the range test refuses.
  int value = -1;
  code >> value;
  const int top = kind == "f" ? 5 : 15;
  if (value < 0 || value > top) return false;
  // A 0 byte ends a stored line: a parameter of 0 can only be the line's
  // terminator itself, so such a code must end its line.
  const bool last = close + 1 == line.size();
  if (value == 0 && !last) return false;
  if (kind == "c") {
    out.push_back(3);
  } else if (kind == "f") {
    out.push_back(6);
  } else if (kind == "b") {  // opens or closes a framed span
    out.push_back(4);
  } else {
    return false;
  }
  // "{c 3}" gives the bytes 3 3. "{c 0}" gives only 3, and the line's terminating 0 then serves as
  // its parameter.
  if (value != 0) out.push_back(static_cast<uint8_t>(value));
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeArticle(const std::string& text, std::string& error) {
  std::vector<uint8_t> out;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = "line " + std::to_string(number) + ": ";
    std::vector<uint8_t> encoded;
    for (size_t i = 0; i < line.size(); ++i) {
      const auto byte = static_cast<uint8_t>(line[i]);
      if (line[i] == '{') {
        if (!EncodeCode(line, i, encoded)) {
          error = where + "bad code (use {c 0..15}, {f 0..5}, {b 0..15} or {n}; a 0 only at the end of a line)";
          return {};
        }
      } else if (byte >= 0x80) {
        bool found = false;
        for (const Letter& letter : kLetters) {
          const std::string_view utf8 = letter.utf8;
          if (line.compare(i, utf8.size(), utf8) == 0) {
            encoded.push_back(letter.cp437);
            // Skips all but the last byte of the sequence; the loop's ++i takes that one.
            i += utf8.size() - 1;
            found = true;
            break;
          }
        }
        if (!found) {
          error = where + "a character code page 437 does not have";
          return {};
        }
      } else {
        encoded.push_back(byte);
      }
    }
    // The limit applies to the encoded bytes, where a code takes one or two and an accented letter
    // one.
    if (encoded.size() > 254) {
      error = where + "longer than 254 bytes";
      return {};
    }
    if (!encoded.empty() && encoded[0] == 255) {
      error = where + "starts with the end marker";
      return {};
    }
    out.insert(out.end(), encoded.begin(), encoded.end());
    out.push_back(0);
  }
  out.push_back(255);
  out.push_back(0);
  return out;
}

std::vector<uint8_t> BuildPagesFile(const std::vector<Entry>& menu, const std::string& articles_dir,
                                    std::string& error) {
  // The header's size is fixed by the entry counts, so article offsets are
  // known before any article is placed.
  size_t header_bytes = 2 + menu.size() * (kTextBytes + kOffsetBytes) + 1;
  for (const Entry& main : menu) {
    if (!main.section.empty())
      header_bytes += 2 + main.section.size() * (kTextBytes + kOffsetBytes);
  }
  std::vector<uint8_t> pages;
  std::map<std::string, uint32_t> offsets;
  // Returns an article's offset, adding it to pages on first use; entries naming the same file
  // share one copy. 0 stands for no article and cannot clash with a real offset, since the header
  // comes first.
  auto place = [&](const std::string& name) -> uint32_t {
    if (name.empty()) return 0;
    if (auto found = offsets.find(name); found != offsets.end()) return found->second;
    std::string text;
    if (!ReadFile(articles_dir + "/" + name, text)) {
      error = articles_dir + "/" + name + ": cannot read the article";
      return 0;
    }
    const std::vector<uint8_t> encoded = EncodeArticle(text, error);
    if (!error.empty()) {
      error = name + ": " + error;
      return 0;
    }
    const auto offset = static_cast<uint32_t>(header_bytes + pages.size());
    pages.insert(pages.end(), encoded.begin(), encoded.end());
    return offsets[name] = offset;
  };

  std::vector<uint8_t> header{0, static_cast<uint8_t>(menu.size())};
  for (const Entry& main : menu) AppendEntry(header, main.text, place(main.article));
  uint8_t sections = 0;
  for (const Entry& main : menu) sections += main.section.empty() ? 0 : 1;
  header.push_back(sections);
  for (size_t k = 0; k < menu.size(); ++k) {
    if (menu[k].section.empty()) continue;
    // Sections refer to their main entry by its position counted from 1.
    header.push_back(static_cast<uint8_t>(k + 1));
    header.push_back(static_cast<uint8_t>(menu[k].section.size()));
    for (const Entry& sub : menu[k].section) AppendEntry(header, sub.text, place(sub.article));
  }
  // A failed place only yields 0 and the loops run on, so the error is checked once here, before
  // anything is returned.
  if (!error.empty()) return {};
  header.insert(header.end(), pages.begin(), pages.end());
  return header;
}

}  // namespace demo
