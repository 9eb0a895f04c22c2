// Loads bytes as a module and plays three seconds of it offline: sequencer,
// effects, MixVoice (loops, ends, two-block samples), the channel filter and
// the frame reductions all run on whatever the loader accepted.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "mem/heap.h"
#include "platform/dos_files.h"
#include "platform/settings.h"
#include "player/offline_run.h"
#include "player/period_tables.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "player/song_position.h"
#include "sound/mix_reduce.h"
#include "sound/mixer.h"

namespace {

struct Machine {
  std::string file;  // DOS name of the one module file

  Machine() {
    platform::MachineSettings settings;
    settings.headless = true;
    settings.clock = platform::ClockMode::Virtual;
    settings.heap_bytes = 8u << 20;
    platform::ConfigureMachine(settings);
    mem::RestartMemory(settings.heap_bytes);
    mem::LinkMemoryLists();
    player::BuildPeriodToNote();
    player::ResetPlayer();
    char pattern[] = "/tmp/vz-fuzz-play-XXXXXX";
    if (mkdtemp(pattern) == nullptr) abort();
    host_dir = pattern;
    std::string root = platform::DosMountHostDirectory(host_dir);
    if (root.empty()) abort();
    if (root.back() != '\\') root += '\\';
    file = root + "SONG.MOD";
  }
  std::string host_dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine machine;
  {
    FILE* out = std::fopen((machine.host_dir + "/SONG.MOD").c_str(), "wb");
    if (out == nullptr) abort();
    if (size > 0 && std::fwrite(data, 1, size, out) != size) abort();
    std::fclose(out);
  }
  player::Song song;
  song.Load(machine.file);
  if (player::LoadFailed(song.LoadStatus) || song.LoadStatus == player::LoadStatus::NotRecognised) {
    return 0;
  }
  // The input's length picks the filter level and the channel level, so
  // every filter and the wrapping group sums of loud settings get played.
  sound::FilterLevelOff = static_cast<uint8_t>(size % 4);
  for (auto& level : player::ChannelVolumes) level = (size & 4) ? 255 : 127;
  player::TempoAccumulator = 0;
  player::LoopAlways = 1;
  if (player::StartSongOffline(song, 11000)) {
    sound::StereoState stereo;
    sound::OutputFilterState filter;
    int16_t out[2 * 880];
    uint32_t sum = 0;
    player::RunTicks(150, [&](const sound::MixBufferHeader& header) {
      if (header.FrameCount > sound::MaxFrames) abort();
      sound::StereoReduceFrames(header.Data, header.FrameCount, sound::StereoMode::Mix2, stereo,
                                out);
      for (uint16_t i = 0; i < header.FrameCount; ++i) {
        sum +=
            sound::ToOutputByte(sound::OutputFilterStep(sound::MonoReduce(header.Data[i]), filter));
      }
    });
    player::StopSongOffline();
    if (sum == 0xFFFFFFFFu) std::fputc('.', stderr);  // keeps the work observable
  }
  return 0;
}
