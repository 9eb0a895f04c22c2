/*
 * Turns stored bytes into markup, one article line or one menu field at a time. Both functions
 * walk their input byte by byte and hand each byte to a writer, either as finished text or as a
 * raw byte. Raw bytes wait in the writer until text follows or the result is fetched, so
 * neighbours end up in one escape: 01 and 02 become "{x 01 02}".
 */
#include "tools/vzmake/extract/extract_markup.h"

#include <cstdio>
#include <vector>

#include "platform/dos/cp437.h"
#include "tools/vzmake/build/source_text.h"
#include "tools/vzmake/check/line_rules.h"

namespace vzmake {
namespace {

// The UTF-8 form of a byte the builder stores back as that byte, or "". The
// no-break space (255) is escaped: in the text it would pass for a blank.
std::string TextForm(uint8_t byte) {
  const char32_t code = platform::Cp437ToUnicode(byte);
  if (code == 0xA0) return "";
  uint8_t back = 0;
  std::string why;
  // The mapping must hold in both directions; a character that would come back as a different byte
  // is left to the escape.
  if (!TextByte(code, back, why) || back != byte) return "";
  return platform::Cp437ToUtf8(std::string(1, static_cast<char>(byte)));
}

// Collects raw bytes so that a run of them becomes one escape.
class Writer {
 public:
  void Raw(uint8_t byte) { raw_.push_back(byte); }
  void Text(const std::string& text) {
    Flush();
    out_ += text;
  }
  std::string Done() {
    Flush();
    return std::move(out_);
  }

 private:
  void Flush() {
    if (raw_.empty()) return;
    out_ += "{x";
    for (uint8_t b : raw_) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", b);
      out_ += hex;
    }
    out_ += "}";
    raw_.clear();
  }
  std::string out_;
  std::vector<uint8_t> raw_;
};

char CodeLetter(uint8_t code) {
  return code == LineColourCode ? 'c' : code == LineFrameCode ? 'b' : 'f';
}

}  // namespace

std::string LineMarkup(std::span<const uint8_t> line) {
  Writer w;
  for (size_t i = 0; i < line.size(); ++i) {
    const uint8_t b = line[i];
    if (b == LineColourCode || b == LineFrameCode || b == LineFontCode) {
      const int top = b == LineFontCode ? MaxFont : MaxColour;
      if (i + 1 == line.size()) {
        // Its parameter is the terminator: the builder's parameter 0.
        w.Text(std::string("{") + CodeLetter(b) + " 0}");
      } else if (line[i + 1] >= 1 && line[i + 1] <= top) {
        w.Text(std::string("{") + CodeLetter(b) + " " + std::to_string(line[i + 1]) + "}");
        ++i;
      } else {
        // A code with a parameter out of range is kept raw together with that parameter. Consuming
        // both here keeps the parameter from being read as a code or as text on the next turn.
        w.Raw(b);
        w.Raw(line[++i]);
      }
      continue;
    }
    if (b == LineNoJustifyCode) {
      w.Text("{n}");
      continue;
    }
    if (b == '{') {
      w.Text("{{");
      continue;
    }
    const std::string text = b >= 32 ? TextForm(b) : "";
    if (text.empty()) {
      w.Raw(b);
    } else {
      w.Text(text);
    }
  }
  return w.Done();
}

std::string EscapedMenuText(std::string_view cp437) {
  const size_t first = cp437.find_first_not_of(' ');
  const size_t last = cp437.find_last_not_of(' ');
  Writer w;
  for (size_t i = 0; i < cp437.size(); ++i) {
    const auto b = static_cast<uint8_t>(cp437[i]);
    // In a field of blanks alone both searches give npos, and the first test makes every blank an
    // edge. Otherwise only outer blanks are escaped: " a b " becomes "{x 20}a b{x 20}".
    const bool edge = first == std::string_view::npos || i < first || i > last;
    const std::string text = b > 32 ? TextForm(b) : b == 32 && !edge ? " " : "";
    if (b == '{') {
      w.Text("{{");
    } else if (text.empty() || b == '#' || b == '=' || b == '@') {
      w.Raw(b);
    } else {
      w.Text(text);
    }
  }
  return w.Done();
}

}  // namespace vzmake
