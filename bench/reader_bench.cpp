// The reader's menus and pages on the headless machine in the virtual clock
// (palette fades and DAC writes wait for the emulated retrace by polling,
// as they do on the card, so their polls are part of the figures):
// - a menu window opened and closed (5 entries, the longest 30 characters:
//   260 x 135), against its peer, the three copies any such window needs
//   (save the screen, show the window, put the screen back);
// - an article of 10 full pages read through with PgDn and left, against the
//   same article opened and left at once: the difference over 9 is one page
//   turn with its two 7-step text fades and the options menu.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/menu_window.h"
#include "app/page_viewer.h"
#include "app/reader_graphics.h"
#include "app/reader_state.h"
#include "gfx/dac_palette.h"
#include "gfx/graph_error.h"
#include "gfx/memory_palette.h"
#include "gfx/new_image.h"
#include "gfx/pcx_codec.h"
#include "gfx/screen.h"
#include "mem/heap.h"
#include "platform/dos/console.h"
#include "platform/machine.h"
#include "platform/settings.h"

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kPgDnScan = 0x51;
constexpr uint8_t kUpScan = 0x48;

// A directory of its own holding the background picture and an article file,
// made the current directory so the reader's plain names find them.
struct ReaderBench {
  fs::path dir;
  ReaderBench() {
    dir = fs::temp_directory_path() / ("vz-reader-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    std::vector<uint8_t> pixels(64 * 48, 7), palette(768, 40);
    WriteFile("VBZINE.INF", gfx::EncodePcx(64, 48, pixels, palette));
    platform::MachineSettings settings;
    settings.headless = true;
    settings.clock = platform::ClockMode::Virtual;
    settings.mouse_driver = false;
    platform::ConfigureMachine(settings);
    platform::StartMachine();
    mem::RestartMemory(settings.heap_bytes);
    gfx::TakeGraphError();
    app::ReaderGraphics& g = app::Graphics();
    g.Hardware = std::make_unique<gfx::DacPalette>();
    g.Memory = std::make_unique<gfx::MemoryPalette>();
    g.Screen = std::make_unique<gfx::Screen>(2);
    app::Reader().MouseAvailable = false;
  }
  ~ReaderBench() {
    app::Graphics().Screen->Discard();
    app::Graphics().Screen.reset();
    // Their tables live in this machine's heap: give them back before the
    // next benchmark starts another.
    app::Graphics().Hardware.reset();
    app::Graphics().Memory.reset();
    if (app::Reader().PagesFile.IsOpen()) app::Reader().PagesFile.Close();
    fs::current_path(dir.parent_path());
    fs::remove_all(dir);
  }
  bool Ready() const { return !gfx::GraphErrorPending(); }
  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // An article of `pages` full pages of 29 justified lines; returns its offset.
  int32_t WriteArticle(int pages) {
    std::vector<uint8_t> bytes{0};  // offset 0 means "none": start at 1
    for (int line = 0; line < 29 * pages; ++line) {
      std::string text = "\x03\x0f";
      for (int c = 0; c < 56; ++c)
        text += c % 8 == 7 ? ' ' : static_cast<char>('a' + (c + line) % 26);
      bytes.insert(bytes.end(), text.begin(), text.end());
      bytes.push_back(0);
    }
    bytes.push_back(255);
    bytes.push_back(0);
    WriteFile("PAGES.CMP", bytes);
    app::ReaderState& reader = app::Reader();
    if (reader.PagesFile.IsOpen()) reader.PagesFile.Close();
    reader.PagesFile.Assign("PAGES.CMP");
    return reader.PagesFile.Reset(1) == 0 ? 1 : 0;
  }
};

app::MenuItems FiveItems() {
  app::MenuItems items;
  const char* texts[] = {"Um", "Uma entrada de trinta letras!", "Tres", "Quatro", "Cinco"};
  for (size_t i = 0; i < 5; ++i) items[i] = texts[i];
  return items;
}

void BM_MenuOpenAndClose(benchmark::State& state) {
  ReaderBench bench;
  if (!bench.Ready()) return state.SkipWithError("no screen");
  const app::MenuItems items = FiveItems();
  // The main and a section menu in turn, as a session opens them: each
  // opening sets its window and button colours in the DAC anew.
  bool main = true;
  for (auto _ : state) {
    const app::Colour colour = main ? app::Colour{13, 33, 33} : app::Colour{33, 33, 33};
    app::MenuWindow window("VELO ZINE Main Menu", 0, 0, colour, 5, items);
    benchmark::DoNotOptimize(window.Selection());
    main = !main;
  }
}
BENCHMARK(BM_MenuOpenAndClose)->Unit(benchmark::kMicrosecond);

// The peer: the copies of a 260 x 135 window between the Screen and memory.
void BM_MenuCopiesOnly(benchmark::State& state) {
  ReaderBench bench;
  if (!bench.Ready()) return state.SkipWithError("no screen");
  gfx::Screen& screen = *app::Graphics().Screen;
  auto save = gfx::NewImage(261, 136, 261 * 136);
  auto window = gfx::NewImage(261, 136, 0);
  window->Clear(249);
  for (auto _ : state) {
    save->CopyFrom(0, 0, screen, 0, 0, 260, 135);
    screen.CopyFrom(0, 0, *window, 0, 0, 260, 135);
    screen.CopyFrom(0, 0, *save, 0, 0, 260, 135);
  }
}
BENCHMARK(BM_MenuCopiesOnly)->Unit(benchmark::kMicrosecond);

// Reads an article through: `turns` PgDn, then "Menu Anterior" (Up wraps to
// the last entry, Enter).
void ReadArticle(benchmark::State& state, int pages, int turns) {
  ReaderBench bench;
  if (!bench.Ready()) return state.SkipWithError("no screen");
  const int32_t offset = bench.WriteArticle(pages);
  if (offset == 0) return state.SkipWithError("no article file");
  for (auto _ : state) {
    for (int i = 0; i < turns; ++i) platform::PushKey(0, kPgDnScan);
    platform::PushKey(0, kUpScan);
    platform::PushKey(13, 0x1C);
    app::ShowArticle(offset, 0, 0, 485, 479, app::Colour{20, 20, 20}, 242);
  }
}

void BM_ArticleTenPagesRead(benchmark::State& state) { ReadArticle(state, 10, 9); }
BENCHMARK(BM_ArticleTenPagesRead)->Unit(benchmark::kMillisecond);

void BM_ArticleOpenAndLeave(benchmark::State& state) { ReadArticle(state, 10, 0); }
BENCHMARK(BM_ArticleOpenAndLeave)->Unit(benchmark::kMillisecond);

}  // namespace
