// The mixer in use.
#include "sound/mixer.h"

namespace sound {
namespace {

MixerState own_mixer;  // until a player hands in its own
MixerState* active_mixer = &own_mixer;

}  // namespace

MixerState& Mixer() { return *active_mixer; }

void UseMixer(MixerState& mixer) { active_mixer = &mixer; }

}  // namespace sound
