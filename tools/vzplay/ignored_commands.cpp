/*
 * Lists the commands in a song that playing ignores, with the number of cells holding them, as one
 * line such as "7xx tremolo (12), E6x pattern loop (3)". The song's format picks a family, and the
 * family decides how a cell's effect code is turned into a name and a sorting key. The walk over
 * patterns, tracks and rows gathers the counts under those keys, so the text follows the order of
 * the codes and not that of the song.
 */
#include "tools/vzplay/ignored_commands.h"

#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "player/effect_codes.h"
#include "player/note_cell.h"
#include "player/pattern.h"
#include "player/song.h"
#include "player/track.h"

namespace vzplay {
namespace {

using player::EffectCode;
using player::FormatCode;
using player::ToByte;

// The loaders keep a command they have no effect for as this base + the
// format's command number, which no effect handler reads.
constexpr uint8_t UnplayedBase = player::EffectCodeCount;

// Relies on the sixteen E codes following one another from ExtendedE0; digit is 0 to 15.
constexpr uint8_t E(int digit) {
  return static_cast<uint8_t>(ToByte(EffectCode::ExtendedE0) + digit);
}

struct ModIgnored {
  uint8_t code;
  const char* name;
  bool zero_counts;  // the command does something with a zero parameter too
};

// MOD effects that are stored with their own code and have no handler. The
// E commands 1, 2, A, B are played.
constexpr std::array<ModIgnored, 13> kModIgnored = {{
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

enum class Family : uint8_t { Mod, S3m, Stm, Composer669, Okt };

// Formats not named here are read by the MOD table, so a new format with its own command numbers
// needs a case.
Family FamilyOf(FormatCode format) {
  switch (format) {
    case FormatCode::S3m:
    case FormatCode::S3mEarly:
      return Family::S3m;
    case FormatCode::Stm:
      return Family::Stm;
    case FormatCode::Composer669:
      return Family::Composer669;
    case FormatCode::Okt:
      return Family::Okt;
    default:
      return Family::Mod;
  }
}

// Commands count from 1: with 'A' as first, 1 gives "A" and 20 gives "T". A command of 0 would
// give the character before first.
std::string Letter(uint8_t command, char first) {
  return std::string(1, static_cast<char>(first + command - 1));
}

// S3M commands by letter (A = 1); S is named by its sub-command.
std::string S3mName(uint8_t command, uint8_t parameter) {
  static const std::map<uint8_t, const char*> names = {
      {9, "Ixx tremor"},
      {11, "Kxx vibrato and volume slide"},
      {12, "Lxx tone portamento and volume slide"},
      {13, "Mxx channel volume"},
      {14, "Nxx channel volume slide"},
      {15, "Oxx sample offset"},
      {16, "Pxx panning slide"},
      {17, "Qxx retrigger"},
      {18, "Rxx tremolo"},
      {20, "Txx tempo"},
      {21, "Uxx fine vibrato"},
      {22, "Vxx global volume"},
      {23, "Wxx global volume slide"},
      {24, "Xxx panning"},
      {25, "Yxx panbrello"},
      {26, "Zxx MIDI macro"},
  };
  static const std::map<uint8_t, const char*> special = {
      {0x0, "S0x filter"},           {0x1, "S1x glissando"},        {0x2, "S2x finetune"},
      {0x3, "S3x vibrato waveform"}, {0x4, "S4x tremolo waveform"}, {0x8, "S8x panning"},
      {0xA, "SAx stereo control"},   {0xB, "SBx pattern loop"},     {0xC, "SCx note cut"},
      {0xD, "SDx note delay"},       {0xE, "SEx pattern delay"},    {0xF, "SFx funk repeat"},
  };
  // The high half of the parameter picks the sub-command: B2h gives "SBx pattern loop", while 51h
  // has no entry and becomes "S5x".
  if (command == 19) {
    const auto found = special.find(static_cast<uint8_t>(parameter >> 4));
    if (found != special.end()) return found->second;
    char name[16];
    std::snprintf(name, sizeof name, "S%Xx", parameter >> 4);
    return name;
  }
  const auto found = names.find(command);
  if (found != names.end()) return found->second;
  // Letters without an entry above still get a name, so 10 gives "Jxx"; past Z the number itself
  // is shown, as in "command 27".
  if (command >= 1 && command <= 26) return Letter(command, 'A') + "xx";
  return "command " + std::to_string(command);
}

std::string StmName(uint8_t command) {
  if (command == 9) return "Ixx tremor";
  return Letter(command, 'A') + "xx";
}

std::string OktName(uint8_t command) {
  static const std::map<uint8_t, const char*> names = {
      {12, "12 arpeggio 3"},           {13, "13 note slide down"},    {17, "17 note slide up"},
      {21, "21 note slide down once"}, {30, "30 note slide up once"},
  };
  const auto found = names.find(command);
  if (found != names.end()) return found->second;
  return "command " + std::to_string(command);
}

// What an unplayed cell is called, and the place it takes in the list (its
// code, then its sub-command); nothing for a cell that plays or counts not.
struct Named {
  // Cells with equal keys are counted together, so two cells may share a key only if they also
  // share a name.
  std::pair<int, int> order;
  std::string name;
};

// Ignored commands come in two forms: under a code of their own, looked up in kModIgnored, or as
// UnplayedBase plus the format's number. MOD cells use the first form here, Oktalyzer cells either
// one, and the remaining families the second.
std::optional<Named> NameOf(Family family, const player::NoteCell& cell) {
  const uint8_t code = cell.Effect;
  if (family == Family::Mod || (family == Family::Okt && code < UnplayedBase)) {
    for (const ModIgnored& ignored : kModIgnored) {
      if (code != ignored.code) continue;
      // Oktalyzer shares the table's codes but not its names or its zero rule: these two count
      // whatever their parameter is, and the table's other codes are passed over.
      if (family == Family::Okt) {
        // Oktalyzer's filter and release are kept as E0 and E9.
        if (code == E(0x0)) return Named{{code, 0}, "15 filter"};
        if (code == E(0x9)) return Named{{code, 0}, "27 release"};
        return std::nullopt;
      }
      const bool extended = code >= E(0) && code <= E(0xF);
      // An E command's value is the low half of the parameter: with E9, 93h has the value 3 and
      // counts, while 90h has 0 and doesn't. E0 and EC count even at 0.
      const uint8_t value = extended ? cell.Parameter & 0x0F : cell.Parameter;
      if (!ignored.zero_counts && value == 0) return std::nullopt;
      return Named{{code, 0}, ignored.name};
    }
    return std::nullopt;
  }
  // Code 35 is a command byte of 0: no command at all.
  if (code <= UnplayedBase) return std::nullopt;
  // With a base of 35, code 54 is command 19, the S of an S3M. A parameter of B2h then gives the
  // key {54, 11}, which keeps its sub-commands apart in the list.
  const auto command = static_cast<uint8_t>(code - UnplayedBase);
  switch (family) {
    case Family::S3m:
      return Named{{code, command == 19 ? cell.Parameter >> 4 : 0},
                   S3mName(command, cell.Parameter)};
    case Family::Stm:
      return Named{{code, 0}, StmName(command)};
    case Family::Composer669:
      // Letter counts from 1 but these commands start at 0 for 'a', so one is added: command 1 is
      // "command b".
      return Named{{code, 0}, "command " + Letter(static_cast<uint8_t>(command + 1), 'a')};
    case Family::Okt:
      return Named{{code, 0}, OktName(command)};
    // MOD cells have returned above; the case completes the switch.
    case Family::Mod:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::string IgnoredCommands(const player::Song& song) {
  const Family family = FamilyOf(song.FormatCode);
  std::map<std::pair<int, int>, std::pair<std::string, uint32_t>> found;
  std::set<const player::Pattern*> counted;
  for (uint16_t order = 1; order <= song.SongLength; ++order) {
    const player::Pattern* pattern = song.PatternAtOrder(order);
    // A pattern played at several orders is counted once, so the totals are cells in the song's
    // patterns, not times they are reached. Patterns no order uses are left out.
    if (pattern == nullptr || !counted.insert(pattern).second) continue;
    for (uint8_t channel = 1; channel <= pattern->ChannelCount(); ++channel) {
      const uint16_t number = pattern->TrackNumber(channel);
      // Track number 0 stands for no track, so the channel is skipped without a lookup.
      const player::Track* track = number == 0 ? nullptr : song.FindTrack(number);
      if (track == nullptr) continue;
      for (uint16_t row = 1; row <= pattern->RowCount(); ++row) {
        player::NoteCell cell;
        track->GetRow(row, cell);
        if (std::optional<Named> named = NameOf(family, cell)) {
          // A key met for the first time starts with a count of 0; later cells write the same name
          // again and add one.
          auto& [name, count] = found[named->order];
          name = named->name;
          ++count;
        }
      }
    }
  }
  std::string out;
  // The map runs by code, then sub-command. With nothing found the result is an empty string.
  for (const auto& [order, entry] : found) {
    if (!out.empty()) out += ", ";
    out += entry.first + " (" + std::to_string(entry.second) + ")";
  }
  return out;
}

}  // namespace vzplay
