#include "tools/vzmake/html/html_line.h"

#include <algorithm>
#include <vector>

#include "app/line_decoder.h"
#include "platform/dos/cp437.h"

namespace vzmake {
namespace {

constexpr uint8_t kWhite = 15;
constexpr uint8_t kNoBreakSpace = 255;

uint8_t Shown(uint8_t colour) { return colour <= kWhite ? colour : kWhite; }

// What a character needs of its run's word-spacing: a justified space the
// line's amount, an unjustified space or blank cell none; a glyph does not
// care. The no-break space counts as a space to the browser, so it needs
// none too.
enum class Spacing : uint8_t { Any, None, Justified };

struct Item {
  char32_t code = 0;
  uint8_t colour = 0;
  uint8_t font = 0;
  Spacing spacing = Spacing::Any;
};

struct Frame {
  size_t first = 0;  // item index of the first character inside
  size_t end = 0;    // one past the last
  uint8_t colour = 0;
};

// Collects what the decoder reads; the HTML is written once the line is
// known, since a span that is not closed in its line is drawn unframed.
class HtmlSink {
 public:
  HtmlSink(uint8_t colour, const uint8_t& font) : colour_(colour), font_(font) {}

  void Glyph(uint16_t, uint8_t b, uint8_t font) {
    const Spacing spacing = b == kNoBreakSpace ? Spacing::None : Spacing::Any;
    items_.push_back({platform::Cp437ToUnicode(b), colour_, font, spacing});
    last_shown_ = items_.size();
  }
  void Cell(uint16_t, uint8_t, bool justified, bool blank) {
    if (!blank) return;
    items_.push_back({U' ', colour_, font_, justified ? Spacing::Justified : Spacing::None});
  }
  void Colour(uint8_t colour) { colour_ = colour; }
  void FrameOpen(uint16_t) { open_ = items_.size(); }
  void FrameClose(int32_t, uint16_t, uint8_t colour) {
    frames_.push_back({open_, items_.size(), colour});
    last_shown_ = items_.size();
  }
  void NoJustify() {}

  std::string Html(uint16_t amount) const;

 private:
  uint8_t colour_;
  const uint8_t& font_;  // the decoder's face
  std::vector<Item> items_;
  std::vector<Frame> frames_;
  size_t open_ = 0;        // where the open span starts
  size_t last_shown_ = 0;  // items after this are trailing blanks
};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void AppendEscaped(std::string& out, char32_t c) {
  switch (c) {
    case U'&':
      out += "&amp;";
      break;
    case U'<':
      out += "&lt;";
      break;
    case U'>':
      out += "&gt;";
      break;
    case U'"':
      out += "&quot;";
      break;
    case U'\'':
      out += "&#39;";
      break;
    default:
      AppendUtf8(out, c);
  }
}

std::string HtmlSink::Html(uint16_t amount) const {
  // Without an amount a justified space is a plain one.
  const auto need = [amount](const Item& item) {
    return item.spacing == Spacing::Justified && amount == 0 ? Spacing::None : item.spacing;
  };
  std::string out;
  size_t frame = 0;
  size_t i = 0;
  const size_t end = last_shown_;
  for (;;) {
    // A span closed right after it opened still shows its outlines.
    while (frame < frames_.size() && frames_[frame].first == i && frames_[frame].end == i) {
      out += "<span class=\"fr b" + std::to_string(Shown(frames_[frame].colour)) + "\"></span>";
      ++frame;
    }
    if (i >= end) break;
    if (frame < frames_.size() && frames_[frame].first == i) {
      out += "<span class=\"fr b" + std::to_string(Shown(frames_[frame].colour)) + "\">";
    }
    // One run: same colour and face (spaces take any face: every face's
    // space is a blank cell), a word-spacing every character accepts, and
    // no frame edge inside.
    const size_t stop = frame < frames_.size()
                            ? (frames_[frame].first > i ? frames_[frame].first : frames_[frame].end)
                            : end;
    const Item& first = items_[i];
    uint8_t font = first.code == U' ' ? 0xFF : first.font;
    Spacing spacing = need(first);
    size_t j = i + 1;
    for (; j < std::min(stop, end); ++j) {
      const Item& next = items_[j];
      if (Shown(next.colour) != Shown(first.colour)) break;
      if (next.code != U' ') {
        if (font != 0xFF && next.font != font) break;
        font = next.font;
      }
      if (need(next) != Spacing::Any) {
        if (spacing != Spacing::Any && need(next) != spacing) break;
        spacing = need(next);
      }
    }
    out += "<span class=\"k" + std::to_string(Shown(first.colour)) + " f" +
           std::to_string(font == 0xFF ? first.font : font) + "\"";
    if (spacing == Spacing::Justified && amount != 0) {
      out += " style=\"word-spacing:" + std::to_string(amount) + "px\"";
    }
    out += ">";
    for (size_t k = i; k < j; ++k) AppendEscaped(out, items_[k].code);
    out += "</span>";
    i = j;
    if (frame < frames_.size() && frames_[frame].first < i && frames_[frame].end == i) {
      out += "</span>";
      ++frame;
    }
  }
  return out;
}

}  // namespace

std::string ArticleLineHtml(std::string_view line, HtmlLineState& state) {
  HtmlSink sink(state.colour, state.font);
  app::DecodeTextLine(line, 0, 0, state.colour, state.font, sink);
  return sink.Html(app::JustificationAmount(app::TrimRight(line)));
}

std::string MenuTextHtml(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b == app::LineColourCode && i + 1 < text.size()) {
      ++i;  // a colour change: the index shows the entry in one colour
    } else if (b <= 32) {
      out.push_back(' ');
    } else {
      AppendEscaped(out, platform::Cp437ToUnicode(b));
    }
  }
  return out;
}

std::string EscapeHtml(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

}  // namespace vzmake
