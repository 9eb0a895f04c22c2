// Mixer throughput: FillMixBuffer (MixVoice into every column, ChannelFilter)
// over 4, 8 or 16 voices at 22,000 Hz, all playing or some off, one 1/50 s
// buffer per iteration: the reader's mixing. "x_realtime" is seconds of
// music mixed per second of CPU, "cpu_per_music_s" its inverse.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "sound/mix_reduce.h"
#include "sound/mixer.h"

namespace {

constexpr uint16_t kRateHz = 22000;
constexpr uint16_t kFrames = kRateHz / 50;

struct MixerSetup {
  std::vector<sound::MixFrame> buffers[sound::MixBufferCount];
  std::vector<std::vector<int8_t>> samples;

  explicit MixerSetup(int channels) {
    sound::Mixer().MaxFrames = 880;
    for (int i = 0; i < sound::MixBufferCount; ++i) {
      buffers[i].assign(sound::Mixer().MaxFrames, sound::MixFrame{});
      sound::Mixer().MixRing.Headers[i].Data = buffers[i].data();
    }
    sound::ResetMixRing();
    sound::Mixer().Voices.Clear();
    sound::Mixer().FramesPerBuffer = kFrames;
    sound::Mixer().FilterLevel = 0;
    // Looped samples of a few kilobytes, one per voice, at the steps of
    // periods between 160 and 860 (notes over three octaves).
    for (int k = 1; k <= channels; ++k) {
      std::vector<int8_t> data(4000 + 1000 * k);
      for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<int8_t>(100 * std::sin(i * 0.05 * k));
      }
      samples.push_back(std::move(data));
      const std::vector<int8_t>& s = samples.back();
      sound::Voice& v = sound::Mixer().Voices[k];
      v.Flags = sound::VoiceFlags::On | sound::VoiceFlags::Looped;
      v.Data = v.Pos = v.SampleStart = s.data();
      v.Length = static_cast<uint16_t>(s.size());
      v.LoopEnd = v.Length;
      v.LoopLength = static_cast<uint16_t>(s.size() / 2);
      const uint32_t period = 160 + 100 * k;
      const uint32_t step = 917504000u / (kRateHz * period);
      v.Step = static_cast<uint16_t>(step >> 8);
      v.StepFrac = static_cast<uint8_t>(step);
      v.Volume = 15;
    }
  }
  ~MixerSetup() {
    for (auto& h : sound::Mixer().MixRing.Headers) h.Data = nullptr;
  }
};

void MixOneBuffer(int channels) {
  sound::FillMixBuffer(static_cast<uint8_t>(channels), kRateHz);
  sound::MixBufferHeader* h = sound::TakeFullBuffer();
  benchmark::DoNotOptimize(h->Data[0].Values[0]);
  h->Full = 0;  // the output gives it straight back
}

void BM_FillMixBuffer(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  MixerSetup setup(channels);
  sound::Mixer().FilterLevel = static_cast<uint8_t>(state.range(1));
  // The last `silent` voices are off, as a song's often are for a while.
  for (int k = channels - static_cast<int>(state.range(2)) + 1; k <= channels; ++k) {
    sound::Mixer().Voices[k].Flags = 0;
  }
  for (auto _ : state) MixOneBuffer(channels);
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["x_realtime"] = benchmark::Counter(frames / kRateHz, benchmark::Counter::kIsRate);
  state.counters["voice_frames"] =
      benchmark::Counter(frames * channels, benchmark::Counter::kIsRate);
  // The reader's mixing cost: CPU seconds per second of music (shown with
  // an SI prefix: "55u" is 55 microseconds).
  state.counters["cpu_per_music_s"] = benchmark::Counter(
      frames / kRateHz, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillMixBuffer)
    ->ArgNames({"channels", "filter", "silent"})
    ->Args({8, 0, 0})
    ->Args({4, 0, 0})
    ->Args({16, 0, 0})
    ->Args({8, 1, 0})
    ->Args({8, 0, 4});

// What an offline render does with each buffer: reduce every frame, of the
// song's columns only.
void BM_ReduceFrames(benchmark::State& state) {
  const bool mono = state.range(0) != 0;
  const int channels = static_cast<int>(state.range(1));
  MixerSetup setup(channels);
  MixOneBuffer(channels);
  const sound::MixBufferHeader& header = sound::Mixer().MixRing.Header(1);
  sound::StereoState stereo;
  std::vector<int16_t> out(2 * kFrames);
  for (auto _ : state) {
    if (mono) {
      sound::MonoReduceFrames(header.Data, kFrames, out.data(), header.Columns);
    } else {
      sound::StereoReduceFrames(header.Data, kFrames, sound::StereoMode::Plain, stereo, out.data(),
                                header.Columns);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["x_realtime"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrames / kRateHz, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReduceFrames)
    ->ArgNames({"mono", "channels"})
    ->Args({1, 4})
    ->Args({1, 8})
    ->Args({1, 16})
    ->Args({0, 8});

}  // namespace
