// Sound Blaster detection and DSP access.
#include "sound/sb_access.h"

#include <string>

#include "platform/ports.h"
#include "sound/diagnostic_display.h"

namespace sound {

SbDspState state::dsp;

namespace {

constexpr uint16_t MixerAddress = 0x04;
constexpr uint16_t MixerData = 0x05;
constexpr uint16_t ResetPort = 0x06;
constexpr uint16_t ReadData = 0x0A;
constexpr uint16_t WriteData = 0x0C;
constexpr uint16_t ReadStatus = 0x0E;

constexpr uint16_t ScanFirst = 0x210;
constexpr uint16_t ScanLast = 0x280;
constexpr uint16_t LongPolls = 65535;
constexpr int AnswerTries = 10;

uint16_t Port(uint16_t offset) { return static_cast<uint16_t>(Dsp().SbBase + offset); }

// Waits with `polls`: at most polls - 1 reads of `status` until its bit 7 is
// `ready_bit`. DspReady keeps what was left of the count.
void WaitDsp(uint16_t status, bool ready_bit, uint16_t polls) {
  uint16_t count = polls;
  for (;;) {
    --count;
    if (count == 0) break;
    const bool bit = platform::In8(Port(status)) & 0x80;
    if (bit == ready_bit) break;
  }
  Dsp().DspReady = static_cast<uint8_t>((count & 0xFF) | (count >> 8));
}

// A read made while the byte is AAh (a reset's answer left over) or the
// wait ran out is made again, up to ten reads in all.
uint8_t ReadAnswer() {
  uint8_t value = 0;
  for (int reads = 1;; ++reads) {
    value = ReadDsp(LongPolls);
    if (!((value == 0xAA || Dsp().DspReady == 0) && reads < AnswerTries)) break;
  }
  return value;
}

}  // namespace

bool ResetDsp() {
  // The short pause between the two writes costs no machine time here; the
  // card takes any pulse.
  platform::Out8(Port(ResetPort), 1);
  platform::Out8(Port(ResetPort), 0);
  uint8_t value = 0;
  for (int i = 0; i < 100 && value != 0xAA; ++i) {
    platform::In8(Port(ReadStatus));
    value = platform::In8(Port(ReadData));
  }
  return value == 0xAA;
}

bool DetectSb() {
  if (Dsp().SbFound) return true;
  uint16_t first = ScanFirst, last = ScanLast;
  if (Dsp().SbPortSetting < 0x8000) first = last = Dsp().SbPortSetting;
  for (uint16_t base = first; base <= last; base += 0x10) {
    Dsp().SbBase = base;
    Dsp().SbFound = ResetDsp();
    if (Dsp().SbFound) break;
  }
  return Dsp().SbFound;
}

void WriteDsp(uint8_t value, uint16_t polls) {
  ShowHex(value, 0x60);
  WaitDsp(WriteData, false, polls);
  if (Dsp().DspReady == 0) {
    platform::In8(Port(ReadData));
    WaitDsp(WriteData, false, polls);
  }
  platform::Out8(Port(WriteData), value);
  ShowChar(static_cast<uint8_t>(0x41 + Dsp().DspReady), 0x40);
}

uint8_t ReadDsp(uint16_t polls) {
  WaitDsp(ReadStatus, true, polls);
  return platform::In8(Port(ReadData));
}

void WriteMixer(uint8_t reg, uint8_t value) {
  platform::Out8(Port(MixerAddress), reg);
  platform::Out8(Port(MixerData), value);
}

uint8_t ReadMixer(uint8_t reg) {
  platform::Out8(Port(MixerAddress), reg);
  return platform::In8(Port(MixerData));
}

void InitSb() {
  if (!DetectSb()) return;
  if (!Dsp().SbInitialised) {
    GetDspVersion();
    Dsp().HighSpeed = Dsp().DspVersion >= 0x200 && Dsp().HighSpeedAllowed;
    WriteDsp(0xD1, Dsp().DspTimeout);
  }
  Dsp().SbInitialised = true;
}

void SpeakerOff() {
  if (Dsp().SbFound && Dsp().SbInitialised) WriteDsp(0xD3, Dsp().DspTimeout);
}

void GetDspVersion() {
  WriteDsp(0xE1, Dsp().DspTimeout);
  const uint8_t major = ReadAnswer();
  const uint8_t minor = ReadDsp(Dsp().DspTimeout);
  Dsp().DspVersion = static_cast<uint16_t>(major << 8 | minor);
}

void GetDspIdent() {
  WriteDsp(0xE3, Dsp().DspTimeout);
  std::string text(1, static_cast<char>(ReadAnswer()));
  while (Dsp().DspReady != 0 && text.size() < 80)
    text += static_cast<char>(ReadDsp(Dsp().DspTimeout));
  text.pop_back();  // the closing zero, or the byte of the read that ran out
  Dsp().DspIdent = text;
}

bool DetectMixer() {
  if (DetectSb() && !Dsp().MixerFound) {
    const uint8_t saved = ReadMixer(0x22);
    WriteMixer(0x22, 0xF3);
    Dsp().MixerFound = ReadMixer(0x22) == 0xF3;
    WriteMixer(0x22, saved);
  }
  return Dsp().MixerFound;
}

bool DetectSbPro() {
  if (Dsp().SbProFound) return true;
  if (!Dsp().SbInitialised) InitSb();
  Dsp().SbProFound = DetectSb() && DetectMixer() && Dsp().DspVersion < 0x400;
  return Dsp().SbProFound;
}

bool DetectSb16() {
  if (Dsp().Sb16Found) return true;
  if (!Dsp().SbInitialised) InitSb();
  Dsp().Sb16Found = DetectSb() && DetectMixer() && Dsp().DspVersion >= 0x400;
  return Dsp().Sb16Found;
}

void SetSbStereo(bool stereo) {
  if (!Dsp().SbProFound) return;
  Dsp().StereoOutput = stereo;
  const uint8_t value = ReadMixer(0x0E);
  WriteMixer(0x0E, static_cast<uint8_t>((value & 0xFD) + (stereo ? 2 : 0)));
}

}  // namespace sound
