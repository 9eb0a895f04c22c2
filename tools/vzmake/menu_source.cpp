/*
 * Turns the text of a menu file into a MenuSource, one line at a time. Each line loses its
 * comment, is split at its first blank and first "=", and then sets a picture or becomes an entry.
 * A "sub" entry joins the latest accepted "main" entry, so the order of lines matters. A bad line
 * is reported and skipped, which lets one run report several of them. Checks that need the whole
 * file, such as which main entry is last, follow the loop.
 */
#include "tools/vzmake/menu_source.h"

#include "tools/vzmake/pages_check.h"
#include "tools/vzmake/source_text.h"

namespace vzmake {
namespace {

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  // A string of blanks must leave here, since substr would throw on npos.
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// An entry text in code page 437, or false with the reason.
bool EntryText(const std::string& utf8, std::string& cp437, std::string& why) {
  cp437.clear();
  for (size_t i = 0; i < utf8.size();) {
    char32_t code = 0;
    // NextCodePoint moves i on, so the loop has no step of its own.
    NextCodePoint(utf8, i, code);
    uint8_t byte = 0;
    if (!TextByte(code, byte, why)) return false;
    cp437.push_back(static_cast<char>(byte));
  }
  if (cp437.empty()) {
    why = "an entry needs a text";
    return false;
  }
  // The length is counted after conversion, one byte for each code point, so an accented letter of
  // two UTF-8 bytes counts once against the 60.
  if (cp437.size() > EntryTextBytes) {
    why = "entry text of " + std::to_string(cp437.size()) + " characters; at most 60";
    return false;
  }
  return true;
}

}  // namespace

MenuSource ParseMenu(const std::string& text, const std::string& file, Findings& findings) {
  MenuSource menu;
  std::vector<std::string> lines;
  size_t bad_line = 0;
  // Text that cannot be split gives one finding and an empty menu; returning at once keeps the
  // missing-entry errors below from piling on top.
  if (!SplitUtf8Lines(text, lines, bad_line)) {
    findings.Add(Severity::Error, file, "not UTF-8 text").line = static_cast<uint32_t>(bad_line);
    return menu;
  }
  for (size_t n = 0; n < lines.size(); ++n) {
    const auto number = static_cast<uint32_t>(n + 1);
    auto refuse = [&](std::string why) {
      findings.Add(Severity::Error, file, std::move(why)).line = number;
    };
    const std::string line = Trim(lines[n].substr(0, lines[n].find('#')));
    if (line.empty()) continue;
    const size_t space = line.find_first_of(" \t");
    const std::string kind = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    // "main News = a=b.txt" gives left "News" and right "a=b.txt", as later equals signs stay in
    // the article name. Without any "=" right is empty too, so eq is kept to tell that case from
    // "=" with nothing after it.
    const size_t eq = rest.find('=');
    const std::string left = Trim(rest.substr(0, eq));
    const std::string right = eq == std::string::npos ? "" : Trim(rest.substr(eq + 1));

    if (kind == "background" || kind == "pointer") {
      // The "=" must come straight after the keyword, so any text before it is refused.
      if (!left.empty() || right.empty()) {
        refuse("expected \"" + kind + " = FILE\"");
        continue;
      }
      (kind == "background" ? menu.background : menu.pointer) = right;
      (kind == "background" ? menu.background_line : menu.pointer_line) = number;
      continue;
    }
    if (kind != "main" && kind != "sub") {
      refuse("expected \"main TEXT [= ARTICLE]\", \"sub TEXT = ARTICLE\", "
             "\"background = FILE\" or \"pointer = FILE\"");
      continue;
    }
    MenuEntry entry;
    entry.line = number;
    entry.article = right;
    std::string why;
    if (!EntryText(left, entry.text, why)) {
      refuse(why);
      continue;
    }
    if (eq != std::string::npos && right.empty()) {
      refuse("\"=\" names no article");
      continue;
    }
    if (kind == "main") {
      if (menu.main.size() == MaxMainEntries) {
        refuse("a 21st main entry; the main menu holds at most 20");
        continue;
      }
      menu.main.push_back(entry);
      continue;
    }
    if (menu.main.empty()) {
      refuse("a \"sub\" entry before any \"main\" entry");
    } else if (entry.article.empty()) {
      refuse("a section entry needs its article: \"sub TEXT = ARTICLE\"");
    } else if (menu.main.back().section.size() == MaxSectionArticles) {
      refuse("a 10th article in the section of \"" + Trim(menu.main.back().text) +
             "\"; a section holds at most 9");
    } else {
      menu.main.back().section.push_back(entry);
    }
  }

  if (menu.main.empty()) findings.Error(file, "no \"main\" entry: the main menu needs 1 to 20");
  if (menu.background.empty()) findings.Error(file, "no \"background = FILE\" line");
  if (menu.pointer.empty()) findings.Error(file, "no \"pointer = FILE\" line");
  // These tests wait until every line is read, because an entry is known to be last only then.
  for (size_t k = 0; k < menu.main.size(); ++k) {
    const MenuEntry& entry = menu.main[k];
    auto warn = [&](std::string why) {
      findings.Add(Severity::Warning, file, std::move(why)).line = entry.line;
    };
    if (k + 1 == menu.main.size()) {
      if (!entry.article.empty() || !entry.section.empty()) {
        warn("the last main entry ends the reader, so its article or section is never shown");
      }
    } else if (!entry.article.empty() && !entry.section.empty()) {
      warn("this entry opens its section, so its own article is never shown");
    }
  }
  return menu;
}

}  // namespace vzmake
