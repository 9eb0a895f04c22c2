/*
 * Turns an article's UTF-8 source into stored byte lines, one for each source line. EncodeArticle
 * splits the text and gives each line a fresh LineEncoder, which gathers the bytes in `out` and
 * clears `ok` at its first refusal. A refused line stores nothing, but the loop goes on to the
 * next, so one run can report several bad lines. A line that encodes is passed through CheckLine
 * and then appended with its 0 terminator.
 */
#include "tools/vzmake/build/article_markup.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "tools/vzmake/build/markup_escape.h"
#include "tools/vzmake/build/source_text.h"
#include "tools/vzmake/check/line_rules.h"

namespace vzmake {
namespace {

struct LineEncoder {
  const std::string& file;
  uint32_t number;
  Findings& findings;
  std::vector<uint8_t> out;
  size_t zero_parameter_at = SIZE_MAX;  // where a code with parameter 0 was stored
  bool ok = true;

  void Refuse(std::string why) {
    findings.Add(Severity::Error, file, std::move(why)).line = number;
    ok = false;
  }

  // The code in line[i] == '{' up to its '}'; i moves past it.
  void Code(const std::string& line, size_t& i) {
    // `i` has to move past the code on each path, because the caller's loop has no increment of
    // its own. For "{c 12}" at i = 0, `close` is 5, `code` becomes "c 12" and i ends at 6.
    const size_t close = line.find('}', i);
    if (close == std::string::npos) {
      Refuse("\"{\" at column " + std::to_string(i + 1) +
             " opens no code (write {{ for the character itself)");
      i = line.size();
      return;
    }
    const std::string code = line.substr(i + 1, close - i - 1);
    i = close + 1;
    if (code == "n") {
      out.push_back(LineNoJustifyCode);
      return;
    }
    if (IsRawEscape(code)) {
      std::vector<uint8_t> bytes;
      std::string why;
      if (!ParseRawEscape(code, bytes, why)) {
        Refuse(why);
      } else if (std::find(bytes.begin(), bytes.end(), 0) != bytes.end()) {
        // The zero byte is looked for after parsing, so it is found however many bytes the escape
        // holds. Nothing of the escape is stored in that case.
        Refuse("byte 00 in {" + code + "} would end the line there; a line ends at its line end");
      } else {
        out.insert(out.end(), bytes.begin(), bytes.end());
      }
      return;
    }
    const char kind = code.empty() ? 0 : code[0];
    const uint8_t byte = kind == 'c'   ? LineColourCode
                         : kind == 'f' ? LineFontCode
                         : kind == 'b' ? LineFrameCode
                                       : 0;
    int value = -1;
    const char* first = code.data() + 1;
    const char* last = code.data() + code.size();
    while (first < last && *first == ' ') ++first;
    // from_chars skips no blanks, hence the loop before it. It does accept a minus sign, so "{c
    // -1}" parses and is refused by the range check below, while "{c 1x}" stops short of `last`
    // and is refused as unknown.
    const auto parsed = std::from_chars(first, last, value);
    if (byte == 0 || code.size() < 2 || code[1] != ' ' || parsed.ec != std::errc() ||
        parsed.ptr != last) {
      Refuse("unknown code {" + code + "}: use {c N}, {f N}, {b N}, {n} or {x HH}");
      return;
    }
    const int top = byte == LineFontCode ? MaxFont : MaxColour;
    const char* what = byte == LineColourCode ? "colour"
                       : byte == LineFontCode ? "font"
                                              : "framed span colour";
    if (value < 0 || value > top) {
      Refuse(std::string(what) + " " + std::to_string(value) + " in {" + code +
             "}: the reader has 0 to " + std::to_string(top));
      return;
    }
    // "{c 12}" stores the colour code and then 12. "{c 0}" stores the colour code alone, and the 0
    // that EncodeArticle appends after the line serves as its parameter.
    out.push_back(byte);
    if (value == 0) {
      // The terminator stands in for it; anything after would start a new line.
      zero_parameter_at = out.size();
    } else {
      out.push_back(static_cast<uint8_t>(value));
    }
  }
};

}  // namespace

bool EncodeArticle(const std::string& source, const std::string& file, Findings& findings,
                   std::vector<uint8_t>& stored) {
  std::vector<std::string> lines;
  size_t bad_line = 0;
  if (!SplitUtf8Lines(source, lines, bad_line)) {
    findings.Add(Severity::Error, file, "not UTF-8 text").line = static_cast<uint32_t>(bad_line);
    return false;
  }
  bool ok = true;
  // Cleared only after the split, so text that is not UTF-8 leaves the caller's vector untouched.
  stored.clear();
  // A paragraph's last line (before a blank line or the end) of 45 bytes or more
  // is spread to the margin like the others; the author may not mean it.
  std::optional<uint32_t> stretched_line;
  const auto paragraph_ends = [&] {
    if (stretched_line) {
      findings
          .Add(Severity::Warning, file,
               "the last line of a paragraph, 45 bytes or more, is stretched to the right "
               "margin; {n} at its start leaves it unjustified")
          .line = *stretched_line;
    }
  };
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    // The order matters: `stretched_line` still describes the line before this one, so it is
    // reported before the reset. The reset also keeps a second blank line from repeating the
    // warning. Only spaces count as blank here.
    if (line.find_first_not_of(" ") == std::string::npos) paragraph_ends();
    stretched_line.reset();
    LineEncoder encoder{file, static_cast<uint32_t>(n + 1), findings, {}};
    for (size_t i = 0; i < line.size() && encoder.ok;) {
      // Tested at the top of the loop, so it is reached only when something follows the code: "{c
      // 0}" passes as the end of a line, "{c 0}a" is refused.
      if (encoder.zero_parameter_at != SIZE_MAX) {
        encoder.Refuse(
            "a code with parameter 0 must be the last code of its line: "
            "its 0 would end the line there");
        break;
      }
      if (line[i] == '{') {
        // The doubled brace is tested before Code() sees it, since Code() would take the second
        // "{" as part of a code's name.
        if (i + 1 < line.size() && line[i + 1] == '{') {
          encoder.out.push_back('{');
          i += 2;
        } else {
          encoder.Code(line, i);
        }
        continue;
      }
      // Taken before NextCodePoint moves `i`. It counts bytes from 1, so a character after a
      // two-byte one is reported two columns further on.
      const size_t column = i + 1;
      char32_t code = 0;
      NextCodePoint(line, i, code);
      uint8_t byte = 0;
      std::string why;
      // Only the first stored byte of a line matters here; further along, a no-break space goes
      // through TextByte like other characters.
      if (code == 0xA0 && encoder.out.empty()) {
        encoder.Refuse("a no-break space at the start of a line is byte 255, the article's end");
      } else if (!TextByte(code, byte, why)) {
        encoder.Refuse(why + " (column " + std::to_string(column) + ")");
      } else {
        encoder.out.push_back(byte);
      }
    }
    if (!encoder.ok) {
      ok = false;
      continue;
    }
    // The check sees the line without its terminator. A warning leaves `ok` alone. An error clears
    // it, yet the bytes are still appended, so a caller must go by the return value and not by
    // whether `stored` has content.
    for (const LineProblem& p : CheckLine(encoder.out, false)) {
      findings.Add(p.severity, file, p.reason).line = static_cast<uint32_t>(n + 1);
      ok = ok && p.severity != Severity::Error;
    }
    if (StretchedToTheMargin(encoder.out)) stretched_line = static_cast<uint32_t>(n + 1);
    stored.insert(stored.end(), encoder.out.begin(), encoder.out.end());
    stored.push_back(0);
  }
  // The last paragraph may have no blank line after it, so its pending warning is added here.
  paragraph_ends();
  stored.push_back(ArticleEndMarker);
  stored.push_back(0);
  return ok;
}

}  // namespace vzmake
