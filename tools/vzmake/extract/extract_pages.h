// VZINE.CMP taken apart into what the menu file and the article sources
// say: each entry's stored text and offset field, the order of the section
// records, and the articles' area as articles and the bytes between them.
// A damaged file is taken apart as far as its structure header can be read,
// with the articles the entries read so far open.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/vzmake/build/menu_source.h"

namespace vzmake {

struct StoredEntry {
  std::string text;     // the 60 stored bytes
  std::string field;    // the 11 stored bytes of the offset field
  std::string article;  // the article file it opens, "" when it opens none of them
};

struct StoredMain {
  StoredEntry entry;
  std::vector<StoredEntry> section;
};

struct ArticleFile {
  std::string name;    // in articles/
  std::string source;  // its markup
};

struct StoredPages {
  bool header_read = false;  // false: the entries stop where the header broke
  std::vector<StoredMain> main;
  std::vector<uint8_t> section_order;  // owners as the records are stored
  std::vector<StoredPiece> layout;     // the articles' area in file order
  std::vector<ArticleFile> articles;
  std::vector<std::string> notes;  // what the menu file should say about it
};

StoredPages TakePagesApart(std::span<const uint8_t> pages);

}  // namespace vzmake
