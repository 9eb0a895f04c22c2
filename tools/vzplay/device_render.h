// Rendering through the emulated hardware: the song plays as in the reader,
// from the timer interrupt through one of the output devices, and what the
// machine's speaker, DACs, Sound Blaster or FM chip make of it is captured
// from the device-PCM mix as 48 kHz stereo.
#pragma once
#include <string>
#include <string_view>

#include "tools/vzplay/options.h"
#include "tools/vzplay/render.h"

namespace player {
class Song;
}

namespace vzplay {

// Registers the fourteen outputs as the reader's start-up does.
void RegisterOutputs();
// The registered names, one per line, as the device list runs.
std::string DeviceNames();

RenderResult RenderThroughDevice(player::Song& song, const Options& options,
                                 const std::string& wav_path, const ProgressFn& progress);

}  // namespace vzplay
