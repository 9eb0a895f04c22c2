// Drawing throughput of the toolkit, as time per pixel ("per_pixel", shown
// with an SI prefix, e.g. 6.5ns): PutPixel, HLine and a full-screen CopyFrom on the Screen
// (640 x 480 through the banked window of the headless video card) and on an
// off-screen image of the same size (a RowImage from NewImage).
#include <benchmark/benchmark.h>

#include <memory>

#include "gfx/graph_error.h"
#include "gfx/new_image.h"
#include "gfx/screen.h"
#include "platform/machine.h"
#include "platform/settings.h"

namespace {

constexpr uint16_t kWidth = 640;
constexpr uint16_t kHeight = 480;
constexpr double kScreenPixels = double{kWidth} * kHeight;

void StartHeadless(uint8_t window_b) {
  platform::MachineSettings settings;
  settings.headless = true;
  settings.clock = platform::ClockMode::Virtual;
  settings.window_a_attributes = window_b != 0 ? 0x03 : 0x07;
  settings.window_b_attributes = window_b;
  platform::ConfigureMachine(settings);
  platform::StartMachine();
  gfx::TakeGraphError();
}

void SetPerPixel(benchmark::State& state, double pixels_per_iteration) {
  state.counters["per_pixel"] =
      benchmark::Counter(pixels_per_iteration, benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

// Either the Screen or a memory image, both with a memory source to copy from.
struct Surfaces {
  std::unique_ptr<gfx::Screen> screen;
  std::unique_ptr<gfx::OffscreenImage> memory;
  std::unique_ptr<gfx::OffscreenImage> source;

  Surfaces(bool on_screen, uint8_t window_b = 0) {
    StartHeadless(window_b);
    if (on_screen) screen = std::make_unique<gfx::Screen>(2);
    if (!on_screen) memory = gfx::NewImage(kWidth, kHeight, uint32_t{kWidth} * kHeight + 4000);
    source = gfx::NewImage(kWidth, kHeight, 0);
    for (uint16_t y = 0; y < kHeight; ++y) source->HLine(0, y, kWidth, static_cast<uint8_t>(y));
  }
  ~Surfaces() {
    if (screen) screen->Discard();
  }
  gfx::Image& Target() { return screen ? static_cast<gfx::Image&>(*screen) : *memory; }
  bool Ready() { return !gfx::GraphErrorPending(); }
};

void PutPixel(benchmark::State& state, bool on_screen) {
  Surfaces s(on_screen);
  if (!s.Ready()) return state.SkipWithError("no surface");
  gfx::Image& target = s.Target();
  for (auto _ : state) {
    for (uint16_t y = 0; y < kHeight; y += 4) {
      for (uint16_t x = 0; x < kWidth; ++x) target.PutPixel(x, y, static_cast<uint8_t>(x));
    }
    benchmark::ClobberMemory();
  }
  SetPerPixel(state, kScreenPixels / 4);
}

void HLine(benchmark::State& state, bool on_screen) {
  Surfaces s(on_screen);
  if (!s.Ready()) return state.SkipWithError("no surface");
  gfx::Image& target = s.Target();
  uint8_t colour = 0;
  for (auto _ : state) {
    for (uint16_t y = 0; y < kHeight; ++y) target.HLine(0, y, kWidth, colour);
    ++colour;
    benchmark::ClobberMemory();
  }
  SetPerPixel(state, kScreenPixels);
}

void CopyFrom(benchmark::State& state, bool on_screen, uint8_t window_b) {
  Surfaces s(on_screen, window_b);
  if (!s.Ready()) return state.SkipWithError("no surface");
  gfx::Image& target = s.Target();
  for (auto _ : state) {
    target.CopyFrom(0, 0, *s.source, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  SetPerPixel(state, kScreenPixels);
}

BENCHMARK_CAPTURE(PutPixel, Screen, true);
BENCHMARK_CAPTURE(PutPixel, MemoryImage, false);
BENCHMARK_CAPTURE(HLine, Screen, true);
BENCHMARK_CAPTURE(HLine, MemoryImage, false);
BENCHMARK_CAPTURE(CopyFrom, ScreenOneWindow, true, 0);
BENCHMARK_CAPTURE(CopyFrom, ScreenTwoWindows, true, 0x05);
BENCHMARK_CAPTURE(CopyFrom, MemoryImage, false, 0);

}  // namespace
