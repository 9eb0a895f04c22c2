/*
 * Loads a song into the caller's object and, if the load succeeds, runs it offline for a fixed
 * number of ticks, reducing each mixed buffer to stereo. The machine and player are set up once
 * per process, while the sequencer is reset for each song that loads.
 */
#include "fuzz/support/song_play.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/support/fuzz_machine.h"
#include "player/offline_run.h"
#include "player/period_tables.h"
#include "player/player.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "player/song_position.h"
#include "sound/mix_reduce.h"
#include "sound/mixer.h"

namespace fuzz {

void StartPlayerOnce() {
  static const bool started = [] {
    StartFuzzMachine(8u << 20);
    player::BuildPeriodToNote();
    player::ActivePlayer() = {};
    return true;
  }();
  (void)started;
}

void LoadAndPlay(player::Song& song, const std::string& dos_name, size_t variant, int seconds) {
  StartPlayerOnce();
  song.SetMemberName("");
  song.Load(dos_name);
  if (player::LoadFailed(song.LoadStatus) || song.LoadStatus == player::LoadStatus::NotRecognised) {
    return;
  }
  // The low two bits pick the filter and bit 2 the channel levels: variant 6 gives filter 2 and
  // level 255, variant 3 gives filter 3 and level 127.
  sound::Mixer().FilterLevelOff = static_cast<uint8_t>(variant % 4);
  for (auto& level : player::Sequencer().ChannelVolumes) level = (variant & 4) ? 255 : 127;
  player::ResetForNewSong();
  player::Sequencer().LoopAlways = 1;
  if (!player::StartSongOffline(song, 11000)) return;
  // Kept outside the callback so that the reduction's state carries over from one buffer to the
  // next.
  sound::StereoState stereo;
  int16_t out[2 * 880];
  uint32_t sum = 0;
  // Playing time is counted as 50 ticks a second, so 3 seconds is 150 ticks.
  player::RunTicks(static_cast<uint32_t>(50 * seconds), [&](const sound::MixBufferHeader& header) {
    if (header.FrameCount > sound::Mixer().MaxFrames) std::abort();
    sound::StereoReduceFrames(header.Data, header.FrameCount, sound::StereoMode::Mix2, stereo, out,
                              header.Columns);
    // The ends of each buffer keep the reduction's work observable.
    if (header.FrameCount > 0)
      sum += static_cast<uint16_t>(out[0] + out[2 * header.FrameCount - 1]);
  });
  player::StopSongOffline();
  if (sum == 0xFFFFFFFFu) std::fputc('.', stderr);  // keeps the work observable
}

}  // namespace fuzz
