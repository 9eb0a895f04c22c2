/*
 * Turns a loaded song into 16-bit samples by stepping the sequencer one base tick at a time and
 * handing each mixed buffer to a WAV writer. RenderSong drives this: PrepareRender sets up the
 * sequencer and settles the length, the loop runs to that length, and FinishRender completes the
 * file. The sequencer state is shared by the length measurement and the render, so levels and
 * looping are set before the first and the sequencer is reset before each.
 */
#include "tools/vzplay/render.h"

#include <cmath>
#include <vector>

#include "platform/program.h"
#include "player/offline_run.h"
#include "player/playing_time.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "player/song_position.h"
#include "sound/mix_reduce.h"
#include "tools/vzplay/wav_writer.h"

namespace vzplay {
namespace {

constexpr uint32_t ProgressEveryTicks = BaseTicksPerSecond * 10;

// One mixed buffer as 16-bit frames: stereo as the plain stereo outputs
// reduce it (group A left, group B right), or mono as the mono outputs do.
class FrameReducer {
 public:
  explicit FrameReducer(bool mono) : mono_(mono) {}

  // The result refers to a member that the next call overwrites, so it must be used up before
  // then. 440 frames give 880 samples in stereo and 440 in mono.
  const std::vector<int16_t>& Reduce(const sound::MixBufferHeader& header) {
    samples_.resize(size_t{header.FrameCount} * (mono_ ? 1 : 2));
    // Only the song's channels: the columns past them are 0.
    if (mono_) {
      sound::MonoReduceFrames(header.Data, header.FrameCount, samples_.data(), header.Columns);
    } else {
      sound::StereoReduceFrames(header.Data, header.FrameCount, sound::StereoMode::Plain, stereo_,
                                samples_.data(), header.Columns);
    }
    return samples_;
  }

 private:
  bool mono_;
  // Lives as long as the reducer and goes into each stereo call, so one reducer belongs to one
  // render.
  sound::StereoState stereo_;
  std::vector<int16_t> samples_;
};

}  // namespace

void RequestStart(uint16_t order) {
  player::SequencerState& seq = player::Sequencer();
  seq.StartOrderRequest = order;
  seq.LoopOrderRequest = 0;
  seq.EndOrderRequest = 0;
}

std::string StartProblem(const player::Song& song, const Options& options) {
  // Entries count from 1, so with 64 entries 64 is good and 65 is not; 0 passes for every song.
  if (options.start_order <= song.SongLength) return {};
  return "--start " + std::to_string(options.start_order) + ": the song has " +
         std::to_string(song.SongLength) + " order entries";
}

std::optional<uint32_t> WantedBaseTicks(player::Song& song, const Options& options) {
  // Whatever the song before asked for (a seek in live play): from --start.
  RequestStart(options.start_order);
  // Rounded up to whole ticks: 1.01 seconds is 50.5 ticks and becomes 51.
  if (options.seconds)
    return static_cast<uint32_t>(std::ceil(*options.seconds * BaseTicksPerSecond));
  // Only an upper bound: the render loop stops by itself at the repeat, so nothing is measured.
  if (options.once) return MaxBaseTicks;
  player::ResetForNewSong();
  const player::PlayingTime time = player::MeasurePlayingTime(song, MaxBaseTicks);
  if (time.end == player::SongEnd::Stalled) return std::nullopt;
  return time.base_ticks;
}

std::optional<uint32_t> PrepareRender(player::Song& song, const Options& options,
                                      RenderResult& result) {
  // Must come before WantedBaseTicks, whose measurement runs this same sequencer.
  player::Sequencer().LoopAlways = 1;
  for (auto& level : player::Sequencer().ChannelVolumes) level = options.volume;
  const std::optional<uint32_t> wanted = WantedBaseTicks(song, options);
  if (!wanted) result.error = "the song has no end or loop within ten hours; give --seconds";
  return wanted;
}

void ReportProgress(const ProgressFn& progress, uint32_t base_ticks, uint32_t target_ticks) {
  // Tests for exact multiples of 500 ticks, so a caller that skips counts can miss a report.
  if (progress && base_ticks % ProgressEveryTicks == 0) {
    progress(double(base_ticks) / BaseTicksPerSecond, double(target_ticks) / BaseTicksPerSecond);
  }
}

RenderResult FinishRender(WavWriter& wav, RenderResult result) {
  // Also false when an earlier write failed, which is how an error that ended the render loop
  // reaches the result.
  if (wav.Finish()) {
    result.ok = true;
  } else {
    result.error = wav.error();
  }
  return result;
}

RenderResult RenderSong(player::Song& song, const Options& options, const std::string& wav_path,
                        const ProgressFn& progress) {
  RenderResult result;
  const std::optional<uint32_t> wanted = PrepareRender(song, options, result);
  if (!wanted) return result;
  const uint32_t target_ticks = *wanted;

  // Opened only once the length is known, so a song without an end leaves the output untouched.
  WavWriter wav(wav_path, options.mono ? 1 : 2, options.rate_hz);
  if (!wav.Ok()) {
    result.error = wav.error();
    return result;
  }
  player::ResetForNewSong();  // the render starts as the measurement did
  if (player::StartSongOffline(song, options.rate_hz)) {
    FrameReducer reducer(options.mono);
    // Runs inside RunTicks and moves the loop below forward: one mixed buffer counts as one base
    // tick.
    const player::BufferSink sink = [&](const sound::MixBufferHeader& header) {
      const std::vector<int16_t>& samples = reducer.Reduce(header);
      wav.Write(samples.data(), samples.size());
      result.frames += header.FrameCount;
      ++result.base_ticks;
    };
    while (result.base_ticks < target_ticks && wav.Ok()) {
      platform::ExitOnStopSignal();
      const player::SongEnd end = player::RunTicks(1, sink, options.once);
      if (end == player::SongEnd::Ended) break;
      // Without --once a repeat does not stop the render: --seconds 60 on a looping 40-second song
      // takes its last 20 seconds from the repeat.
      if (end == player::SongEnd::Looped && options.once) break;
      ReportProgress(progress, result.base_ticks, target_ticks);
    }
    player::StopSongOffline();
  } else if (song.LoadStatus == player::LoadStatus::NoMemory) {
    // Returning here drops the writer before Finish; a start that fails for another reason goes on
    // to FinishRender with no frames.
    result.error = "out of memory for the mix buffers";
    return result;
  }
  return FinishRender(wav, result);
}

}  // namespace vzplay
