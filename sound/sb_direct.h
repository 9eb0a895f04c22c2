// What the outputs that send one sample per timer interrupt to the DSP
// (command 10h, no DMA) share: the bounded waits, kept short so that one
// interrupt never stalls, and the device operations.
#pragma once
#include <cstdint>

#include "platform/ports.h"
#include "sound/sample_handler.h"
#include "sound/sb_access.h"

namespace sound {

constexpr uint16_t DacCommandPolls = 100;  // before command 10h
constexpr uint16_t DacDataPolls = 10;      // before the sample byte

// At most polls - 1 reads of the write status; the byte goes to the DSP
// whether or not it became ready.
inline void WriteDspDirect(uint8_t value, uint16_t polls) {
  const uint16_t port = static_cast<uint16_t>(Dsp().SbBase + 0x0C);
  for (uint16_t count = polls; --count != 0;) {
    if ((platform::In8(port) & 0x80) == 0) break;
  }
  platform::Out8(port, value);
}

// Start: the card's one-time set-up and its speaker on, then the timer at
// the rate; Stop: the DSP speaker off (StopOutput then restores the timer).
class SbDirectDevice : public TimerDrivenDevice {
 public:
  SbDirectDevice(std::string_view name, uint16_t message, platform::InterruptHandler handler)
      : TimerDrivenDevice(name, false, message) {
    Handler = handler;
  }
  bool Detect() override { return DetectSb(); }
  void Start(uint16_t rate_hz) override {
    InitSb();
    SetRate(rate_hz);
  }
  void Stop() override { SpeakerOff(); }
};

}  // namespace sound
