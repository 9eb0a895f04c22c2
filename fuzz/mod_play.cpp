// Loads bytes as a module and plays three seconds of it offline: sequencer,
// effects, MixVoice (loops, ends, two-block samples), the channel filter and
// the frame reductions all run on whatever the loader accepted.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/support/fuzz_machine.h"
#include "player/offline_run.h"
#include "player/period_tables.h"
#include "player/player.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "player/song_position.h"
#include "sound/mix_reduce.h"
#include "sound/mixer.h"

namespace {

// Tables and player state the sequencer needs, once per process.
bool StartPlayer() {
  fuzz::StartFuzzMachine(8u << 20);
  player::BuildPeriodToNote();
  player::ActivePlayer() = {};
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = StartPlayer();
  (void)started;
  const std::string file = fuzz::WriteScratchFile("SONG.MOD", data, size);
  player::Song song;
  song.Load(file);
  if (player::LoadFailed(song.LoadStatus) || song.LoadStatus == player::LoadStatus::NotRecognised) {
    return 0;
  }
  // The input's length picks the filter level and the channel level, so
  // every filter and the wrapping group sums of loud settings get played.
  sound::Mixer().FilterLevelOff = static_cast<uint8_t>(size % 4);
  for (auto& level : player::Sequencer().ChannelVolumes) level = (size & 4) ? 255 : 127;
  player::ResetForNewSong();
  player::Sequencer().LoopAlways = 1;
  if (player::StartSongOffline(song, 11000)) {
    constexpr sound::StereoMode kModes[] = {sound::StereoMode::Plain, sound::StereoMode::Mix,
                                            sound::StereoMode::Mix2};
    const sound::StereoMode mode = kModes[(size >> 3) % 3];
    sound::StereoState stereo, single;
    sound::OutputFilterState filter;
    int16_t out[2 * 880];
    int16_t mono[880];
    uint32_t sum = 0;
    uint32_t buffers = 0;
    player::RunTicks(150, [&](const sound::MixBufferHeader& header) {
      if (header.FrameCount > sound::Mixer().MaxFrames) std::abort();
      // The whole-buffer reductions of the song's columns (offline renders')
      // give exactly the output routines' frame-by-frame values. Compared in
      // the first buffers and one in eight after: the same code either way,
      // at a third of the cost.
      sound::StereoReduceFrames(header.Data, header.FrameCount, mode, stereo, out, header.Columns);
      sound::MonoReduceFrames(header.Data, header.FrameCount, mono, header.Columns);
      const bool compare = buffers < 4 || buffers % 8 == 0;
      ++buffers;
      if (!compare) {
        // The frame-by-frame reduction goes on from the buffer's end.
        single = stereo;
        if (header.FrameCount > 0) sum += static_cast<uint16_t>(out[2 * header.FrameCount - 1]);
        return;
      }
      for (uint16_t i = 0; i < header.FrameCount; ++i) {
        const sound::StereoPair pair = sound::StereoReduce(header.Data[i], mode, single);
        const int16_t m = sound::MonoReduce(header.Data[i]);
        if (pair.a != out[2 * i] || pair.b != out[2 * i + 1] || m != mono[i]) std::abort();
        sum += sound::ToOutputByte(sound::OutputFilterStep(m, filter));
      }
    });
    player::StopSongOffline();
    if (sum == 0xFFFFFFFFu) std::fputc('.', stderr);  // keeps the work observable
  }
  return 0;
}
