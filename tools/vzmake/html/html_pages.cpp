/*
 * Builds the text of the site: one style sheet, the index page, section pages and article pages,
 * each returned as a string. A menu page gathers pairs of text and link, MenuWindow draws them as
 * a window, Screen lays that over the background picture, and Head and kTail wrap the result. An
 * article page cuts the stored lines into page windows and converts them through ArticleLineHtml.
 * Links come from the same functions that name the files, so the two must change together. Menu
 * texts stay in code page 437 until MenuTextHtml; a title given to Head goes in raw and must
 * already be escaped UTF-8.
 */
#include "tools/vzmake/html/html_pages.h"

#include <algorithm>
#include <cstdio>

#include "app/font_table.h"
#include "app/graphics_setup.h"
#include "app/window_colours.h"
#include "platform/dos/cp437.h"
#include "tools/vzmake/html/html_line.h"

namespace vzmake {
namespace {

// The reader's window colours (app/main_menu.cpp, app/page_viewer.cpp).
constexpr app::Colour kMainMenuFace{13, 33, 33};
constexpr app::Colour kSectionFace{33, 33, 33};
constexpr app::Colour kPageFace{20, 20, 20};
constexpr const char* kMainTitle = "VELO ZINE Main Menu";
constexpr const char* kReturnEntry = "Retornar ao Menu Anterior";

// A 6-bit colour as the display shows it (each component times 4).
std::string Css(app::Colour c) {
  // A 6-bit component is at most 63, and 63 * 4 = 252 is fc, so two hex digits hold it. The main
  // menu's 13, 33, 33 gives #348484.
  char text[24];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r * 4, c.g * 4, c.b * 4);
  return text;
}

// `entry` is 0..255, three bytes each in red, green, blue order. A palette byte of 255 becomes 63
// and shows as fc, so the brightest white is #fcfcfc.
std::string Css(const std::array<uint8_t, 768>& palette, int entry) {
  // The DAC keeps the top six bits of each 8-bit palette byte.
  return Css(app::Colour{static_cast<uint8_t>(palette[3 * entry] >> 2),
                         static_cast<uint8_t>(palette[3 * entry + 1] >> 2),
                         static_cast<uint8_t>(palette[3 * entry + 2] >> 2)});
}

// Pads to at least two digits but does not cut longer numbers: 7 gives 07, 100 gives 100. The
// buffer holds up to seven digits.
std::string Number2(size_t n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02zu", n);
  return text;
}

// Menus are the reader's screen, articles its page windows, each in the
// middle of the window.
std::string Head(const SiteIssue& issue, const std::string& title, const std::string& links,
                 bool menus = false) {
  return "<!DOCTYPE html>\n<html lang=\"" + std::string(issue.words->code) +
         "\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         title + "</title>\n<link rel=\"stylesheet\" href=\"vzine.css\">\n" + links + "</head>\n" +
         (menus ? "<body class=\"menus\">\n" : "<body>\n");
}

// The arrow and page keys step from page window to page window, the one
// nearest the middle of the window being the current one. (No '<' or '&'
// in it: the page's text never holds them raw.)
constexpr const char* kPageKeys =
    "<script>\naddEventListener(\"keydown\", function (e) {\n"
    "  var step = {ArrowDown: 1, ArrowRight: 1, PageDown: 1, ArrowUp: -1, ArrowLeft: -1,"
    " PageUp: -1}[e.key];\n"
    "  if (!step || e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;\n"
    "  var pages = document.querySelectorAll(\".page\"), at = 0, best = Infinity;\n"
    "  for (var i = 0; pages.length > i; i++) {\n"
    "    var r = pages[i].getBoundingClientRect();\n"
    "    var off = Math.abs(r.top + r.height / 2 - innerHeight / 2);\n"
    "    if (best > off) { best = off; at = i; }\n  }\n"
    "  var to = Math.max(0, Math.min(pages.length - 1, at + step));\n"
    "  if (to === at) return;\n"
    "  pages[to].scrollIntoView({block: \"center\"});\n"
    "  e.preventDefault();\n});\n</script>\n";

constexpr const char* kTail = "</body>\n</html>\n";

// The picture behind the menus, drawn at (90, 30) as the reader draws it.
std::string Screen(const SiteIssue& issue, const std::string& menu) {
  std::string out = "<div class=\"screen\">\n";
  if (issue.background) {
    // The menu markup follows the image, and both are positioned absolutely, so the window is
    // painted over the picture.
    const Picture& p = *issue.background;
    out += "<img src=\"" + std::string(BackgroundFileName) + "\" alt=\"\" width=\"" +
           std::to_string(p.width) + "\" height=\"" + std::to_string(p.height) +
           "\" style=\"left:90px;top:" + std::to_string(30 + p.top) + "px\">\n";
  }
  return out + menu + "</div>\n";
}

// A menu window as app/menu_window.cpp draws it: 8 pixels a character of
// the longest text plus 20 wide, 21 a row plus 30 high.
std::string MenuWindow(const SiteIssue& issue, app::Colour face, const std::string& title_cp437,
                       const std::vector<std::pair<std::string, std::string>>& items_cp437) {
  // Lengths are taken in code page 437, one byte a character. Counting after the conversion would
  // give an accented letter two UTF-8 bytes and a window too wide.
  size_t longest = title_cp437.size();
  for (const auto& item : items_cp437) longest = std::max(longest, item.first.size());
  // The rows start 25 pixels down and 5 stay free below them, which makes the 30. A section of
  // three short titles plus the return entry, 25 characters long, is 8 * 25 + 20 = 220 wide and 21
  // * 4 + 30 = 114 high.
  const size_t w = 8 * longest + 20, h = 21 * items_cp437.size() + 30;
  const app::Colour light = app::ColourStep(face, 15);
  const app::Colour button = app::ColourStep(light, -30);  // also the window's dark edge
  const app::Colour button_light = app::ColourStep(button, 25);
  // A background must have its palette here, since it is read without a test; ReadSiteIssue keeps
  // no picture that lacks one. Entry 0 colours the title and entry 255 the entry under the focus
  // or pointer.
  const std::string title_colour = issue.background ? Css(*issue.background->palette, 0) : "#000";
  const std::string selected = issue.background ? Css(*issue.background->palette, 255) : "#fcfcfc";
  // The colours depend on the issue and the menu, so they travel as custom properties on the
  // window and the style sheet stays the same for all issues. The entries take --bface, --blight
  // and --bdark as their own face and edges.
  std::string out = "<nav class=\"menu\" style=\"width:" + std::to_string(w) +
                    "px;height:" + std::to_string(h) + "px;--face:" + Css(face) +
                    ";--light:" + Css(light) + ";--dark:" + Css(button) +
                    ";--bface:" + Css(button) + ";--blight:" + Css(button_light) +
                    ";--bdark:" + Css(app::ColourStep(button_light, -30)) + ";--text:" + Css(face) +
                    ";--selected:" + selected + "\">\n<h1 style=\"width:" + std::to_string(w - 9) +
                    "px;color:" + title_colour + "\">" + MenuTextHtml(title_cp437) +
                    "</h1>\n<ol style=\"width:" + std::to_string(w - 10) + "px\">\n";
  // The reader opens a menu on its first entry: the first link takes the
  // focus, so Enter opens it and the arrows' part is Tab's.
  bool first = true;
  for (const auto& [text, href] : items_cp437) {
    // An entry without a link keeps its row, as the window's height counts every item.
    if (href.empty()) {
      out += "<li><span>" + MenuTextHtml(text) + "</span></li>\n";
      continue;
    }
    out += "<li><a href=\"" + href + "\"" + (first ? " autofocus" : "") + ">" + MenuTextHtml(text) +
           "</a></li>\n";
    // Cleared after a link, not after a row: when the first entry opens nothing, the focus goes to
    // the next one that does.
    first = false;
  }
  return out + "</ol>\n</nav>\n";
}

}  // namespace

// Indexes count from 0 and file names from 1: article 0 is a01.html.
std::string ArticleFileName(size_t article) { return "a" + Number2(article + 1) + ".html"; }
// The number is the entry's place in the main menu, not a count of sections, so gaps are normal:
// if just the second and fourth entries have sections, the files are s02.html and s04.html.
std::string SectionFileName(size_t entry) { return "s" + Number2(entry + 1) + ".html"; }
// Faces keep their number from 0, matching the family vzN and the class fN in the style sheet.
std::string FontFileName(size_t face) { return "vz" + std::to_string(face) + ".ttf"; }

std::string StyleSheet() {
  std::string css;
  for (size_t f = 0; f < app::FontCount; ++f) {
    css += "@font-face{font-family:vz" + std::to_string(f) + ";src:url(" + FontFileName(f) +
           ") format(\"truetype\")}\n.f" + std::to_string(f) + "{font-family:vz" +
           std::to_string(f) + "}\n";
  }
  // ArticleLineHtml caps colours at 15 and the body text uses entry 15, so the table needs at
  // least 16 entries.
  const auto& colours = app::TextColours();
  for (size_t k = 0; k < colours.size(); ++k) {
    css += ".k" + std::to_string(k) + "{color:" + Css(colours[k]) + "}\n.b" + std::to_string(k) +
           "::after{border-color:" + Css(colours[k]) + "}\n";
  }
  const app::Colour light = app::ColourStep(kPageFace, 10);
  const app::Colour dark = app::ColourStep(light, -20);
  // The order of rules matters: the phone block repeats selectors set above it, and between equal
  // selectors the later rule wins. A page window of 486 pixels plus 8 of padding on each side
  // needs 502, hence the zoom steps at 1004 and 1506 and the phone layout from 501 down.
  css += R"(html,body{margin:0;background:#000;color:)" + Css(colours[15]) + R"(}
body{padding:8px;font:16px/16px vz0,monospace;display:flex;flex-direction:column;
align-items:center;min-height:100vh;box-sizing:border-box}
/* An even width and height, so that the middle falls on a whole pixel. */
body{width:round(down,100%,2px);min-height:round(down,100vh,2px)}
body.menus{padding:0;justify-content:center}
main{display:flex;flex-direction:column;align-items:center;justify-content:center;flex:1}
/* Whole steps of the reader's pixels, as many as the window holds. */
@media (min-width:1280px) and (min-height:960px){.screen{zoom:2}}
@media (min-width:1920px) and (min-height:1440px){.screen{zoom:3}}
@media (min-width:1004px) and (min-height:1008px){.nav,.page{zoom:2}}
@media (min-width:1506px) and (min-height:1512px){.nav,.page{zoom:3}}
/* The reader's raised outlines: two pixels of light edge at the top and
   left, two of dark at the bottom and right, meeting in steps, not
   diagonals. */
.menu,.menu a,.menu span,.page{background:
linear-gradient(var(--dark),var(--dark)) left 0 bottom 0/100% 1px no-repeat,
linear-gradient(var(--dark),var(--dark)) right 0 bottom 1px/calc(100% - 1px) 1px no-repeat,
linear-gradient(var(--dark),var(--dark)) right 0 top 0/1px 100% no-repeat,
linear-gradient(var(--dark),var(--dark)) right 1px bottom 0/1px calc(100% - 1px) no-repeat,
linear-gradient(var(--light),var(--light)) left 0 top 0/100% 2px no-repeat,
linear-gradient(var(--light),var(--light)) left 0 top 0/2px 100% no-repeat,
var(--face)}
a{color:inherit}
.screen{position:relative;width:640px;height:480px;overflow:hidden;background:#000}
.screen>img{position:absolute;image-rendering:pixelated}
.menu{position:absolute;left:0;top:0}
.menu h1{position:absolute;left:5px;top:5px;height:16px;box-sizing:border-box;margin:0;
border:1px solid #000;padding:0 0 0 4px;font:16px/16px vz0;white-space:pre}
.menu ol{position:absolute;left:5px;top:25px;margin:0;padding:0;list-style:none}
.menu li{height:21px}
.menu a,.menu span{--face:var(--bface);--light:var(--blight);--dark:var(--bdark);display:block;
height:19px;padding:2px 0 0 5px;box-sizing:border-box;color:var(--text);text-decoration:none;
white-space:pre;font:16px/16px vz0;overflow:hidden}
.menu a:hover,.menu a:focus{--light:var(--bdark);--dark:var(--blight);color:var(--selected);
outline:none}
.nav{margin:0 0 8px;white-space:pre;width:486px}
.nav h1{display:inline;font:inherit;margin:0}
.nav a{margin-right:16px}
.page{position:relative;width:486px;height:480px;margin:0 0 8px;flex:none;--face:)" +
         Css(kPageFace) + ";--light:" + Css(light) + ";--dark:" + Css(dark) + R"(}
.page:last-child{margin-bottom:0}
.page::before{content:"";position:absolute;left:4px;top:4px;right:4px;bottom:4px;border:1px solid #000}
.text{position:absolute;left:5px;top:5px;width:477px;height:470px;box-sizing:border-box;
padding:2px 0 0 2px;overflow:hidden}
.l{height:16px;font-size:16px;line-height:16px;white-space:pre;text-shadow:1px 1px 0 #000;
font-kerning:none;font-variant-ligatures:none}
/* A phone's width: the article's lines wrap in one column, in the reader's
   faces at their size; justification and the page windows' height go. */
@media (max-width:501px){
body{padding:4px}
main{justify-content:flex-start}
.nav{width:auto;white-space:normal}
.page{width:auto;height:auto;max-width:100%}
.text{position:static;width:auto;height:auto;padding:7px}
.l{height:auto;min-height:16px;white-space:pre-wrap;overflow-wrap:anywhere}
.l span{word-spacing:normal!important}
}
.fr{position:relative}
.fr::after{content:"";position:absolute;left:-4px;right:-2px;top:-2px;bottom:-1px;border:2px solid}
)";
  return css;
}

std::string IndexPage(const SiteIssue& issue) {
  std::vector<std::pair<std::string, std::string>> items;
  for (size_t k = 0; k < issue.main.size(); ++k) {
    const SiteEntry& entry = issue.main[k];
    std::string href;
    if (entry.opens) {
      // A section takes precedence over an article. With neither, the link stays empty and the
      // entry is plain text.
      if (!entry.section.empty()) {
        href = SectionFileName(k);
      } else if (entry.article != NoArticle) {
        href = ArticleFileName(entry.article);
      }
    }
    items.emplace_back(entry.text, href);
  }
  return Head(issue, kMainTitle, "", true) + "<main>\n" +
         Screen(issue, MenuWindow(issue, kMainMenuFace, kMainTitle, items)) + "</main>\n" + kTail;
}

// `entry` must be a valid index into issue.main; it is not checked.
std::string SectionPage(const SiteIssue& issue, size_t entry) {
  const SiteEntry& owner = issue.main[entry];
  std::vector<std::pair<std::string, std::string>> items;
  for (const SiteEntry& article : owner.section) {
    items.emplace_back(article.text,
                       article.article == NoArticle ? "" : ArticleFileName(article.article));
  }
  // Comes last and has a link in any case, so it takes the focus when none of the section's
  // articles can be opened.
  items.emplace_back(kReturnEntry, "index.html");
  const std::string title = EscapeHtml(platform::Cp437ToUtf8(owner.text));
  return Head(issue, title, "<link rel=\"index\" href=\"index.html\">\n", true) + "<main>\n" +
         Screen(issue, MenuWindow(issue, kSectionFace, owner.text, items)) + "</main>\n" + kTail;
}

// `article` must be a valid index into issue.articles. Previous and next follow that list, so they
// run on from one section into the next.
std::string ArticlePage(const SiteIssue& issue, size_t article) {
  const SiteArticle& a = issue.articles[article];
  const std::string title = EscapeHtml(platform::Cp437ToUtf8(a.title));
  std::string links = "<link rel=\"index\" href=\"index.html\">\n";
  std::string nav = "<nav class=\"nav k15\">";
  if (article > 0) {
    const std::string prev = ArticleFileName(article - 1);
    links += "<link rel=\"prev\" href=\"" + prev + "\">\n";
    nav +=
        "<a href=\"" + prev + "\" rel=\"prev\" accesskey=\"p\">" + issue.words->previous + "</a>";
  }
  nav += "<a href=\"index.html\" rel=\"index\" accesskey=\"i\">" + std::string(issue.words->index) +
         "</a>";
  // Adding to the index avoids subtracting from a size; the first and last articles simply lack
  // one link.
  if (article + 1 < issue.articles.size()) {
    const std::string next = ArticleFileName(article + 1);
    links += "<link rel=\"next\" href=\"" + next + "\">\n";
    nav += "<a href=\"" + next + "\" rel=\"next\" accesskey=\"n\">" + issue.words->next + "</a>";
  }
  nav += "<h1 class=\"k14\">" + title + "</h1></nav>\n";

  std::string out = Head(issue, title, links) + nav + "<main>\n<article>\n";
  // Declared outside both loops because a colour or face change holds for later lines, across page
  // windows too. Each line must therefore be converted exactly once and in order.
  HtmlLineState state;  // face 1, white: as the reader opens an article
  // Rounds up: one line more than PageLines makes two page windows. An article without lines still
  // gets one, empty.
  const size_t pages = std::max<size_t>(1, (a.lines.size() + PageLines - 1) / PageLines);
  for (size_t p = 0; p < pages; ++p) {
    out += "<section class=\"page\" id=\"p" + std::to_string(p + 1) + "\"><div class=\"text\">\n";
    const size_t end = std::min(a.lines.size(), (p + 1) * PageLines);
    for (size_t i = p * PageLines; i < end; ++i) {
      // Line ids count through the whole article, not from the top of each page window.
      out += "<div class=\"l\" id=\"l" + std::to_string(i + 1) + "\">" +
             ArticleLineHtml(a.lines[i], state) + "</div>\n";
    }
    out += "</div></section>\n";
  }
  // The key script goes on article pages alone, as menus have no page windows to step through. At
  // the first or last window it returns before preventDefault, leaving the key to the browser.
  return out + "</article>\n</main>\n" + kPageKeys + kTail;
}

}  // namespace vzmake
