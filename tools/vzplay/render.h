// Offline rendering: the sequencer and mixer run tick by tick with no output
// device, and every mixed buffer is reduced to 16-bit frames for a WAV file.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "tools/vzplay/options.h"

namespace player {
class Song;
}

namespace vzplay {

struct RenderResult {
  bool ok = false;
  std::string error;    // when not ok
  uint64_t frames = 0;  // frames written
  uint32_t base_ticks = 0;
};

// Called now and then with the seconds of music rendered and the target.
using ProgressFn = std::function<void(double done_s, double total_s)>;

// Renders `song` (loaded, not playing) to `wav_path` as the options say.
RenderResult RenderSong(player::Song& song, const Options& options, const std::string& wav_path,
                        const ProgressFn& progress);

}  // namespace vzplay
