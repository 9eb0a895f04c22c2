#include "tools/vzmake/site/site_words.h"

#include <array>

#include "app/line_decoder.h"
#include "platform/dos/cp437.h"

namespace vzmake::site {
namespace {

// Collects the glyphs and blank cells the reader's decoder reads.
class PlainSink {
 public:
  void Glyph(uint16_t, uint8_t b, uint8_t) {
    text_.push_back(static_cast<char>(b));
    shown_ = text_.size();
  }
  void Cell(uint16_t, uint8_t, bool, bool blank) {
    if (blank) text_.push_back(' ');
  }
  void Colour(uint8_t) {}
  void FrameOpen(uint16_t) {}
  void FrameClose(int32_t, uint16_t, uint8_t) {}
  void NoJustify() {}

  std::string Take() {
    text_.resize(shown_);
    return std::move(text_);
  }

 private:
  std::string text_;
  size_t shown_ = 0;
};

// The folded letters of bytes 80h to FFh (empty: no letter). Folding strips
// the accents a decomposition splits off and lowers the case; letters with
// none to strip (æ, ß, the Greek ones, ª, º) stay letters of their own.
constexpr std::array<const char*, 0x80> kHighLetters = {
    // 80h: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "c", "u", "e", "a", "a", "a", "a", "c", "e", "e", "e", "i", "i", "i", "a", "a",
    // 90h: É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "e", "\xC3\xA6", "\xC3\xA6", "o", "o", "o", "u", "u", "y", "o", "u", "", "", "", "", "\xC6\x92",
    // A0h: á í ó ú ñ Ñ ª º, then symbols
    "a", "i", "o", "u", "n", "n", "\xC2\xAA", "\xC2\xBA", "", "", "", "", "", "", "", "",
    // B0h..DFh: box drawing and shades
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    // E0h: α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    "\xCE\xB1", "\xC3\x9F", "\xCE\xB3", "\xCF\x80", "\xCF\x83", "\xCF\x83", "\xC2\xB5", "\xCF\x84",
    "\xCF\x86", "\xCE\xB8", "\xCF\x89", "\xCE\xB4", "", "\xCF\x86", "\xCE\xB5", "",
    // F0h: symbols, and ⁿ (FCh), a letter
    "", "", "", "", "", "", "", "", "", "", "", "", "\xE2\x81\xBF", "", "", ""};

// Folded forms of every byte, built once.
struct FoldTables {
  std::array<std::string, 256> folded;
  FoldTables() {
    for (int b = '0'; b <= '9'; ++b) folded[b] = std::string(1, static_cast<char>(b));
    for (int b = 'a'; b <= 'z'; ++b) folded[b] = std::string(1, static_cast<char>(b));
    for (int b = 'A'; b <= 'Z'; ++b) folded[b] = std::string(1, static_cast<char>(b - 'A' + 'a'));
    for (int b = 0x80; b < 0x100; ++b) folded[b] = kHighLetters[b - 0x80];
  }
};

const FoldTables& Tables() {
  static const FoldTables tables;
  return tables;
}

}  // namespace

std::string PlainLine(std::string_view line) {
  PlainSink sink;
  uint8_t colour = 15, font = 1;
  app::DecodeTextLine(line, 0, 0, colour, font, sink);
  return sink.Take();
}

bool IsWordByte(uint8_t byte) { return !Tables().folded[byte].empty(); }

std::string_view FoldByte(uint8_t byte) { return Tables().folded[byte]; }

std::vector<Word> Words(std::string_view cp437) {
  std::vector<Word> words;
  size_t i = 0;
  while (i < cp437.size()) {
    if (!IsWordByte(static_cast<uint8_t>(cp437[i]))) {
      ++i;
      continue;
    }
    Word word;
    word.begin = i;
    for (; i < cp437.size() && IsWordByte(static_cast<uint8_t>(cp437[i])); ++i) {
      word.folded += FoldByte(static_cast<uint8_t>(cp437[i]));
    }
    word.end = i;
    words.push_back(std::move(word));
  }
  return words;
}

std::vector<std::pair<std::string, std::string>> FoldTable() {
  std::vector<std::pair<std::string, std::string>> table;
  for (int b = 0; b < 256; ++b) {
    if (!IsWordByte(static_cast<uint8_t>(b))) continue;
    const char c = static_cast<char>(b);
    table.emplace_back(platform::Cp437ToUtf8(std::string_view(&c, 1)),
                       std::string(FoldByte(static_cast<uint8_t>(b))));
  }
  return table;
}

}  // namespace vzmake::site

namespace vzmake::site {

std::string MenuText(std::string_view cp437) {
  std::string plain;
  for (size_t i = 0; i < cp437.size(); ++i) {
    const auto b = static_cast<uint8_t>(cp437[i]);
    if (b == app::LineColourCode && i + 1 < cp437.size()) {
      ++i;
    } else {
      plain.push_back(b <= 32 ? ' ' : static_cast<char>(b));
    }
  }
  const size_t first = plain.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  plain = plain.substr(first, plain.find_last_not_of(' ') - first + 1);
  return platform::Cp437ToUtf8(plain);
}

}  // namespace vzmake::site
