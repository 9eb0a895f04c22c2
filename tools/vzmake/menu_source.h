// The menu file of an issue's sources ("structure.txt"): one line per menu
// entry and one for each picture; # starts a comment.
//   background = FILE       the background picture (PNG or PCX)
//   pointer = FILE          the mouse pointer (PNG or PCX)
//   main TEXT [= ARTICLE]   a main menu entry, with its own article
//   sub TEXT = ARTICLE      an article in the section of the main entry above
// Articles are files in the articles/ folder; pictures are relative to the
// sources. The last main entry ends the reader.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/vzmake/diagnostics.h"

namespace vzmake {

struct MenuEntry {
  std::string text;     // code page 437
  std::string article;  // file name in articles/, "" for none
  uint32_t line = 0;    // where the entry stands in the menu file
  std::vector<MenuEntry> section;
};

struct MenuSource {
  std::vector<MenuEntry> main;
  std::string background, pointer;
  uint32_t background_line = 0, pointer_line = 0;
};

// Parses the menu file; refusals and warnings go to `findings` under `file`.
MenuSource ParseMenu(const std::string& text, const std::string& file, Findings& findings);

}  // namespace vzmake
