// Setting a mixer voice up to play a sample from its start.
#pragma once

#include "player/sample.h"
#include "sound/voice.h"

namespace player {

// Clears the voice, then fills it from the header; nil leaves it off and
// silent.
void StartVoice(sound::Voice& voice, const SampleHeader* header);

}  // namespace player
