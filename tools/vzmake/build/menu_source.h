// The menu file of an issue's sources ("structure.txt"): one line per menu
// entry and one for each picture; # starts a comment.
//   background = FILE       the background picture (PNG or PCX)
//   pointer = FILE          the mouse pointer (PNG or PCX)
//   main TEXT [= ARTICLE]   a main menu entry, with its own article
//   sub TEXT = ARTICLE      an article in the section of the main entry above
// Articles are files in the articles/ folder; pictures are relative to the
// sources. The last main entry ends the reader.
//
// What an issue written elsewhere may hold beyond that has lines of its own,
// so that such an issue is rebuilt as it was:
//   = ARTICLE @FIELD, = @FIELD   the 11-byte offset field as stored (padded on
//                                the left with blanks), not the one computed
//   article FILE [bare]          the article stored at this place of the file
//                                (bare: without the 0 after its end marker)
//   gap HH HH ...                bytes stored between the articles
//   sections N N ...             the main entries whose sections are stored,
//                                in the order their records are
// Menu texts and fields take the escapes {x HH ...} and {{. With article or
// gap lines the articles are stored as they list them; without, in the order
// the entries first name them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/vzmake/check/diagnostics.h"

namespace vzmake {

struct MenuEntry {
  std::string text;                  // code page 437
  std::string article;               // file name in articles/, "" for none
  std::optional<std::string> field;  // the stored offset field, 11 bytes
  uint32_t line = 0;                 // where the entry stands in the menu file
  std::vector<MenuEntry> section;
};

// One piece of the stored articles' area, in file order.
struct StoredPiece {
  std::string article;         // "" for a gap
  bool bare = false;           // the article's end marker without its 0
  std::vector<uint8_t> bytes;  // a gap's bytes
  uint32_t line = 0;
};

struct MenuSource {
  std::vector<MenuEntry> main;
  std::string background, pointer;
  uint32_t background_line = 0, pointer_line = 0;
  std::vector<StoredPiece> layout;     // empty: the default order
  std::vector<uint8_t> section_order;  // main entry numbers from 1; empty: ascending
  uint32_t section_order_line = 0;
};

// Parses the menu file; refusals and warnings go to `findings` under `file`.
MenuSource ParseMenu(const std::string& text, const std::string& file, Findings& findings);

}  // namespace vzmake
