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

// Where the next start (or measurement) of a song begins: order entry
// `order`, 1-based, or the song's own start for 0. The song's end and loop
// stay its own (a loop never goes back before the start).
void RequestStart(uint16_t order);

// Why --start cannot play `song` (an entry past its order list), or "".
std::string StartProblem(const player::Song& song, const Options& options);

struct RenderResult {
  bool ok = false;
  std::string error;    // when not ok
  uint64_t frames = 0;  // frames written
  uint32_t base_ticks = 0;
};

// Called now and then with the seconds of music rendered and the target.
using ProgressFn = std::function<void(double done_s, double total_s)>;

class WavWriter;

// What both renders (plain and through a device) do first: songs repeat as
// in the reader (--once stops at the repeat instead), every channel at
// --volume. The base ticks to render; nothing, with result.error set, for a
// song without end or loop that was not given --seconds.
std::optional<uint32_t> PrepareRender(player::Song& song, const Options& options,
                                      RenderResult& result);

// Calls `progress` (when there is one) each ten seconds of music rendered.
void ReportProgress(const ProgressFn& progress, uint32_t base_ticks, uint32_t target_ticks);

// Puts the rendered WAV in place: result, ok, or with the writer's error.
RenderResult FinishRender(WavWriter& wav, RenderResult result);

// Renders `song` (loaded, not playing) to `wav_path` as the options say.
RenderResult RenderSong(player::Song& song, const Options& options, const std::string& wav_path,
                        const ProgressFn& progress);

}  // namespace vzplay
