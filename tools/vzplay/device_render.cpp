#include "tools/vzplay/device_render.h"

#include "platform/host/pcm_mix.h"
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

void RegisterOutputs() {
  sound::InitSpeakerOutput();
  sound::InitSoundBlasterOutputs();
  sound::InitDacOutputs();
  sound::InitDacSoundBlasterOutputs();
  sound::InitAdlibOutput();
}

std::string DeviceNames() {
  std::string names;
  for (sound::OutputDevice* d = sound::DeviceList; d != nullptr; d = d->Next) {
    names += "  " + d->Name.str() + "\n";
  }
  return names;
}

RenderResult RenderThroughDevice(player::Song& song, const Options& options,
                                 const std::string& wav_path, const ProgressFn& progress) {
  RenderResult result;
  const std::optional<uint32_t> wanted = PrepareRender(song, options, result);
  if (!wanted) return result;
  const uint32_t target_ticks = *wanted;

  WavWriter wav(wav_path, 2, platform::HostPcmRate);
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
  const int listener = platform::AddPcmListener([&](const int16_t* frames, size_t count) {
    wav.Write(frames, count * 2);
    result.frames += count;
  });

  // The DMA outputs' ring, and the card's IRQ and channel as the machine
  // has them (what vzine.ini tells the reader).
  if (!sound::AllocateDmaRing()) {
    platform::RemovePcmListener(listener);
    result.error = "out of memory for the DMA ring";
    return result;
  }
  sound::SbIrq = platform::Settings().sb_irq;
  sound::SbDma = platform::Settings().sb_dma;
  sound::SelectDevice(sound::FindDevice(options.device));
  sound::MixRate = options.rate_hz;
  player::TempoAccumulator = 0;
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
  while (result.base_ticks < target_ticks && player::Playing != 0 && wav.Ok()) {
    if (options.once && player::SongLoops > 0) break;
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
