// Internal to the audio room: where each stream of the mix is heard, and at
// what gain. The stereo rig's halves (a DAC on each printer port, or a DAC
// beside the Sound Blaster) are placed left and right while both of them are
// sounding; every stream is centred otherwise.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/devices/audio_device.h"

namespace platform {

// What the placement needs to know of a stream.
struct StreamSeat {
  AudioPlace place;
  int channels;
  bool sounding;  // changed its output lately
  float gain;     // the device's own (AudioDevice::MixGain)
};

struct StreamGains {
  bool left;      // heard in the left channel
  bool right;     // and in the right (never, when the mix's channels are equal)
  bool one_side;  // a stereo stream heard on its side only, as its mean
  float gain;     // its frames times this
};

struct Placement {
  std::vector<StreamSeat> seats;  // the input, filled by the mix
  // Mono streams heard on both sides (the usual mix: one DAC or speaker)
  // give two equal channels: the left one is mixed and written to both.
  bool equal_channels = true;
  std::vector<StreamGains> streams;  // one for each seat, in order
};

// The placement of the streams of `into.seats`; `into` is reused from one
// mix to the next.
void PlaceStreams(Placement& into);

}  // namespace platform
