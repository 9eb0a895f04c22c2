/*
 * Walks every row and channel of the patterns in a song's order list and reports which commands
 * from a fixed table occur there with a parameter that matters. Patterns that no order refers to
 * are not looked at. Hits are gathered as flags first and turned into text at the end.
 */
#include "tools/vzplay/ignored_commands.h"

#include <array>

#include "player/effect_codes.h"
#include "player/note_cell.h"
#include "player/pattern.h"
#include "player/song.h"

namespace vzplay {
namespace {

using player::EffectCode;
using player::ToByte;

struct Ignored {
  uint8_t code;
  const char* name;
  bool zero_counts;  // the command does something with a zero parameter too
};

// The E commands have consecutive codes, so E(0x9) is the code of E0x plus 9.
constexpr uint8_t E(int digit) {
  return static_cast<uint8_t>(ToByte(EffectCode::ExtendedE0) + digit);
}

// In the order they are listed. The E commands 1, 2, A, B have handlers.
constexpr std::array<Ignored, 13> kIgnored = {{
    {ToByte(EffectCode::Tremolo), "7xx tremolo", false},
    {ToByte(EffectCode::AmigaCommand8), "8xx panning", false},
    {ToByte(EffectCode::SampleOffset), "9xx sample offset", false},
    {E(0x0), "E0x filter", true},
    {E(0x3), "E3x glissando", false},
    {E(0x4), "E4x vibrato waveform", false},
    {E(0x5), "E5x finetune", false},
    {E(0x6), "E6x pattern loop", false},
    {E(0x7), "E7x tremolo waveform", false},
    {E(0x9), "E9x retrigger", false},
    {E(0xC), "ECx note cut", true},
    {E(0xD), "EDx note delay", false},
    {E(0xE), "EEx pattern delay", false},
}};

// For an E command only the low digit is the argument, so a parameter of 0x90 counts as zero while
// 0x93 does not.
bool Counts(const Ignored& command, uint8_t parameter) {
  if (command.zero_counts) return true;
  const bool extended = command.code >= E(0) && command.code <= E(0xF);
  return (extended ? parameter & 0x0F : parameter) != 0;
}

}  // namespace

std::string IgnoredCommands(const player::Song& song) {
  // Runs parallel to kIgnored: a command is named once however often it occurs, and in table
  // order, not in the order the song uses it.
  std::array<bool, kIgnored.size()> found = {};
  for (uint16_t order = 1; order <= song.SongLength; ++order) {
    const player::Pattern* pattern = song.PatternAtOrder(order);
    if (pattern == nullptr) continue;
    for (uint16_t row = 1; row <= pattern->RowCount(); ++row) {
      for (uint8_t channel = 1; channel <= pattern->ChannelCount(); ++channel) {
        player::NoteCell cell;
        song.GetCell(order, row, channel, cell);
        for (size_t i = 0; i < kIgnored.size(); ++i) {
          if (cell.Effect == kIgnored[i].code && Counts(kIgnored[i], cell.Parameter))
            found[i] = true;
        }
      }
    }
  }
  std::string out;
  for (size_t i = 0; i < kIgnored.size(); ++i) {
    if (!found[i]) continue;
    if (!out.empty()) out += ", ";
    out += kIgnored[i].name;
  }
  return out;
}

}  // namespace vzplay
