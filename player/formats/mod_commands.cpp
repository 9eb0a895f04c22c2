#include "player/formats/mod_commands.h"

#include "player/effect_codes.h"

namespace player {
namespace {

constexpr uint8_t FileExtended = 0xE;
constexpr uint8_t MaxVolume = 64;

}  // namespace

// b0: sample bit 4 and period bits 10..8 (bit 11 is dropped); b1: period
// low byte; b2: sample bits 3..0 and the effect; b3: the parameter.
NoteCell ConvertModCell(const uint8_t* bytes, int row, uint8_t& row_count) {
  NoteCell cell;
  cell.Sample = static_cast<uint8_t>((bytes[0] & 0x10) | (bytes[2] >> 4));
  cell.Period = static_cast<uint16_t>(((bytes[0] & 0x07) << 8) | bytes[1]);
  const uint8_t effect = bytes[2] & 0x0F;
  uint8_t parameter = bytes[3];
  if (effect == 0 && parameter == 0) return cell;  // no effect
  uint8_t code = static_cast<uint8_t>(effect + 1);
  if (effect == FileExtended) {
    code = static_cast<uint8_t>(ToByte(EffectCode::ExtendedE0) + (parameter >> 4));
    parameter &= 0x0F;
  }
  switch (static_cast<EffectCode>(code)) {
    case EffectCode::PositionJump:
      parameter = static_cast<uint8_t>(parameter + 1);  // 1-based order position
      break;
    case EffectCode::PatternBreak:
      parameter = static_cast<uint8_t>((parameter & 0x3F) + 1);
      break;
    case EffectCode::SetVolume:
      if (parameter > MaxVolume) parameter = MaxVolume;
      break;
    default:
      break;
  }
  if ((code == ToByte(EffectCode::PositionJump) || code == ToByte(EffectCode::PatternBreak)) &&
      row + 1 < row_count) {
    row_count = static_cast<uint8_t>(row + 1);
  }
  cell.Effect = code;
  cell.Parameter = parameter;
  return cell;
}

}  // namespace player
