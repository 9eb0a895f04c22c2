// vzmake html: stored article lines as HTML, through the reader's decoder.
#include "tools/vzmake/html/html_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vzmake::ArticleLineHtml;
using vzmake::HtmlLineState;

// A stored line: the bytes given and the 0 terminator.
std::string Stored(const std::string& bytes) { return bytes + std::string(1, '\0'); }

// The text goes in as it is, so callers pass it already escaped and in UTF-8. A spacing of 0
// leaves the style attribute out altogether.
std::string Span(const std::string& cls, const std::string& text, int spacing = 0) {
  std::string style = spacing ? " style=\"word-spacing:" + std::to_string(spacing) + "px\"" : "";
  return "<span class=\"" + cls + "\"" + style + ">" + text + "</span>";
}

// 46 visible bytes and 4 spaces: each justified space gets (59 - 46) * 8 / 4.
const std::string kLong = "aaaaaaaaaa aaaaaaaaaa aaaaaaaaaa aaaaaaaaaa aa";

// The html is compared as a whole string, so where one span ends and the next begins is part of
// what a case fixes.
struct LineCase {
  const char* what;
  std::string bytes;  // without the terminator
  std::string html;
};

TEST(HtmlLine, ArticleLinesInAFreshArticle) {
  // Literals are split after a code such as \x0c because a following B would be read as another
  // hex digit. kLong is 46 bytes with its spaces counted: 13 free cells of 8 pixels are 104, or 26
  // for each of 4 spaces. Word spacing holds for a whole span, so blanks that must not widen end
  // up in a span of their own. The code 5 case still expects 26, so the code byte takes no cell
  // and the spaces after it still count in the division.
  const std::vector<LineCase> cases = {
      {"plain text, white in face 1", "Hello", Span("k15 f1", "Hello")},
      {"markup characters are text", "<script>alert('x') & \"y\"</script>",
       Span("k15 f1", "&lt;script&gt;alert(&#39;x&#39;) &amp; &quot;y&quot;&lt;/script&gt;")},
      {"code page 437 becomes UTF-8", "caf\x82 \x9b 1\xfd", Span("k15 f1", "café ¢ 1²")},
      {"a colour code starts a run",
       "A\x03\x0c"
       "B",
       Span("k15 f1", "A") + Span("k12 f1", "B")},
      {"a face code starts a run",
       "A\x06\x04"
       "B",
       Span("k15 f1", "A") + Span("k15 f4", "B")},
      {"a face above 5 keeps the face",
       "A\x06\x09"
       "B",
       Span("k15 f1", "AB")},
      {"a colour above 15 shows in white", "\x03\x14X", Span("k15 f1", "X")},
      {"a framed span in the opening code's colour", "x \x04\x0ay\x04\x0c",
       Span("k15 f1", "x ") + "<span class=\"fr b10\">" + Span("k15 f1", "y") + "</span>"},
      {"a span closed at once still shows",
       "a\x04\x02\x04\x02"
       "b",
       Span("k15 f1", "a") + "<span class=\"fr b2\"></span>" + Span("k15 f1", "b")},
      {"a span left open in its line is not framed", "\x04\x0ay", Span("k15 f1", "y")},
      {"a byte that is no code is a blank cell",
       "a\x01"
       "b",
       Span("k15 f1", "a b")},
      {"trailing blanks and the terminator are not shown", "ab   ", Span("k15 f1", "ab")},
      {"a long line's spaces are justified", kLong, Span("k15 f1", kLong, 26)},
      {"leading blanks are not justified", "  " + kLong.substr(2),
       Span("k15 f1", "  " + kLong.substr(2, 8)) + Span("k15 f1", kLong.substr(10), 26)},
      {"no justification after a code 5", kLong.substr(0, 21) + "\x05" + kLong.substr(21),
       Span("k15 f1", kLong.substr(0, 21), 26) + Span("k15 f1", kLong.substr(21))},
      {"a no-break space never widens", kLong.substr(0, 5) + "\xff" + kLong.substr(6),
       Span("k15 f1", kLong.substr(0, 5) + "\u00a0" + kLong.substr(6, 4)) +
           Span("k15 f1", kLong.substr(10), 26)},
      {"a short line keeps its spaces", "a b c", Span("k15 f1", "a b c")},
  };
  for (const LineCase& c : cases) {
    // A new state for each case, since colour and face would otherwise leak from one case into the
    // next.
    HtmlLineState state;
    EXPECT_EQ(ArticleLineHtml(Stored(c.bytes), state), c.html) << c.what;
  }
}

// Carrying over shows only in a later line, so the last line's HTML is what gets compared.
struct CarryCase {
  const char* what;
  std::vector<std::string> lines;  // stored lines, terminators included
  std::string last_html;           // the HTML of the last line
};

TEST(HtmlLine, ColourAndFaceCarryAcrossLines) {
  // A code takes the byte after it as its value, even the terminator: in "A\x03" and its 0 the
  // colour becomes 0, and the next line comes out as k0. Colour and face are kept apart, so that
  // line stays in face 1.
  const std::vector<CarryCase> cases = {
      {"colour and face hold on the next line",
       {Stored("\x03\x0c\x06\x03red"), Stored("next")},
       Span("k12 f3", "next")},
      {"a face code taking the terminator switches to face 0 from the next line",
       {Stored("A\x06"), Stored("B")},
       Span("k15 f0", "B")},
      {"a colour code taking the terminator switches to black",
       {Stored("A\x03"), Stored("B")},
       Span("k0 f1", "B")},
      {"an empty line changes nothing",
       {Stored("\x03\x09"
               "a"),
        Stored(""), Stored("b")},
       Span("k9 f1", "b")},
  };
  for (const CarryCase& c : cases) {
    HtmlLineState state;
    std::string html;
    // The same state goes through all the lines in order; html is overwritten each time and ends
    // as that of the last one.
    for (const std::string& line : c.lines) html = ArticleLineHtml(line, state);
    EXPECT_EQ(html, c.last_html) << c.what;
  }
}

TEST(HtmlLine, MenuTextIsEscapedWithoutItsColourCodes) {
  // The colour code goes together with its value byte and opens no span, while byte 1 turns into a
  // blank as it does in an article.
  EXPECT_EQ(vzmake::MenuTextHtml("A&B \x03\x05<i>\x01x"), "A&amp;B &lt;i&gt; x");
  EXPECT_EQ(vzmake::EscapeHtml("\"it's\" <b>&</b>"),
            "&quot;it&#39;s&quot; &lt;b&gt;&amp;&lt;/b&gt;");
}

}  // namespace
