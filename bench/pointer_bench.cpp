// The mouse pointer over a full-screen picture on the 640 x 480 Screen: one
// move (hide with what lay under it restored, save under the new place, draw
// the 16 x 16 picture through its spans) directly, and through the whole
// path of a host mouse event (driver interrupt, event handler, bank state
// saved and restored). The peer is one plain 16 x 16 CopyFrom from a memory
// image onto the Screen, measured in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "gfx/graph_error.h"
#include "gfx/linear_image.h"
#include "gfx/mouse.h"
#include "gfx/pointer_screen.h"
#include "gfx/screen.h"
#include "gfx/span_list.h"
#include "mem/heap.h"
#include "platform/cpu.h"
#include "platform/host/host_input.h"
#include "platform/machine.h"
#include "platform/settings.h"

namespace {

constexpr uint16_t kPointerSize = 16;

struct PointerOverPicture {
  std::unique_ptr<gfx::Screen> screen;
  std::unique_ptr<gfx::LinearImage> picture;
  gfx::SpanList* spans = nullptr;
  std::unique_ptr<gfx::PointerScreen> pointer;
  std::unique_ptr<gfx::Mouse> mouse;

  explicit PointerOverPicture(bool two_windows) {
    platform::MachineSettings settings;
    settings.headless = true;
    settings.clock = platform::ClockMode::Virtual;
    if (!two_windows) settings.window_b_attributes = 0;
    platform::ConfigureMachine(settings);
    platform::StartMachine();
    mem::RestartMemory(settings.heap_bytes);
    gfx::TakeGraphError();
    screen = std::make_unique<gfx::Screen>(2);
    for (uint16_t y = 0; y < 480; ++y) {
      for (uint16_t x = 0; x < 640; x += 64) screen->HLine(x, y, 64, static_cast<uint8_t>(x + y));
    }
    // An arrow-like picture: a triangle of colour 15 on the key colour 0.
    picture = std::make_unique<gfx::LinearImage>();
    uint8_t error = 0;
    picture->Width = picture->Height = kPointerSize;
    picture->Allocate(kPointerSize, kPointerSize, error);
    picture->Clear(0);
    for (uint16_t y = 0; y < kPointerSize; ++y) picture->HLine(0, y, y + 1, 15);
    spans = gfx::BuildSpanList(*picture, 0, 0, kPointerSize, kPointerSize, 0);
    pointer = std::make_unique<gfx::PointerScreen>(*screen, *picture, *spans);
    mouse = std::make_unique<gfx::Mouse>(*pointer, 0, 0);
    pointer->ShowMouse();
  }
  ~PointerOverPicture() {
    mouse.reset();
    gfx::FreeSpanList(spans);
    pointer.reset();
    screen->Discard();
  }
  bool Ready() const { return !gfx::GraphErrorPending(); }
};

// Positions that cross bank boundaries (every 64 KB: rows 102, 204, ...).
int16_t NextX(int i) { return static_cast<int16_t>((i * 37) % 620); }
int16_t NextY(int i) { return static_cast<int16_t>((i * 53) % 460); }

void PointerMove(benchmark::State& state) {
  PointerOverPicture p(state.range(0) != 0);
  if (!p.Ready()) return state.SkipWithError("no screen");
  int i = 0;
  for (auto _ : state) {
    p.pointer->MovePointer(NextX(i), NextY(i));
    ++i;
  }
}
BENCHMARK(PointerMove)->ArgName("two_windows")->Arg(1)->Arg(0);

void PointerMoveFromHostEvent(benchmark::State& state) {
  PointerOverPicture p(state.range(0) != 0);
  if (!p.Ready()) return state.SkipWithError("no screen");
  int i = 0;
  for (auto _ : state) {
    platform::HostMouseMove(NextX(i), NextY(i));
    platform::InterruptWindow();
    ++i;
  }
  if (p.mouse->X != NextX(i - 1)) state.SkipWithError("the pointer did not follow");
}
BENCHMARK(PointerMoveFromHostEvent)->ArgName("two_windows")->Arg(1)->Arg(0);

void Copy16x16(benchmark::State& state) {
  PointerOverPicture p(state.range(0) != 0);
  if (!p.Ready()) return state.SkipWithError("no screen");
  int i = 0;
  for (auto _ : state) {
    p.screen->CopyFrom(static_cast<uint16_t>(NextX(i)), static_cast<uint16_t>(NextY(i)), *p.picture,
                       0, 0, kPointerSize, kPointerSize);
    ++i;
  }
}
BENCHMARK(Copy16x16)->ArgName("two_windows")->Arg(1)->Arg(0);

}  // namespace
