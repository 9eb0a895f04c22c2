/*
 * Makes the two parts of a site's front page: a reduced copy of a picture, and the HTML that lists
 * the issues as cards. The functions don't call each other; they are tied by the thumbnail's file
 * name, which the page links to, and by the size in ShelfCard, which decides whether a card shows
 * an image.
 */
#include "tools/vzmake/site/site_shelf.h"

#include "tools/vzmake/html/html_line.h"
#include "tools/vzmake/html/html_site.h"

namespace vzmake::site {

platform::Frame Thumbnail(const Picture& picture) {
  const std::vector<uint8_t> rgb = BackgroundRgb(picture);
  // Rounded up, so the frame never gets wider than ThumbnailWidth: 321 pixels give 480 / 160 = 3
  // and a frame 107 wide. Up to 160 pixels the step is 1 and the size stays. The width must be at
  // least 1, since step divides below.
  const int step = (picture.width + ThumbnailWidth - 1) / ThumbnailWidth;
  platform::Frame frame;
  frame.width = (picture.width + step - 1) / step;
  frame.height = (picture.height + step - 1) / step;
  frame.rgb.resize(static_cast<size_t>(frame.width) * frame.height * 3);
  for (int ty = 0; ty < frame.height; ++ty) {
    for (int tx = 0; tx < frame.width; ++tx) {
      unsigned sum[3] = {0, 0, 0}, count = 0;
      // Blocks at the right and bottom edges can be cut short, so count takes the pixels really
      // there: at width 350 and step 3 the last block has 2 columns.
      for (int y = ty * step; y < std::min(picture.height, (ty + 1) * step); ++y) {
        for (int x = tx * step; x < std::min(picture.width, (tx + 1) * step); ++x) {
          const size_t at = (static_cast<size_t>(y) * picture.width + x) * 3;
          for (int c = 0; c < 3; ++c) sum[c] += rgb[at + c];
          ++count;
        }
      }
      const size_t at = (static_cast<size_t>(ty) * frame.width + tx) * 3;
      for (int c = 0; c < 3; ++c) {
        // Adding half of count rounds to the nearest value: a sum of 10 over 4 pixels gives 12 / 4
        // = 3.
        frame.rgb[at + c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
      }
    }
  }
  return frame;
}

std::string ShelfPage(const std::vector<ShelfCard>& cards) {
  std::string out = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Issues</title>
<style>
html{background:#000;color:#ddd;font:16px/1.4 sans-serif}
body{margin:0 auto;max-width:72em;padding:0 1em}
header{display:flex;flex-wrap:wrap;gap:1em;align-items:baseline;justify-content:space-between}
h1{font-size:1.6em;margin:.6em 0}
form{display:flex;gap:.5em}
input,button{font:inherit}
ol.shelf{list-style:none;margin:0;padding:0;display:grid;
grid-template-columns:repeat(auto-fill,minmax(16em,1fr));gap:1em}
.card{background:#1a1a2a;border:1px solid #445;padding:.8em;height:100%;box-sizing:border-box}
.card h2{font-size:1.15em;margin:0 0 .2em}
.card p{margin:.2em 0}
.card img{display:block;image-rendering:pixelated;margin:.4em 0;max-width:100%;height:auto}
.card ul{margin:.4em 0;padding-left:1.2em;font-size:.9em;color:#bbb}
a{color:#9cf}
a:focus{outline:2px solid #ff6;outline-offset:2px}
</style>
</head>
<body>
<header>
<h1>Issues</h1>
<form action="search.html" method="get" role="search">
<label for="q">Search every article</label>
<input id="q" name="q" type="search" required>
<button type="submit">Search</button>
</form>
</header>
<main>
<ol class="shelf">
)";
  for (const ShelfCard& card : cards) {
    const std::string title = EscapeHtml(card.title), folder = EscapeHtml(card.folder);
    out += "<li><article class=\"card\">\n<h2>" + title + "</h2>\n";
    if (!card.date.empty()) out += "<p class=\"date\">" + EscapeHtml(card.date) + "</p>\n";
    if (card.thumb_width) {
      out += "<img src=\"" + folder + "/" + ThumbnailFileName + "\" width=\"" +
             std::to_string(card.thumb_width) + "\" height=\"" + std::to_string(card.thumb_height) +
             "\" alt=\"The background picture of " + title + "\">\n";
    }
    if (!card.entries.empty()) {
      out += "<ul aria-label=\"Main menu of " + title + "\">\n";
      // Entries are HTML already, so escaping them here would show their markup as text.
      for (const std::string& entry : card.entries) out += "<li>" + entry + "</li>\n";
      out += "</ul>\n";
    }
    // The issue parameter is relative to the reader's folder, hence the ../ before the card's own.
    out += "<p><a href=\"reader/index.html?issue=../" + folder + "/issue/\" aria-label=\"Read " +
           title + " in the reader\">Read it</a> · <a href=\"" + folder +
           "/html/index.html\" aria-label=\"The text of " + title +
           "\">Its text</a></p>\n</article></li>\n";
  }
  return out + "</ol>\n</main>\n</body>\n</html>\n";
}

}  // namespace vzmake::site
