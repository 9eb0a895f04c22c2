#include "tools/vzplay/device_render.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/config_record.h"
#include "platform/audio/pcm_mix.h"
#include "platform/machine_time.h"
#include "platform/settings.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "sound/dma_ring.h"
#include "sound/out_sb_dma.h"
#include "sound/output_device.h"
#include "sound/output_modules.h"
#include "tools/vzplay/wav_writer.h"

namespace vzplay {
namespace {

// The machine's stereo frames as one channel: the mean of left and right,
// which is either of them when they are equal (a mono output heard on both
// sides), truncated toward zero otherwise. With SSE2 four frames a step:
// a render passes millions of frames through here.
void DownmixToMono(const int16_t* frames, size_t count, int16_t* out) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i ones = _mm_set1_epi16(1);
  for (; i + 4 <= count; i += 4) {
    const __m128i pairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frames + 2 * i));
    const __m128i sums = _mm_madd_epi16(pairs, ones);  // left + right, 32 bits
    // Halved toward zero: a negative sum gets one added before the shift.
    const __m128i halves = _mm_srai_epi32(_mm_add_epi32(sums, _mm_srli_epi32(sums, 31)), 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(halves, halves));
  }
#endif
  for (; i < count; ++i) {
    out[i] = static_cast<int16_t>((int32_t{frames[2 * i]} + frames[2 * i + 1]) / 2);
  }
}

}  // namespace

void RegisterOutputs() { sound::InitOutputs(); }

std::string DeviceNames() {
  // The registered outputs as they call themselves, in the order of the
  // names' table (vzine.ini's rows); one the table lacked would come last.
  std::vector<std::pair<size_t, std::string>> outputs;
  for (sound::OutputDevice* d = sound::Output().DeviceList; d != nullptr; d = d->Next) {
    const std::string name = d->Name.str();
    const auto row = std::find(app::DeviceNameTable.begin(), app::DeviceNameTable.end(), name);
    outputs.emplace_back(row - app::DeviceNameTable.begin(), name);
  }
  std::sort(outputs.begin(), outputs.end());
  std::string names;
  for (const auto& [row, name] : outputs) names += "  " + name + "\n";
  return names;
}

RenderResult RenderThroughDevice(player::Song& song, const Options& options,
                                 const std::string& wav_path, const ProgressFn& progress) {
  RenderResult result;
  const std::optional<uint32_t> wanted = PrepareRender(song, options, result);
  if (!wanted) return result;
  const uint32_t target_ticks = *wanted;

  WavWriter wav(wav_path, options.mono ? 1 : 2, platform::HostPcmRate);
  if (!wav.Ok()) {
    result.error = wav.error();
    return result;
  }
  // The mix so far is the machine's silence before the song: start afresh,
  // with the conversion asked for (docs/sound-devices.md).
  platform::SetPcmConversion(options.area_resample ? platform::PcmConversion::Area
                                                   : platform::PcmConversion::BandLimited);
  platform::MixDevicePcm(platform::Now());
  platform::FlushDevicePcm();
  std::vector<int16_t> mono;
  const int listener = platform::AddPcmListener([&](const int16_t* frames, size_t count) {
    if (options.mono) {
      mono.resize(count);
      DownmixToMono(frames, count, mono.data());
      wav.Write(mono.data(), count);
    } else {
      wav.Write(frames, count * 2);
    }
    result.frames += count;
  });

  // The DMA outputs' ring, and the card's IRQ and channel as the machine
  // has them (what vzine.ini tells the reader).
  if (!sound::AllocateDmaRing()) {
    platform::RemovePcmListener(listener);
    result.error = "out of memory for the DMA ring";
    return result;
  }
  sound::DmaOutput().SbIrq = platform::Settings().sb_irq;
  sound::DmaOutput().SbDma = platform::Settings().sb_dma;
  sound::SelectDevice(sound::FindDevice(options.device));
  sound::Output().MixRate = options.rate_hz;
  player::ResetForNewSong();
  const platform::MachineTicks start = platform::Now();
  player::StartSong(song);
  if (song.LoadStatus == player::LoadStatus::NoMemory) {
    platform::RemovePcmListener(listener);
    result.error = "out of memory for the mix buffers";
    return result;
  }
  // The song plays from the timer interrupt while machine time passes; each
  // step is one base tick of music.
  const platform::MachineTicks tick = platform::PitClockHz / BaseTicksPerSecond;
  while (result.base_ticks < target_ticks && player::Sequencer().Playing != 0 && wav.Ok()) {
    if (options.once && player::Sequencer().SongLoops > 0) break;
    platform::WaitUntil(start + (result.base_ticks + 1) * tick);
    ++result.base_ticks;
    ReportProgress(progress, result.base_ticks, target_ticks);
  }
  player::StopSong();
  sound::StopOutput();
  // The device's sound up to now, and what the resamplers still hold.
  platform::MixDevicePcm(platform::Now());
  platform::FlushDevicePcm();
  platform::RemovePcmListener(listener);
  return FinishRender(wav, result);
}

}  // namespace vzplay
