/*
 * Translates the nine configuration bytes to and from named fields, judges four of them and
 * resolves a typed output name. Decode takes bytes as they come, so a caller must run
 * ConfigProblems or ValidateConfig before relying on the ranges. MatchDeviceName yields a table
 * row counted from 1, which is one less than the device byte for the same output.
 */
#include "app/config_record.h"

#include <cctype>

namespace app {

std::array<uint8_t, ConfigRecordBytes> ConfigRecord::Encode() const {
  // The order here is the file's byte order and must mirror the indices in Decode.
  return {SoundDevice, MixRateRow, SbDma, SbIrq, Reserved5, Reserved6, Filter, Halve, Reserved9};
}

ConfigRecord ConfigRecord::Decode(const std::array<uint8_t, ConfigRecordBytes>& b) {
  ConfigRecord r;
  r.SoundDevice = b[0];
  r.MixRateRow = b[1];
  r.SbDma = b[2];
  r.SbIrq = b[3];
  r.Reserved5 = b[4];
  r.Reserved6 = b[5];
  r.Filter = b[6];
  r.Halve = b[7];
  r.Reserved9 = b[8];
  return r;
}

std::vector<ConfigProblem> ConfigProblems(const ConfigRecord& r) {
  std::vector<ConfigProblem> problems;
  // The 15 names plus the "no music" value give the upper limit 16. The message spells its limits
  // out, so a change of table size has to be made there too.
  if (r.SoundDevice < 1 || r.SoundDevice > DeviceNameTable.size() + 1) {
    problems.push_back({ConfigField::SoundDevice,
                        "device byte " + std::to_string(r.SoundDevice) + " is outside 1..16"});
  }
  if (r.MixRateRow < 1 || r.MixRateRow > MixRateTableRows) {
    problems.push_back({ConfigField::MixRateRow,
                        "rate row " + std::to_string(r.MixRateRow) + " is outside 1..13"});
  }
  // 8-bit DMA channels are 0, 1 and 3 (2 belongs to the floppy controller).
  if (r.SbDma != 0 && r.SbDma != 1 && r.SbDma != 3) {
    problems.push_back({ConfigField::SbDma, "DMA channel " + std::to_string(r.SbDma) +
                                                " is not an 8-bit channel (0, 1, 3)"});
  }
  if (r.SbIrq != 2 && r.SbIrq != 3 && r.SbIrq != 5 && r.SbIrq != 7 && r.SbIrq != 10) {
    problems.push_back(
        {ConfigField::SbIrq,
         "IRQ " + std::to_string(r.SbIrq) + " is not one a Sound Blaster uses (2, 3, 5, 7, 10)"});
  }
  return problems;
}

std::optional<std::string> ValidateConfig(const ConfigRecord& r) {
  const std::vector<ConfigProblem> problems = ConfigProblems(r);
  if (problems.empty()) return std::nullopt;
  return problems.front().why;
}

DeviceMatch MatchDeviceName(std::string_view typed) {
  // The casts keep characters above 127 from reaching toupper as negative values, which is
  // undefined.
  const auto starts = [typed](std::string_view name) {
    if (typed.size() > name.size()) return false;
    for (size_t i = 0; i < typed.size(); ++i) {
      if (std::toupper(static_cast<unsigned char>(typed[i])) !=
          std::toupper(static_cast<unsigned char>(name[i])))
        return false;
    }
    return true;
  };
  DeviceMatch match;
  // An empty text would otherwise count as the start of all 15 names.
  if (typed.empty()) return match;
  for (size_t row = 0; row < DeviceNameTable.size(); ++row) {
    const std::string_view name = DeviceNameTable[row];
    if (!starts(name)) continue;
    // A complete name wins at once and drops partial matches gathered before it: "adlib" gives row
    // 2.
    if (name.size() == typed.size()) return {static_cast<uint8_t>(row + 1), {name}};
    match.matches.push_back(name);
    match.row = static_cast<uint8_t>(row + 1);
  }
  // The loop leaves the last match in `row`, which counts only if it was the sole one. "sb" fits
  // just SBlaster-Mono and gives 11; "s" also fits Speaker and gives 0, with both names listed.
  if (match.matches.size() != 1) match.row = 0;
  return match;
}

}  // namespace app
