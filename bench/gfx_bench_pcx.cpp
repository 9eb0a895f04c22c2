// LoadPcx throughput as time per pixel ("per_pixel"): a 640 x 480 picture
// with its palette block, decoded from a file onto an off-screen RowImage
// and onto the 640 x 480 Screen of the headless video card.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gfx/graph_error.h"
#include "gfx/memory_palette.h"
#include "gfx/new_image.h"
#include "gfx/pcx_codec.h"
#include "gfx/screen.h"
#include "platform/dos/files.h"
#include "platform/machine.h"
#include "platform/settings.h"

namespace {

constexpr uint16_t kWidth = 640;
constexpr uint16_t kHeight = 480;

// A picture with the mix of runs and single bytes of a real background:
// horizontal bands of runs broken by a diagonal pattern.
std::vector<uint8_t> Picture() {
  std::vector<uint8_t> pixels(size_t{kWidth} * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool detail = ((x + y) % 13) < 4;
      pixels[static_cast<size_t>(y) * kWidth + x] =
          static_cast<uint8_t>(detail ? (x * 7 + y * 3) & 0xFF : (y / 8 + x / 40) & 0xFF);
    }
  }
  return pixels;
}

// A headless machine and the picture in a scratch directory, removed again
// at the end.
struct BenchFile {
  std::string host;
  std::string name;  // DOS name of the picture, empty when setting up failed
  ~BenchFile() {
    std::error_code ignored;
    if (!host.empty()) std::filesystem::remove_all(host, ignored);
  }
};

std::string WritePicture(BenchFile& bench) {
  platform::MachineSettings settings;
  settings.headless = true;
  settings.clock = platform::ClockMode::Virtual;
  platform::ConfigureMachine(settings);
  platform::StartMachine();
  const char* tmp = std::getenv("TMPDIR");
  std::string host = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/vzbenchXXXXXX";
  if (mkdtemp(host.data()) == nullptr) return {};
  bench.host = host;
  std::string root = platform::DosMountHostDirectory(host);
  if (root.empty()) return {};
  if (root.back() != '\\') root += '\\';
  const std::string name = root + "BENCH.PCX";
  std::vector<uint8_t> palette(768);
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i);
  const std::vector<uint8_t> file = gfx::EncodePcx(kWidth, kHeight, Picture(), palette);
  platform::DosHandle handle = 0;
  uint32_t done = 0;
  if (platform::DosCreate(name, handle) != 0) return {};
  platform::DosWrite(handle, file.data(), static_cast<uint32_t>(file.size()), done);
  platform::DosClose(handle);
  gfx::TakeGraphError();
  return name;
}

void SetPerPixel(benchmark::State& state) {
  state.counters["per_pixel"] =
      benchmark::Counter(double{kWidth} * kHeight, benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_LoadPcxRowImage(benchmark::State& state) {
  BenchFile bench;
  const std::string name = bench.name = WritePicture(bench);
  if (name.empty()) {
    state.SkipWithError("no scratch drive");
    return;
  }
  auto image = gfx::NewImage(kWidth, kHeight, 0);
  gfx::MemoryPalette palette;
  for (auto _ : state) {
    image->LoadPcx(0, 0, name, &palette, nullptr);
    benchmark::DoNotOptimize(image->GetPixel(kWidth - 1, kHeight - 1));
  }
  if (gfx::TakeGraphError() != 0) state.SkipWithError("LoadPcx failed");
  SetPerPixel(state);
}
BENCHMARK(BM_LoadPcxRowImage)->Unit(benchmark::kMillisecond);

void BM_LoadPcxScreen(benchmark::State& state) {
  BenchFile bench;
  const std::string name = bench.name = WritePicture(bench);
  if (name.empty()) {
    state.SkipWithError("no scratch drive");
    return;
  }
  gfx::Screen screen(2);
  gfx::MemoryPalette palette;
  if (gfx::TakeGraphError() != 0) {
    state.SkipWithError("no 640 x 480 mode");
    return;
  }
  for (auto _ : state) {
    screen.LoadPcx(0, 0, name, &palette, nullptr);
    benchmark::DoNotOptimize(screen.GetPixel(kWidth - 1, kHeight - 1));
  }
  if (gfx::TakeGraphError() != 0) state.SkipWithError("LoadPcx failed");
  SetPerPixel(state);
}
BENCHMARK(BM_LoadPcxScreen)->Unit(benchmark::kMillisecond);

}  // namespace
