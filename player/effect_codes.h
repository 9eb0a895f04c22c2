// Internal effect codes: the common language into which every loader
// translates its format's commands. Codes 1..16 are the Amiga effect number
// + 1; the Amiga E command (code 15) is never stored, its sub-commands E0..EF
// become codes 17..32.
#pragma once
#include <cstdint>

namespace player {

enum class EffectCode : uint8_t {
  None = 0,
  Arpeggio = 1,
  PortaUp = 2,
  PortaDown = 3,
  TonePorta = 4,
  Vibrato = 5,
  TonePortaVolumeSlide = 6,
  VibratoVolumeSlide = 7,
  Tremolo = 8,
  AmigaCommand8 = 9,
  SampleOffset = 10,
  VolumeSlide = 11,
  PositionJump = 12,
  SetVolume = 13,
  PatternBreak = 14,
  AmigaExtended = 15,  // never stored
  SetSpeedTempo = 16,
  ExtendedE0 = 17,
  FinePortaUp = 18,
  FinePortaDown = 19,
  ExtendedE3 = 20,  // E3..E9 are 20..26
  ExtendedE9 = 26,
  FineVolumeUp = 27,
  FineVolumeDown = 28,
  ExtendedEC = 29,  // EC..EF are 29..32
  ExtendedEF = 32,
  ArpeggioAround = 33,
  ArpeggioReturn = 34,
};

// Codes 0..34 have a slot in the later-tick table; higher codes do nothing.
constexpr uint8_t EffectCodeCount = 35;

constexpr uint8_t ToByte(EffectCode code) { return static_cast<uint8_t>(code); }

}  // namespace player
