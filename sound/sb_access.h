// Finding a Sound Blaster and talking to its DSP and mixer: the reset at
// each candidate base, the version and identification reads, the probes
// that tell an older stereo card (mixer, DSP below 4.00) from a version-4
// card, and the polled byte access the direct and DMA outputs use. Every
// wait is a bounded count of port reads; a wait that runs out is no error.
#pragma once
#include <cstdint>

#include "platform/short_string.h"

namespace sound {

// The program's side of the card: where it is, what it is, and the polled
// access's last result. The defaults are the start-up values.
struct SbDspState {
  uint16_t SbBase = 0x220;          // 220h until detection runs
  uint16_t SbPortSetting = 0xFFFF;  // a fixed base to try; 8000h and above: scan
  uint16_t DspTimeout = 5000;       // polls for ordinary writes and reads
  bool HighSpeedAllowed = true;
  bool SbFound = false;        // a DSP answered the reset
  bool SbInitialised = false;  // InitSb has done its one-time part
  uint16_t DspVersion = 0;     // major x 256 + minor
  bool HighSpeed = false;      // DspVersion >= 200h and HighSpeedAllowed
  bool MixerFound = false;
  bool SbProFound = false;
  bool Sb16Found = false;
  uint8_t DspReady = 0;  // polls left after the last wait, bytes ORed; 0: ran out
  platform::ShortString<80> DspIdent;
  // The DMA outputs' stereo flag; SetSbStereo sets it on a card with the Pro mixer.
  bool StereoOutput = false;
};

namespace state {
extern SbDspState dsp;
}
inline SbDspState& Dsp() { return state::dsp; }

bool DetectSb();
void InitSb();
void SpeakerOff();
bool ResetDsp();
void WriteDsp(uint8_t value, uint16_t polls);
uint8_t ReadDsp(uint16_t polls);
void WriteMixer(uint8_t reg, uint8_t value);
uint8_t ReadMixer(uint8_t reg);
void GetDspVersion();
void GetDspIdent();
bool DetectMixer();
bool DetectSbPro();
bool DetectSb16();
void SetSbStereo(bool stereo);

}  // namespace sound
