// The later-tick handlers: a table indexed by effect code 0..34. They touch
// nothing but the channel.
#include <array>

#include "player/effect_codes.h"
#include "player/effects.h"
#include "player/vibrato_tables.h"

namespace player {

void VolumeSlideStep(Channel& channel, bool ignore_fine) {
  if (channel.FineVolumeSlide != 0 && !ignore_fine) return;
  // 8-bit sum: a result above 64 read unsigned is an overflow one way or the
  // other, and the slide's sign tells which.
  const auto v = static_cast<uint8_t>(channel.Volume + channel.VolumeSlide);
  // From volume 60 a slide of +8 gives 68 and is held at 64; from 2 a slide of -5 wraps to 253 and
  // becomes 0.
  if (v > 64) {
    channel.Volume = channel.VolumeSlide >= 0 ? 64 : 0;
  } else {
    channel.Volume = v;
  }
}

namespace {

// Counts ArpStep before using it, so the zero set on the first tick makes the first later tick
// play entry 0. That is the base note for Arpeggio, but the lower note for ArpeggioAround.
void ArpeggioThreeStep(Channel& channel) {
  ++channel.ArpStep;
  switch (channel.ArpStep) {
    case 1:
      channel.OutputPeriod = channel.ArpPeriods[0];
      break;
    case 2:
      channel.OutputPeriod = channel.ArpPeriods[1];
      break;
    case 3:
      channel.OutputPeriod = channel.ArpPeriods[2];
      channel.ArpStep = 0;
      break;
    default:
      break;
  }
}

// Up to the upper note, back to the middle, down to the lower, around again.
void ArpeggioFourStep(Channel& channel) {
  ++channel.ArpStep;
  switch (channel.ArpStep) {
    case 1:
      channel.OutputPeriod = channel.ArpPeriods[1];
      break;
    case 2:
      channel.OutputPeriod = channel.ArpPeriods[2];
      break;
    case 3:
      channel.OutputPeriod = channel.ArpPeriods[1];
      break;
    case 4:
      channel.OutputPeriod = channel.ArpPeriods[0];
      channel.ArpStep = 0;
      break;
    default:
      break;
  }
}

// No limits: the period wraps in 16 bits.
void PortaUpStep(Channel& channel) {
  channel.Period = static_cast<uint16_t>(channel.Period - channel.SlideSpeed);
  channel.OutputPeriod = channel.Period;
}

void PortaDownStep(Channel& channel) {
  channel.Period = static_cast<uint16_t>(channel.Period + channel.SlideSpeed);
  channel.OutputPeriod = channel.Period;
}

// Moves Period as well as OutputPeriod, so the next step starts from where this one ended. The
// target stays set on arrival; later steps overshoot and are cut back to it.
void TonePortaStep(Channel& channel) {
  if (channel.PortaTarget == 0 || channel.PortaSpeed == 0) return;
  // Going below zero wraps: period 10 with speed -16 gives 65530, whose top bit marks it as past
  // the target. Upward, 420 with speed 16 and target 428 gives 436, cut to 428.
  auto b = static_cast<uint16_t>(channel.Period + channel.PortaSpeed);
  if (channel.PortaSpeed > 0) {
    if (b > channel.PortaTarget) b = channel.PortaTarget;
  } else if ((b & 0x8000) != 0 || b < channel.PortaTarget) {
    b = channel.PortaTarget;
  }
  channel.Period = b;
  channel.OutputPeriod = b;
}

// Leaves Period alone as the centre of the swing and writes the offset to OutputPeriod.
void VibratoStep(Channel& channel) {
  // Positions 0..127 walk the 32 table entries, four positions to each; 128..255 walk them again
  // with the sign turned. Position 132 thus uses entry 1, as position 4 does.
  const uint16_t s = VibratoSine[(channel.VibratoPos >> 2) & 31];
  // A table value of 255 at depth 4 gives 2040 >> 8, an offset of 7.
  auto m = static_cast<uint16_t>((s * channel.VibratoDepth * 2) >> 8);
  if (channel.VibratoPos >= 128) m = static_cast<uint16_t>(-m);
  channel.OutputPeriod = static_cast<uint16_t>(channel.Period + m);
  // The 8-bit wrap closes the cycle: a speed of 16 takes 16 ticks.
  channel.VibratoPos = static_cast<uint8_t>(channel.VibratoPos + channel.VibratoSpeed);
}

// Gives the step the one-argument signature the table needs, with fine slides left out.
void VolumeSlideLater(Channel& channel) { VolumeSlideStep(channel); }

void TonePortaVolumeSlide(Channel& channel) {
  TonePortaStep(channel);
  VolumeSlideStep(channel);
}

void VibratoVolumeSlide(Channel& channel) {
  VibratoStep(channel);
  VolumeSlideStep(channel);
}

using LaterTickHandler = void (*)(Channel&);

// Codes without an entry stay null and have no later-tick work; the fine portamentos, for example,
// move on the first tick.
constexpr std::array<LaterTickHandler, EffectCodeCount> MakeLaterTickTable() {
  std::array<LaterTickHandler, EffectCodeCount> table = {};
  table[ToByte(EffectCode::Arpeggio)] = ArpeggioThreeStep;
  table[ToByte(EffectCode::PortaUp)] = PortaUpStep;
  table[ToByte(EffectCode::PortaDown)] = PortaDownStep;
  table[ToByte(EffectCode::TonePorta)] = TonePortaStep;
  table[ToByte(EffectCode::Vibrato)] = VibratoStep;
  table[ToByte(EffectCode::TonePortaVolumeSlide)] = TonePortaVolumeSlide;
  table[ToByte(EffectCode::VibratoVolumeSlide)] = VibratoVolumeSlide;
  table[ToByte(EffectCode::VolumeSlide)] = VolumeSlideLater;
  // After a fine slide these do nothing; a zero parameter after a normal slide carries that slide
  // on.
  table[ToByte(EffectCode::FineVolumeUp)] = VolumeSlideLater;
  table[ToByte(EffectCode::FineVolumeDown)] = VolumeSlideLater;
  table[ToByte(EffectCode::ArpeggioAround)] = ArpeggioThreeStep;
  table[ToByte(EffectCode::ArpeggioReturn)] = ArpeggioFourStep;
  return table;
}

constexpr std::array<LaterTickHandler, EffectCodeCount> LaterTickTable = MakeLaterTickTable();

}  // namespace

// The range check must precede the lookup, since Effect comes from the cell unchecked.
void LaterTickEffects(Channel& channel) {
  if (channel.Effect >= EffectCodeCount) return;
  if (const LaterTickHandler handler = LaterTickTable[channel.Effect]) handler(channel);
}

}  // namespace player
