// Offline rendering: the sequencer and mixer run tick by tick with no output
// device, and every mixed buffer is reduced to 16-bit frames for a WAV file.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tools/vzplay/options.h"

namespace player {
class Song;
}

namespace vzplay {

constexpr uint32_t BaseTicksPerSecond = 50;
constexpr uint32_t MaxBaseTicks = BaseTicksPerSecond * 3600 * 10;  // ten hours

// How many base ticks (1/50 s) of `song` the options ask for: --seconds, or
// with --once as long as it takes to reach the loop (MaxBaseTicks), or else
// its playing time. Nothing when the song has no end or loop within
// MaxBaseTicks. Only while no song plays (it runs the sequencer).
std::optional<uint32_t> WantedBaseTicks(player::Song& song, const Options& options);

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
