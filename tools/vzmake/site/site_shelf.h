// The shelf of a site (its index.html): one card per issue with its title,
// date, a thumbnail of its background picture, its main menu's entries, and
// links to read it in the web reader and to its html pages.
#pragma once
#include <string>
#include <vector>

#include "platform/host/frame.h"
#include "tools/vzmake/check/pcx_picture.h"

namespace vzmake::site {

inline constexpr const char* ThumbnailFileName = "cover.png";
constexpr int ThumbnailWidth = 160;  // at most

struct ShelfCard {
  std::string title;    // UTF-8
  std::string date;     // UTF-8, may be empty
  std::string folder;   // the folder in the site
  int thumb_width = 0;  // 0: no background picture
  int thumb_height = 0;
  std::vector<std::string> entries;  // the main menu's entries that open something, as HTML
};

// The picture's pixels through its own palette as the display shows them,
// averaged over square blocks so that it is at most ThumbnailWidth wide.
platform::Frame Thumbnail(const Picture& picture);

std::string ShelfPage(const std::vector<ShelfCard>& cards);

}  // namespace vzmake::site
