#include "player/formats/s3m_commands.h"

#include "player/effect_codes.h"

namespace player {
namespace {

enum S3mCommand : uint8_t {
  SetSpeed = 1,      // A
  JumpToOrder = 2,   // B
  BreakPattern = 3,  // C
  VolumeSlide = 4,   // D
  SlideDown = 5,     // E
  SlideUp = 6,       // F
  TonePorta = 7,     // G
  Vibrato = 8,       // H
  Arpeggio = 10,     // J
};

// Unknown commands are kept apart from the real effects by moving them past
// the last code; 35 + 220 is the highest that still fits a byte, so the
// commands above it (damaged files only) store no effect at all instead of
// wrapping round onto a real one.
constexpr uint8_t UnknownCommandBase = 35;
constexpr uint8_t HighestKeptUnknown = 255 - UnknownCommandBase;

constexpr S3mEffect Effect(EffectCode code, uint8_t parameter) { return {ToByte(code), parameter}; }

}  // namespace

S3mEffect ConvertS3mCommand(uint8_t command, uint8_t p, bool early) {
  switch (command) {
    case SetSpeed:
      return Effect(EffectCode::SetSpeedTempo, early ? static_cast<uint8_t>(p >> 4) : p);
    case JumpToOrder:
      return Effect(EffectCode::PositionJump, static_cast<uint8_t>(p + 1));
    case BreakPattern:
      return Effect(EffectCode::PatternBreak, p);
    case VolumeSlide:
      // DFx fine down, DxF fine up, anything else slides every tick.
      if (p > 0xF0) return Effect(EffectCode::FineVolumeDown, p & 0x0F);
      if ((p & 0x0F) == 0x0F && p > 0x0F) return Effect(EffectCode::FineVolumeUp, p >> 4);
      return Effect(EffectCode::VolumeSlide, p);
    case SlideDown:
      if (p > 0xF0) return Effect(EffectCode::FinePortaDown, p & 0x0F);
      return Effect(EffectCode::PortaDown, p);
    case SlideUp:
      if (p > 0xF0) return Effect(EffectCode::FinePortaUp, p & 0x0F);
      return Effect(EffectCode::PortaUp, p);
    case TonePorta:
      return Effect(EffectCode::TonePorta, p);
    case Vibrato:
      return Effect(EffectCode::Vibrato, p);
    case Arpeggio:
      return Effect(EffectCode::Arpeggio, p);
    default:
      if (command > HighestKeptUnknown) return Effect(EffectCode::None, 0);
      return {static_cast<uint8_t>(command + UnknownCommandBase), p};
  }
}

}  // namespace player
