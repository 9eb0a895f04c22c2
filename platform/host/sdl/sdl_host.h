// Internal to the SDL host: its parts, gathered into the module's table by
// sdl_host.cpp.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/internal/display.h"

namespace platform::sdl {

std::unique_ptr<DisplayBackend> MakeDisplay(std::string& error);

void StartLiveAudio();
void StopLiveAudio();
uint64_t LiveAudioUnderruns();

}  // namespace platform::sdl
