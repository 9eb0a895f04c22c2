// OKT cells: notes through OktPeriods, effects onto the internal codes.
#include "player/effect_codes.h"
#include "player/formats/okt_header.h"

namespace player {
namespace {

// Effect 31 carries volume commands in ranges of its parameter.
void ConvertVolumeCommand(uint8_t parameter, NoteCell& cell) {
  cell.Parameter = parameter;
  if (parameter <= 0x40) {
    cell.Effect = ToByte(EffectCode::SetVolume);
  } else if (parameter <= 0x4F) {
    cell.Effect = ToByte(EffectCode::VolumeSlide);
    cell.Parameter = static_cast<uint8_t>(parameter - 0x40);  // down
  } else if (parameter <= 0x5F) {
    cell.Effect = ToByte(EffectCode::FineVolumeDown);
    cell.Parameter = static_cast<uint8_t>(parameter - 0x50);
  } else if (parameter <= 0x6F) {
    cell.Effect = ToByte(EffectCode::VolumeSlide);
    cell.Parameter = static_cast<uint8_t>((parameter - 0x60) * 16);  // up
  } else if (parameter <= 0x7F) {
    cell.Effect = ToByte(EffectCode::FineVolumeUp);
    cell.Parameter = static_cast<uint8_t>(parameter - 0x70);
  }
}

}  // namespace

NoteCell ConvertOktCell(const uint8_t* bytes) {
  NoteCell cell;
  const uint8_t note = bytes[0];
  // Notes past 36 have no period: they give no note, as 0 does.
  if (note >= 1 && note <= OktNoteCount) {
    cell.Period = OktPeriods[note - 1];
    cell.Sample = static_cast<uint8_t>(bytes[1] + 1);
  }
  const uint8_t parameter = bytes[3];
  cell.Parameter = parameter;
  switch (bytes[2]) {
    case 1:
      cell.Effect = ToByte(EffectCode::PortaDown);
      break;
    case 2:
      cell.Effect = ToByte(EffectCode::PortaUp);
      break;
    case 10:
      cell.Effect = ToByte(EffectCode::ArpeggioAround);
      break;
    case 11:
      cell.Effect = ToByte(EffectCode::ArpeggioReturn);
      break;
    case 15:
      cell.Effect = ToByte(EffectCode::ExtendedE0);
      break;
    case 25:
      // The order position in two decimal digits, made 1-based.
      cell.Effect = ToByte(EffectCode::PositionJump);
      cell.Parameter = static_cast<uint8_t>((parameter >> 4) * 10 + (parameter & 0x0F) + 1);
      break;
    case 27:
      cell.Effect = ToByte(EffectCode::ExtendedE9);
      break;
    case 28:
      cell.Effect = ToByte(EffectCode::SetSpeedTempo);
      break;
    case 31:
      ConvertVolumeCommand(parameter, cell);
      break;
    default:
      // 12, 13, 17, 21, 30 and the rest play nothing here; they are kept
      // past the effect table, where no handler reads them, for the
      // listing of commands this player leaves out.
      if (bytes[2] != 0 && bytes[2] <= 255 - EffectCodeCount) {
        cell.Effect = static_cast<uint8_t>(EffectCodeCount + bytes[2]);
      }
      break;
  }
  return cell;
}

}  // namespace player
