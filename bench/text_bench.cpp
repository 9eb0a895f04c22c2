// A full article page through DrawTextLine: 29 lines of 59 cells with colour
// and face codes and justified spaces, on the Screen (640 x 480 through the
// banked window) and on a LinearImage, against a plain loop that writes the
// same glyph pixels into a byte array (the peer the ratios are taken to).
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "app/font_table.h"
#include "app/reader_state.h"
#include "app/text_render.h"
#include "gfx/graph_error.h"
#include "gfx/linear_image.h"
#include "gfx/screen.h"
#include "mem/heap.h"
#include "platform/machine.h"
#include "platform/settings.h"

namespace {

constexpr int kLines = 29;
constexpr uint16_t kLeft = 84, kTop = 8, kMaxX = 84 + 472;

void StartHeadless() {
  platform::MachineSettings settings;
  settings.headless = true;
  settings.clock = platform::ClockMode::Virtual;
  platform::ConfigureMachine(settings);
  platform::StartMachine();
  mem::RestartMemory(settings.heap_bytes);
  gfx::TakeGraphError();
  app::Reader().TextPaletteBase = 227;
}

// Line i: a colour code, a face code, then 57 bytes of words (51 letters, 6
// spaces), so the line is justified and every face is used on the page.
std::vector<std::string> Page() {
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i) {
    std::string s = {3, static_cast<char>(i % 16), 6, static_cast<char>(i % 6)};
    for (int c = 0; c < 57; ++c) s += c % 9 == 8 ? ' ' : static_cast<char>('A' + (c + i) % 58);
    lines.push_back(s);
  }
  return lines;
}

void DrawPage(gfx::Image& target, const std::vector<std::string>& lines, uint16_t line_rows) {
  uint8_t colour = 227;
  for (int i = 0; i < kLines; ++i)
    app::DrawTextLine(target, kLeft, static_cast<uint16_t>(kTop + 16 * (i % line_rows)), kMaxX,
                      lines[i], colour, false);
}

void SetPageCounters(benchmark::State& state) {
  state.counters["pages_per_s"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TextPageScreen(benchmark::State& state) {
  StartHeadless();
  gfx::Screen screen(2);
  if (gfx::TakeGraphError() != 0) return state.SkipWithError("no screen");
  const auto lines = Page();
  for (auto _ : state) DrawPage(screen, lines, kLines);
  SetPageCounters(state);
  screen.Discard();
}
BENCHMARK(BM_TextPageScreen)->Unit(benchmark::kMicrosecond);

// A LinearImage holds at most 65520 bytes: 6 line rows 560 pixels wide (the
// page's lines end at x = 556), the 29 lines drawn over them in turn.
void BM_TextPageLinearImage(benchmark::State& state) {
  StartHeadless();
  gfx::LinearImage image;
  image.Width = 560;
  image.Height = 6 * 16 + 16;
  uint8_t error = 0;
  image.Allocate(image.Width, image.Height, error);
  if (error != 0) return state.SkipWithError("no image");
  const auto lines = Page();
  for (auto _ : state) DrawPage(image, lines, 6);
  SetPageCounters(state);
}
BENCHMARK(BM_TextPageLinearImage)->Unit(benchmark::kMicrosecond);

// The peer: the same glyph bits of the same faces at the same places,
// written straight into a 640 x 480 byte array, no codes and no clipping.
void BM_TextPagePlainLoop(benchmark::State& state) {
  const auto lines = Page();
  std::vector<uint8_t> frame(640 * 480);
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) {
      const std::string& s = lines[i];
      const auto font = static_cast<uint8_t>(s[3]);
      const auto colour = static_cast<uint8_t>(227 + s[1]);
      for (size_t j = 4; j < s.size(); ++j) {
        const uint8_t* rows = app::FontGlyph(font, static_cast<uint8_t>(s[j]));
        uint8_t* cell = frame.data() + (kTop + 16 * i) * 640 + kLeft + 8 * (j - 4);
        for (int k = 0; k < 16; ++k)
          for (int m = 0; m < 8; ++m)
            if (rows[k] & (0x80 >> m)) cell[k * 640 + m] = colour;
      }
    }
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  SetPageCounters(state);
}
BENCHMARK(BM_TextPagePlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
