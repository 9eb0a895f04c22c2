// The web page's audio: the machine's mixed PCM handed to the page (web/
// vzine.js), which feeds its AudioWorklet at the mix's own 48 kHz; the
// browser converts to the card's rate after it. The page's ring absorbs the
// drift between the machine's clock and the audio clock: an overflow drops
// the oldest frames, an empty ring plays silence and counts an underrun.
//
// Unlike the native device this listens under the virtual clock too: the
// page's tests compare what the worklet received with a native capture.
#include <emscripten.h>

#include "platform/audio/pcm_mix.h"
#include "platform/host/audio_status.h"
#include "platform/internal/machine_parts.h"
#include "platform/settings.h"

EM_JS(void, vz_web_audio, (const int16_t* frames, int count),
      { Module.vzHost.audio(HEAP16.slice(frames >> 1, (frames >> 1) + count * 2)); });
EM_JS(double, vz_web_audio_underruns, (), { return Module.vzHost.audioUnderruns(); });

namespace platform {
namespace {

int listener = 0;

}  // namespace

void StartLiveAudio() {
  if (!Settings().host_audio) return;
  listener = AddPcmListener([](const int16_t* frames, size_t count) {
    if (count > 0) vz_web_audio(frames, static_cast<int>(count));
  });
}

void StopLiveAudio() {
  if (listener == 0) return;
  RemovePcmListener(listener);
  listener = 0;
}

uint64_t LiveAudioUnderruns() { return static_cast<uint64_t>(vz_web_audio_underruns()); }

}  // namespace platform
