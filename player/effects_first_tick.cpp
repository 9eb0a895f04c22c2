// First-tick processing: the cell's period and effect enter the channel, and
// the first-tick handler of its code runs once.
#include "player/effect_codes.h"
#include "player/effects.h"
#include "player/period_tables.h"
#include "player/song.h"
#include "player/song_position.h"

namespace player {
namespace {

uint8_t HighNibble(uint8_t p) { return p >> 4; }
uint8_t LowNibble(uint8_t p) { return p & 0x0F; }

// The period `offset` notes away from `period`, or `period` itself when
// either lookup falls outside its table (periods of 2048 and more, notes past
// either end): such an arpeggio step plays the base note.
uint16_t NoteAway(uint16_t period, int offset) {
  const auto note = NoteIndexOfPeriod(period);
  if (!note) return period;
  return PeriodOfNote(*note + offset).value_or(period);
}

// The arpeggio base is the cell's period, which the caller has already
// copied into Period when there is one.
void ArpeggioStart(Channel& channel, uint8_t p) {
  channel.ArpStep = 0;
  const uint16_t n = channel.Period;
  channel.ArpPeriods = {n, NoteAway(n, HighNibble(p)), NoteAway(n, LowNibble(p))};
}

void ArpeggioAroundStart(Channel& channel, uint8_t p) {
  channel.ArpStep = 0;
  const uint16_t n = channel.Period;
  channel.ArpPeriods = {NoteAway(n, -HighNibble(p)), n, NoteAway(n, LowNibble(p))};
}

void FineSlide(Channel& channel, uint8_t p, EffectCode normal, int direction) {
  if (p != 0) {
    channel.SlideSpeed = p;
    channel.FineSlideMemory = 1;
  } else if (channel.FineSlideMemory == 0) {
    // A zero fine slide after a normal one carries the normal slide on, on
    // every later tick (test: FinePortaZeroAfterNormalSlideSlidesEveryTick).
    channel.Effect = ToByte(normal);
  }
  if (channel.FineSlideMemory != 0) {
    channel.Period = static_cast<uint16_t>(channel.Period + direction * channel.SlideSpeed);
    channel.OutputPeriod = channel.Period;
  }
}

void SlideStart(Channel& channel, uint8_t p, EffectCode fine, EffectCode normal, int direction) {
  if (p != 0) {
    channel.SlideSpeed = p;
    channel.FineSlideMemory = 0;
  } else if (channel.FineSlideMemory != 0) {
    // A zero slide after a fine one repeats the fine slide once, on this tick
    // only (test: PortaZeroAfterFineSlideMovesOnce).
    channel.Effect = ToByte(fine);
    FineSlide(channel, p, normal, direction);
  }
}

void TonePortaStart(Channel& channel, NoteCell& cell) {
  if (cell.Period != 0) {
    channel.PortaTarget = cell.Period;
  } else if (channel.PortaTarget == 0) {
    channel.PortaTarget = channel.OutputPeriod;
  }
  uint8_t p = cell.Parameter;
  if (p == 0) {
    const int magnitude = channel.PortaSpeed < 0 ? -channel.PortaSpeed : channel.PortaSpeed;
    p = static_cast<uint8_t>(magnitude);
    cell.Parameter = p;
  }
  const auto distance = static_cast<int16_t>(channel.PortaTarget - channel.OutputPeriod);
  channel.PortaSpeed = static_cast<int16_t>(distance < 0 ? -p : p);
  channel.Period = channel.OutputPeriod;
}

void VibratoStart(Channel& channel, uint8_t p) {
  if (LowNibble(p) != 0) channel.VibratoDepth = LowNibble(p);
  if (HighNibble(p) != 0) channel.VibratoSpeed = static_cast<uint8_t>(4 * HighNibble(p));
}

void VolumeSlideStart(Channel& channel, uint8_t p) {
  if (p != 0) {
    channel.FineVolumeSlide = 0;
    channel.VolumeSlide = static_cast<int8_t>(p > 15 ? HighNibble(p) : -LowNibble(p));
  } else if (channel.FineVolumeSlide != 0) {
    // A zero slide after a fine one repeats the fine step once
    // (test: VolumeSlideZeroAfterFineSlideStepsOnce).
    VolumeSlideStep(channel, true);
  }
}

void FineVolumeStart(Channel& channel, uint8_t p, int direction) {
  if (p != 0) {
    channel.FineVolumeSlide = 1;
    channel.VolumeSlide = static_cast<int8_t>(direction * LowNibble(p));
  }
  if (channel.FineVolumeSlide != 0) VolumeSlideStep(channel, true);
}

void SetVolume(Channel& channel, NoteCell& cell) {
  if (cell.Parameter > 64) cell.Parameter = 64;
  channel.Volume = cell.Parameter;
}

// The limit between speed and tempo is 48, not 32
// (test: SetSpeedTempoSplitsAtFortyEight).
void SetSpeedTempo(uint8_t p) {
  if (p > 48) {
    Position().Tempo = p;
  } else if (p != 0) {
    Position().Speed = p;
  }
}

// Loaders store the 1-based order position.
void PositionJump(uint8_t p) {
  SongPosition& pos = Position();
  pos.NextOrder = p;
  pos.NextRow = p <= pos.EndOrder ? 1 : PastEnd;
}

// The parameter is not used: a break always goes on at the first row of the
// next order position (test: PatternBreakIgnoresItsRow).
void PatternBreak() {
  SongPosition& pos = Position();
  if (pos.NextRow != 1) ++pos.NextOrder;
  pos.NextRow = pos.NextOrder > pos.EndOrder ? PastEnd : 1;
}

bool IsVibrato(uint8_t code) {
  return code == ToByte(EffectCode::Vibrato) || code == ToByte(EffectCode::VibratoVolumeSlide);
}

void RunFirstTickHandler(Channel& channel, NoteCell& cell) {
  const uint8_t p = cell.Parameter;
  switch (static_cast<EffectCode>(cell.Effect)) {
    case EffectCode::Arpeggio:
      ArpeggioStart(channel, p);
      break;
    case EffectCode::ArpeggioAround:
    case EffectCode::ArpeggioReturn:
      ArpeggioAroundStart(channel, p);
      break;
    case EffectCode::PortaUp:
      SlideStart(channel, p, EffectCode::FinePortaUp, EffectCode::PortaUp, -1);
      break;
    case EffectCode::PortaDown:
      SlideStart(channel, p, EffectCode::FinePortaDown, EffectCode::PortaDown, +1);
      break;
    case EffectCode::FinePortaUp:
      FineSlide(channel, p, EffectCode::PortaUp, -1);
      break;
    case EffectCode::FinePortaDown:
      FineSlide(channel, p, EffectCode::PortaDown, +1);
      break;
    case EffectCode::TonePorta:
      TonePortaStart(channel, cell);
      break;
    case EffectCode::Vibrato:
      VibratoStart(channel, p);
      break;
    case EffectCode::TonePortaVolumeSlide:
    case EffectCode::VibratoVolumeSlide:
    case EffectCode::VolumeSlide:
      VolumeSlideStart(channel, p);
      break;
    case EffectCode::FineVolumeUp:
      FineVolumeStart(channel, p, +1);
      break;
    case EffectCode::FineVolumeDown:
      FineVolumeStart(channel, p, -1);
      break;
    case EffectCode::SetVolume:
      SetVolume(channel, cell);
      break;
    case EffectCode::SetSpeedTempo:
      SetSpeedTempo(p);
      break;
    case EffectCode::PositionJump:
      PositionJump(p);
      break;
    case EffectCode::PatternBreak:
      PatternBreak();
      break;
    default:
      break;  // tremolo, sample offset and the other E commands do nothing
  }
}

}  // namespace

void FirstTickEffects(Channel& channel, NoteCell& cell) {
  // The arpeggio or vibrato offset of the previous row ends. After the two
  // around-arpeggios nothing is restored: their last period sounds on
  // (test: ArpeggioAroundLeavesItsLastPeriod).
  const uint8_t previous = channel.Effect;
  if (previous == ToByte(EffectCode::Arpeggio) ||
      (IsVibrato(previous) && !IsVibrato(cell.Effect))) {
    channel.OutputPeriod = channel.Period;
  }
  if (cell.Period != 0) channel.Period = cell.Period;
  channel.Effect = cell.Effect;
  channel.Parameter = cell.Parameter;
  RunFirstTickHandler(channel, cell);
  // With tone portamento + volume slide a note sounds at once, and the
  // portamento then moves from it toward the earlier target.
  if (cell.Period != 0 && cell.Effect != ToByte(EffectCode::TonePorta)) {
    channel.OutputPeriod = cell.Period;
  }
}

}  // namespace player
