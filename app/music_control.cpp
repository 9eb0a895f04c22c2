#include "app/music_control.h"

namespace app {

// The live sound fills these in: until then a song change and a volume step
// leave the (silent) player as it is.
void ChangeSong(int /*step*/) {}

void StepVolume(int /*step*/) {}

}  // namespace app
