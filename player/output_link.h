// The sound output as the sequencer sees it: the current device's rates, the
// tick hook, the buffer source and the output's shared counters. The output
// framework installs it when it initialises; until then no output exists,
// and StartSong, StopSong and ApplyMixRate do nothing.
#pragma once
#include <cstdint>

#include "sound/mix_buffer_ring.h"

namespace player {

using BufferSource = sound::MixBufferHeader* (*)();
using TickProcedure = void (*)();

struct OutputLink {
  uint16_t (*ActualRate)(uint16_t rate_hz) = nullptr;  // of the current device
  void (*SetTickCallback)(TickProcedure callback, uint8_t per_second) = nullptr;
  void (*SetBufferSource)(BufferSource source) = nullptr;
  void (*StartOutput)() = nullptr;
  bool (*OutputIdle)() = nullptr;         // no frame was found at the last attempt
  uint16_t (*UnderrunCount)() = nullptr;  // times the output found no buffer
  void (*ClearUnderruns)() = nullptr;
  uint16_t (*MixRate)() = nullptr;  // the requested rate, shared with the reader
  void (*SetMixRate)(uint16_t rate_hz) = nullptr;
  bool (*KeyWaiting)() = nullptr;  // a key waits in the BIOS keyboard buffer
};

// Every operation must be set; a link with a gap is refused (false).
bool SetOutputLink(const OutputLink& link);
void ClearOutputLink();
bool OutputLinked();

}  // namespace player
