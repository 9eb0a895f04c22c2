// Finding a Sound Blaster and talking to its DSP and mixer: the reset at
// each candidate base, the version and identification reads, the probes
// that tell an older stereo card (mixer, DSP below 4.00) from a version-4
// card, and the polled byte access the direct and DMA outputs use. Every
// wait is a bounded count of port reads; a wait that runs out is no error.
#pragma once
#include <cstdint>

#include "platform/short_string.h"

namespace sound {

extern uint16_t SbBase;         // 220h until detection runs
extern uint16_t SbPortSetting;  // a fixed base to try; 8000h and above: scan
extern uint16_t DspTimeout;     // 5000 polls for ordinary writes and reads
extern bool HighSpeedAllowed;   // 1 by default
extern bool SbFound;            // a DSP answered the reset
extern bool SbInitialised;      // InitSb has done its one-time part
extern uint16_t DspVersion;     // major x 256 + minor
extern bool HighSpeed;          // DspVersion >= 200h and HighSpeedAllowed
extern bool MixerFound;
extern bool SbProFound;
extern bool Sb16Found;
extern uint8_t DspReady;  // polls left after the last wait, bytes ORed; 0: ran out
extern platform::ShortString<80> DspIdent;
// The DMA outputs' stereo flag; SetSbStereo sets it on a card with the Pro mixer.
extern bool StereoOutput;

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

// Start-up state: nothing detected, the defaults above (and between tests).
void ResetSoundBlasterAccess();

}  // namespace sound
