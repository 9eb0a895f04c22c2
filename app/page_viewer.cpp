/*
 * Pages through one article: Run draws lines until the window is full or the article ends, shows
 * the options menu and acts on the answer. Text is drawn while its palette entries equal the
 * background, then faded in, so the order draw, fade in, menu, fade out, clear matters. The pages
 * file position, the text colour and the current font form the reading state; each page start is
 * recorded with all three so that going back can restore them. Choices pass from PageOptions to
 * Run as an After value, and each way out goes through Close.
 */
#include "app/page_viewer.h"

#include <string>

#include "app/article_export.h"
#include "app/article_lines.h"
#include "app/error_report.h"
#include "app/graphics_setup.h"
#include "app/menu.h"
#include "app/reader_graphics.h"
#include "app/reader_pointer.h"
#include "app/reader_state.h"
#include "app/text_render.h"
#include "gfx/dac_palette.h"
#include "gfx/memory_palette.h"
#include "gfx/screen.h"
#include "platform/shown_text.h"

namespace app {
namespace {

constexpr uint16_t kPictureX = 90;
constexpr uint16_t kPictureY = 30;
constexpr uint16_t kScreenFadeSteps = 30;
constexpr uint16_t kTextFadeSteps = 7;
constexpr uint16_t kLinePitch = 16;
// With the default TextPaletteBase of 227 these are entries 227 to 242, ending just below the
// default ButtonColour, 243.
constexpr int kTextEntries = 16;

enum Option : uint8_t { NextPage = 1, PreviousPage = 2, Export = 3, Print = 4, Leave = 5 };

const MenuItems& OptionItems() {
  static const MenuItems items = [] {
    MenuItems list;
    const char* texts[] = {"Pag. Seguinte", "Pag. Anterior", "Exporta ASCII", "Imprimir",
                           "Menu Anterior"};
    // The item at index i belongs to Option i + 1, so the order of the texts must match the enum.
    for (size_t i = 0; i < 5; ++i) list[i] = texts[i];
    return list;
  }();
  return items;
}

class ArticleView {
 public:
  ArticleView(int32_t offset, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, Colour background,
              uint8_t text_colour)
      : offset_(offset),
        x1_(x1),
        y1_(y1),
        x2_(x2),
        y2_(y2),
        background_(background),
        colour_(text_colour) {}

  void Run();

 private:
  enum class After : uint8_t { Next, Back, Close, ExportFailed };

  uint8_t TextBase() const { return Reader().TextPaletteBase; }
  void Open();
  void Close();
  void FadeTextIn();
  void FadeTextOutAndClear();
  void GoBack();
  void Record(size_t page, int32_t offset);
  After PageOptions(bool at_end);
  void ShowExportFailure(uint16_t code);
  void CloseAfterExportFailure();

  int32_t offset_;
  uint16_t x1_, y1_, x2_, y2_;
  Colour background_;
  uint8_t colour_;
  PageHistory history_;
  // Counted from 1. After going back, history_ still holds the later pages, so its size does not
  // tell which page is shown.
  size_t shown_ = 1;
  uint16_t export_error_ = 0;
};

// Overwrites the record when a page is reached again. The colour and font stored are those in
// force at the call, so both must be set beforehand.
void ArticleView::Record(size_t page, int32_t offset) {
  if (history_.size() < page) history_.resize(page);
  history_[page - 1] = {offset, colour_, Reader().CurrentFont};
}

void ArticleView::Open() {
  ReaderGraphics& g = Graphics();
  Reader().CurrentFont = 1;
  SetPageShortcuts(true);
  Reader().PagesFile.Seek(static_cast<uint32_t>(offset_));
  Record(1, offset_);
  shown_ = 1;
  // Memory keeps the colours while the fade blackens the hardware; they are copied back once the
  // screen is cleared.
  g.Hardware->CopyTo(*g.Memory, 0, 0, 255);
  g.Hardware->FadeToBlack(0, 255, kScreenFadeSteps);
  g.Screen->Clear(0);
  g.Memory->CopyTo(*g.Hardware, 0, 0, 255);
  // Text drawn in these entries stays invisible until the page fades in.
  for (int i = 0; i < kTextEntries; ++i) {
    // Only the hardware entries change. Memory keeps the real text colours, which FadeTextIn uses
    // as its target.
    g.Hardware->SetColor(static_cast<uint8_t>(TextBase() + i), background_.r, background_.g,
                         background_.b);
  }
  HideMouse();
  DrawPageFrame(*g.Screen, x1_, y1_, x2_, y2_, background_);
}

void ArticleView::Close() {
  platform::ClearShownText();
  ReaderGraphics& g = Graphics();
  g.Hardware->CopyTo(*g.Memory, 0, 0, 255);
  g.Hardware->FadeToBlack(0, 255, kScreenFadeSteps);
  g.Screen->Clear(0);
  g.Screen->LoadPcx(kPictureX, kPictureY, "vbzine.inf", g.Memory.get(), nullptr);
  CheckGraphicsError();
  g.Memory->FadeTo(*g.Hardware, 0, 0, 255, kScreenFadeSteps);
  SetTextPalette(*g.Hardware, TextBase());
}

void ArticleView::FadeTextIn() {
  ReaderGraphics& g = Graphics();
  const uint8_t base = TextBase();
  g.Memory->FadeTo(*g.Hardware, base, base, static_cast<uint8_t>(base + 15), kTextFadeSteps);
}

// Memory briefly holds the background colour as the fade target, then gets the text palette back
// for the next FadeTextIn. The hardware entries stay at the background colour, so the next page is
// again drawn unseen.
void ArticleView::FadeTextOutAndClear() {
  platform::ClearShownText();
  ReaderGraphics& g = Graphics();
  const uint8_t base = TextBase();
  for (int i = 0; i < kTextEntries; ++i) {
    g.Memory->SetColor(static_cast<uint8_t>(base + i), background_.r, background_.g, background_.b);
  }
  g.Memory->FadeTo(*g.Hardware, base, base, static_cast<uint8_t>(base + 15), kTextFadeSteps);
  SetTextPalette(*g.Memory, base);
  // Inset by 5 pixels on each side, so the frame's edges survive the clearing.
  g.Screen->Bar(static_cast<uint16_t>(x1_ + 5), static_cast<uint16_t>(y1_ + 5),
                static_cast<uint16_t>(x2_ - 5), static_cast<uint16_t>(y2_ - 5),
                Reader().PageFrameColour);
}

// On page 1 the number stays and the same page is read again. From page 3, shown_ becomes 2 and
// history_[1] supplies the state.
void ArticleView::GoBack() {
  if (shown_ > 1) --shown_;
  const PageRecord& page = history_[shown_ - 1];
  Reader().PagesFile.Seek(static_cast<uint32_t>(page.Offset));
  colour_ = page.TextColour;
  Reader().CurrentFont = page.Font;
}

ArticleView::After ArticleView::PageOptions(bool at_end) {
  for (;;) {
    const uint8_t choice = MenuWithSongKeys("OPCOES", 500, 0, Colour{20, 20, 20}, 5, OptionItems());
    HideMouse();
    switch (choice) {
      case NextPage:
        if (!at_end) return After::Next;
        break;
      case PreviousPage:
        // A one-page article has nothing to go back to, so this choice leaves it. On a full first
        // page Back is returned instead, and GoBack redraws page 1.
        if (at_end && shown_ == 1) return After::Close;
        return After::Back;
      // Export and printing work on the last page too (where the original
      // end options ignored them, so a one-page article could never be
      // exported or printed); the options menu is then shown again.
      case Export:
        if (const uint16_t error = ExportArticle(offset_); error != 0) {
          export_error_ = error;
          return After::ExportFailed;
        }
        break;
      case Print:
        PrintArticle(offset_);
        break;
      case Leave:
        return After::Close;
      default:
        break;  // Esc shows the menu again
    }
  }
}

// The article closes as usual, then the failure is shown.
void ArticleView::CloseAfterExportFailure() {
  Close();
  ShowExportFailure(export_error_);
}

void ArticleView::ShowExportFailure(uint16_t code) {
  MenuItems items;
  items[0] = "velozine.exp: " + IoErrorText(code);
  Menu("ERRO AO EXPORTAR", 120, 200, Colour{40, 10, 10}, 1, items);
}

void ArticleView::Run() {
  Open();
  platform::File& pages = Reader().PagesFile;
  gfx::Screen& screen = *Graphics().Screen;
  const auto limit = static_cast<uint16_t>(y2_ - 20);
  for (;;) {
    uint16_t y = static_cast<uint16_t>(y1_ + 7);
    bool back = false;
    uint8_t b = ReadPageByte(pages);
    while (b != ArticleEnd) {
      const std::string line = ReadArticleLine(pages, b);
      if (y < limit) {
        DrawTextLine(screen, static_cast<uint16_t>(x1_ + 7), y, static_cast<uint16_t>(x2_ - 5),
                     line, colour_, true);
      }
      y = static_cast<uint16_t>(y + kLinePitch);
      // For example, y1_ = 40 and y2_ = 440 give a limit of 420 and a first line at 47; the 24th
      // line is at 415, and the step to 431 ends the page.
      if (y > limit) {  // the page is full
        ShowMouse();
        FadeTextIn();
        // Must come before the next ReadPageByte: the file position is still at the following
        // page's first byte, and colour_ and the font are as the last line left them.
        Record(shown_ + 1, static_cast<int32_t>(pages.FilePos()));
        const After after = PageOptions(false);
        if (after == After::Close) {
          Close();
          return;
        }
        if (after == After::ExportFailed) {
          CloseAfterExportFailure();
          return;
        }
        FadeTextOutAndClear();
        if (after == After::Back) {
          GoBack();
          back = true;
          break;
        }
        ++shown_;
        y = static_cast<uint16_t>(y1_ + 7);
      }
      b = ReadPageByte(pages);
    }
    if (back) continue;  // draw the page gone back to
    ShowMouse();
    FadeTextIn();
    const After after = PageOptions(true);
    if (after == After::ExportFailed) {
      CloseAfterExportFailure();
      return;
    }
    // PageOptions(true) never returns Next, so what remains here is Close.
    if (after != After::Back) {
      Close();
      return;
    }
    // shown_ is at least 2 here, because PageOptions turns Back on a single page into Close.
    FadeTextOutAndClear();
    GoBack();
  }
}

}  // namespace

void ShowArticle(int32_t offset, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                 Colour background, uint8_t text_colour) {
  ArticleView(offset, x1, y1, x2, y2, background, text_colour).Run();
}

}  // namespace app
