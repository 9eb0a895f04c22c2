// Song.Load of the large S3M (16 channels, 100 patterns): detection, the
// pattern walk of every channel and the sample reader with its sign test.
// "per_pattern" is the load time per pattern read.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/big_s3m.h"
#include "mem/heap.h"
#include "platform/dos/files.h"
#include "platform/machine.h"
#include "platform/settings.h"
#include "player/writers/mod_writer.h"
#include "player/song.h"

namespace {

void BM_LoadS3m16x100(benchmark::State& state) {
  platform::MachineSettings settings;
  settings.headless = true;
  settings.clock = platform::ClockMode::Virtual;
  platform::ConfigureMachine(settings);
  platform::StartMachine();
  mem::RestartMemory(16u << 20);
  mem::LinkMemoryLists();
  const char* tmp = std::getenv("TMPDIR");
  std::string host = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/vzbenchXXXXXX";
  if (mkdtemp(host.data()) == nullptr) {
    state.SkipWithError("no scratch directory");
    return;
  }
  std::string root = platform::DosMountHostDirectory(host);
  if (root.empty() ||
      !player::WriteBytesFile(player::WriteS3m(bench::BigS3m()), host + "/BIG.S3M")) {
    state.SkipWithError("no scratch drive");
    return;
  }
  if (root.back() != '\\') root += '\\';
  auto* song = new player::Song();  // lives as long as the heaps
  for (auto _ : state) {
    song->Load(root + "BIG.S3M");
    benchmark::DoNotOptimize(song->Tracks.Count());
  }
  if (song->LoadStatus != player::LoadStatus::Loaded) state.SkipWithError("the S3M did not load");
  state.counters["per_pattern"] = benchmark::Counter(
      100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  std::error_code ignored;
  std::filesystem::remove_all(host, ignored);
}
BENCHMARK(BM_LoadS3m16x100)->Unit(benchmark::kMillisecond);

}  // namespace
