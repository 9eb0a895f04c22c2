#include "sound/output_modules.h"

namespace sound {

// No output device family has landed yet: each routine registers nothing.
void InitSpeakerOutput() {}
void InitSoundBlasterOutputs() {}
void InitDacOutputs() {}
void InitDacSoundBlasterOutputs() {}
void InitAdlibOutput() {}

}  // namespace sound
