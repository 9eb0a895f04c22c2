// What the web site of an issue shows, read from its files on the host as
// the reader reads them: the menus from the header of VZINE.CMP, each
// article's stored lines once, and the background picture. Damage never
// stops the reading: what cannot be read is left out (vzmake check says
// why).
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/vzmake/check/pcx_picture.h"

namespace vzmake {

constexpr size_t NoArticle = static_cast<size_t>(-1);

struct SiteEntry {
  std::string text;                // code page 437, trimmed as the reader trims it
  size_t article = NoArticle;      // index into SiteIssue::articles
  bool opens = true;               // false for the last main entry: it ends the reader
  std::vector<SiteEntry> section;  // a main entry's section menu, in order
};

struct SiteArticle {
  uint32_t offset = 0;
  std::string title;               // the first entry that opens it
  std::vector<std::string> lines;  // each with its 0 terminator
};

// The words of the site's own navigation (the reader's texts stay as the
// reader shows them), and the pages' language.
struct SiteWords {
  const char* code;  // "pt", "en": --lang, and the pages' lang attribute
  const char* previous;
  const char* index;
  const char* next;
};
inline constexpr SiteWords SiteLanguages[] = {
    {"pt", "&lt; Anterior", "Menu", "Seguinte &gt;"},
    {"en", "&lt; Previous", "Menu", "Next &gt;"},
};
// The words for a language code, or null when there are none.
const SiteWords* WordsFor(std::string_view code);

struct SiteIssue {
  std::vector<SiteEntry> main;
  std::vector<SiteArticle> articles;  // in menu order, each stored offset once
  std::optional<Picture> background;
  const SiteWords* words = &SiteLanguages[0];
};

// The menus and articles of the bytes of a VZINE.CMP. A damaged header
// gives the entries before the damage (none when its format byte or main
// entry count is wrong); an article offset outside the articles opens
// nothing; an article cut by the end of the file keeps its whole lines.
SiteIssue ReadSitePages(std::span<const uint8_t> pages);

// VZINE.CMP and vbzine.inf of the issue directory `dir`, as far as they read.
SiteIssue ReadSiteIssue(const std::filesystem::path& dir);

}  // namespace vzmake
