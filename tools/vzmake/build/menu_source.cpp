/*
 * Parses the line-based menu description into a MenuSource. ParseMenu strips comments and outer
 * blanks, splits a line into its kind and the rest, and lets a helper read the rest. A refused
 * line is reported and parsing goes on, so one run can show several errors. Order matters, because
 * a "sub" line joins the latest "main" entry. CheckWhole runs last, for the rules that no single
 * line can settle.
 */
#include "tools/vzmake/build/menu_source.h"

#include <algorithm>
#include <charconv>

#include "tools/vzmake/build/markup_escape.h"
#include "tools/vzmake/build/source_text.h"
#include "tools/vzmake/check/pages_check.h"

namespace vzmake {
namespace {

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  for (size_t i = s.find_first_not_of(" \t"); i != std::string::npos;
       i = s.find_first_not_of(" \t", i)) {
    // For the last word `end` is npos; substr then stops at the end of the string, and the next
    // search from npos ends the loop.
    const size_t end = s.find_first_of(" \t", i);
    words.push_back(s.substr(i, end - i));
    i = end;
  }
  return words;
}

// An entry text in code page 437, or false with the reason.
bool EntryText(const std::string& utf8, std::string& cp437, std::string& why) {
  if (!DecodeEscapedText(utf8, cp437, why)) return false;
  if (cp437.empty()) {
    why = "an entry needs a text";
    return false;
  }
  // The limit applies to the decoded bytes, so "{x 03 C8}" counts as 2 and not 9.
  if (cp437.size() > EntryTextBytes) {
    why = "entry text of " + std::to_string(cp437.size()) + " characters; at most 60";
    return false;
  }
  return true;
}

// "ARTICLE", "@FIELD" or "ARTICLE @FIELD" after an entry's "=".
bool EntryTarget(const std::string& right, MenuEntry& entry, std::string& why) {
  size_t at = right.find(" @");
  at = right.rfind('@', 0) == 0 ? 0 : at == std::string::npos ? at : at + 1;
  entry.article = Trim(right.substr(0, at));
  if (at == std::string::npos) return true;
  std::string field;
  if (!DecodeEscapedText(right.substr(at + 1), field, why)) return false;
  if (field.size() > EntryOffsetBytes) {
    why = "offset field of " + std::to_string(field.size()) + " bytes; it has 11";
    return false;
  }
  // Right-aligns the field: "1234" gets seven blanks in front. The size check above keeps the
  // subtraction from wrapping. A lone "@" gives a field of blanks, which still counts as set.
  field.insert(0, EntryOffsetBytes - field.size(), ' ');
  entry.field = field;
  return true;
}

// Puts "x " in front so that the raw-escape parser can read the list: "0D 0A" is parsed as "x 0D
// 0A". Blank input is caught first, to answer with the syntax of a gap line.
bool Gap(const std::string& rest, std::vector<uint8_t>& bytes, std::string& why) {
  if (Trim(rest).empty()) {
    why = "expected \"gap HH HH ...\"";
    return false;
  }
  return ParseRawEscape("x " + rest, bytes, why);
}

bool SectionOrder(const std::string& rest, std::vector<uint8_t>& order, std::string& why) {
  for (const std::string& word : Words(rest)) {
    int value = 0;
    const auto parsed = std::from_chars(word.data(), word.data() + word.size(), value);
    // Both tests are needed: `ec` catches words that are no number or overflow, and `ptr` catches
    // trailing characters, as in "3a". Repeated numbers pass here and are left to CheckWhole.
    if (parsed.ec != std::errc() || parsed.ptr != word.data() + word.size() || value < 1 ||
        value > MaxMainEntries) {
      why = "\"" + word + "\" is no main entry number (1 to 20)";
      return false;
    }
    order.push_back(static_cast<uint8_t>(value));
  }
  if (order.empty()) why = "expected \"sections N N ...\"";
  return !order.empty();
}

// What the whole file must agree on once every line is read.
void CheckWhole(MenuSource& menu, const std::string& file, Findings& findings) {
  if (menu.main.empty()) findings.Error(file, "no \"main\" entry: the main menu needs 1 to 20");
  if (menu.background.empty()) findings.Error(file, "no \"background = FILE\" line");
  if (menu.pointer.empty()) findings.Error(file, "no \"pointer = FILE\" line");
  for (size_t k = 0; k < menu.main.size(); ++k) {
    const MenuEntry& entry = menu.main[k];
    auto warn = [&](std::string why) {
      findings.Add(Severity::Warning, file, std::move(why)).line = entry.line;
    };
    // The last main entry is known only once the file has been read, which is why this is not
    // tested line by line.
    if (k + 1 == menu.main.size()) {
      if (!entry.article.empty() || !entry.section.empty()) {
        warn("the last main entry ends the reader, so its article or section is never shown");
      }
    } else if (!entry.article.empty() && !entry.section.empty()) {
      warn("this entry opens its section, so its own article is never shown");
    }
  }
  // Without a "sections" line there is nothing to compare. `owners` is built in ascending order
  // and a copy of the list is sorted, so one comparison finds missing, extra and repeated numbers.
  // With sections under entries 2 and 4, "sections 4 2" matches and "sections 2 2 4" does not.
  // `section_order` itself keeps the order written.
  if (!menu.section_order.empty()) {
    std::vector<uint8_t> owners, listed = menu.section_order;
    for (size_t k = 0; k < menu.main.size(); ++k) {
      if (!menu.main[k].section.empty()) owners.push_back(static_cast<uint8_t>(k + 1));
    }
    std::sort(listed.begin(), listed.end());
    if (listed != owners) {
      findings
          .Add(Severity::Error, file,
               "\"sections\" must list each main entry with \"sub\" lines once")
          .line = menu.section_order_line;
    }
  }
  // Gaps share this list with an empty article name, so they are passed over. The error is put on
  // the later of the two lines.
  for (size_t i = 0; i < menu.layout.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (!menu.layout[i].article.empty() && menu.layout[i].article == menu.layout[j].article) {
        findings.Add(Severity::Error, file, "article " + menu.layout[i].article + " listed twice")
            .line = menu.layout[i].line;
      }
    }
  }
}

}  // namespace

MenuSource ParseMenu(const std::string& text, const std::string& file, Findings& findings) {
  MenuSource menu;
  std::vector<std::string> lines;
  size_t bad_line = 0;
  if (!SplitUtf8Lines(text, lines, bad_line)) {
    findings.Add(Severity::Error, file, "not UTF-8 text").line = static_cast<uint32_t>(bad_line);
    return menu;
  }
  for (size_t n = 0; n < lines.size(); ++n) {
    const auto number = static_cast<uint32_t>(n + 1);
    auto refuse = [&](std::string why) {
      findings.Add(Severity::Error, file, std::move(why)).line = number;
    };
    // The comment is cut before anything is decoded, so a "#" within a text has to be written {x
    // 23}.
    const std::string line = Trim(lines[n].substr(0, lines[n].find('#')));
    if (line.empty()) continue;
    const size_t space = line.find_first_of(" \t");
    const std::string kind = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    // The first "=" divides the line, so one inside an entry text has to be written {x 3D}.
    // Trimming also removes outer blanks; a text that needs them uses {x 20}.
    const size_t eq = rest.find('=');
    const std::string left = Trim(rest.substr(0, eq));
    const std::string right = eq == std::string::npos ? "" : Trim(rest.substr(eq + 1));
    std::string why;

    if (kind == "background" || kind == "pointer") {
      if (!left.empty() || right.empty()) {
        refuse("expected \"" + kind + " = FILE\"");
        continue;
      }
      // Line numbers start at 1, so 0 means that the name has not been given yet. The first line
      // keeps its value when a second is refused.
      uint32_t& first = kind == "background" ? menu.background_line : menu.pointer_line;
      if (first != 0) {
        refuse("a second \"" + kind + " =\" line; line " + std::to_string(first) +
               " already names the " + kind + " (one of them must go)");
        continue;
      }
      (kind == "background" ? menu.background : menu.pointer) = right;
      first = number;
      continue;
    }
    if (kind == "article") {
      const std::vector<std::string> words = Words(rest);
      if (words.empty() || words.size() > 2 || (words.size() == 2 && words[1] != "bare")) {
        refuse("expected \"article FILE\" or \"article FILE bare\"");
        continue;
      }
      // Articles and gaps go into one list, which keeps the order of their lines.
      menu.layout.push_back({words[0], words.size() == 2, {}, number});
      continue;
    }
    if (kind == "gap") {
      StoredPiece gap{"", false, {}, number};
      if (!Gap(rest, gap.bytes, why)) {
        refuse(why);
      } else {
        menu.layout.push_back(std::move(gap));
      }
      continue;
    }
    if (kind == "sections") {
      // A later "sections" line replaces an earlier one, along with the line number used in
      // messages.
      menu.section_order.clear();
      menu.section_order_line = number;
      if (!SectionOrder(rest, menu.section_order, why)) refuse(why);
      continue;
    }
    if (kind != "main" && kind != "sub") {
      refuse(
          "expected \"main TEXT [= ARTICLE]\", \"sub TEXT = ARTICLE\", "
          "\"background = FILE\" or \"pointer = FILE\"");
      continue;
    }
    MenuEntry entry;
    entry.line = number;
    if (!EntryText(left, entry.text, why) || !EntryTarget(right, entry, why)) {
      refuse(why);
      continue;
    }
    // "main TEXT" without "=" is a valid entry with no article, so an "=" with nothing after it
    // needs this separate test.
    if (eq != std::string::npos && right.empty()) {
      refuse("\"=\" names no article");
      continue;
    }
    if (kind == "main") {
      // Tested before the entry is added, so the list never grows past the limit and entry numbers
      // stay within what SectionOrder accepts.
      if (menu.main.size() == MaxMainEntries) {
        refuse("a 21st main entry; the main menu holds at most 20");
        continue;
      }
      menu.main.push_back(entry);
      continue;
    }
    if (menu.main.empty()) {
      refuse("a \"sub\" entry before any \"main\" entry");
    } else if (entry.article.empty() && !entry.field) {
      // A field alone is enough: "sub TEXT = @12" passes with an empty article.
      refuse("a section entry needs its article: \"sub TEXT = ARTICLE\"");
    } else if (menu.main.back().section.size() == MaxSectionArticles) {
      refuse("a 10th article in the section of \"" + Trim(menu.main.back().text) +
             "\"; a section holds at most 9");
    } else {
      menu.main.back().section.push_back(entry);
    }
  }
  // Runs even when lines were refused, so a refused "main" line can also lead to the message about
  // a missing one.
  CheckWhole(menu, file, findings);
  return menu;
}

}  // namespace vzmake
