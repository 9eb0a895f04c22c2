#include "player/writers/mod_convert.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "player/loader.h"
#include "player/period_tables.h"

namespace player {
namespace {

constexpr int ModChannels = 4;
constexpr int Rows = 64;

// PeriodTable index of the nearest note; none for period 0.
std::optional<int> NoteIndex(uint16_t period) {
  if (period == 0) return std::nullopt;
  int best = 0;
  for (int i = 1; i < NoteCount; ++i) {
    if (std::abs(PeriodTable[i] - period) < std::abs(PeriodTable[best] - period)) best = i;
  }
  return best;
}

std::string CommandName(const ModCell& cell) {
  char name[8];
  if (cell.effect == 0xE) {
    std::snprintf(name, sizeof name, "E%Xx", cell.param >> 4);
  } else {
    std::snprintf(name, sizeof name, "%Xxx", cell.effect);
  }
  return name;
}

bool Loops(const ModSample& sample) { return sample.loop_length > 2; }

// The speed an Fxx command sets, where STM and 669 can say it: F00 (which
// stops the song) and tempos (16 and up) are dropped.
std::optional<uint8_t> SpeedOf(const ModCell& cell, std::set<std::string>& dropped) {
  if (cell.param != 0 && cell.param < 16) return cell.param;
  dropped.insert(cell.param == 0 ? "F00" : "tempo");
  return std::nullopt;
}

// The sample a cell plays: its own number, or the channel's last one.
struct LastSamples {
  uint8_t Take(int channel, uint8_t sample) {
    if (sample != 0) last[channel] = sample;
    return last[channel];
  }
  uint8_t last[ModChannels] = {};
};

}  // namespace

std::optional<ModDescription> ReadModDescription(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 1084) return std::nullopt;
  const std::string signature(bytes.begin() + 1080, bytes.begin() + 1084);
  if (signature != "M.K." && signature != "M!K!" && signature != "FLT4" && signature != "4CHN")
    return std::nullopt;
  ModDescription mod;
  mod.signature = signature;
  mod.title = FixedName(bytes.data(), 20);
  mod.title.erase(mod.title.find_last_not_of(' ') + 1);
  mod.song_length = bytes[950];
  mod.restart = bytes[951];
  uint8_t highest = 0;
  for (int i = 0; i < 128; ++i) highest = std::max(highest, bytes[952 + i]);
  mod.orders.assign(bytes.begin() + 952, bytes.begin() + 952 + std::min<int>(bytes[950], 128));
  mod.extra_orders.assign(bytes.begin() + 952 + mod.orders.size(), bytes.begin() + 952 + 128);
  size_t at = 1084;
  for (int p = 0; p <= highest; ++p) {
    ModPattern pattern(ModChannels);
    for (ModCell& cell : pattern.cells) {
      if (at + 4 > bytes.size()) return std::nullopt;
      const uint8_t* b = bytes.data() + at;
      cell = {static_cast<uint8_t>((b[0] & 0xF0) | (b[2] >> 4)),
              static_cast<uint16_t>(((b[0] & 0x0F) << 8) | b[1]), static_cast<uint8_t>(b[2] & 0x0F),
              b[3]};
      at += 4;
    }
    mod.patterns.push_back(pattern);
  }
  for (int i = 0; i < 31; ++i) {
    const uint8_t* record = bytes.data() + 20 + 30 * i;
    ModSample sample;
    sample.name = FixedName(record, 22);
    sample.name.erase(sample.name.find_last_not_of(' ') + 1);
    const size_t length = std::min<size_t>(ReadBigEndian16(record + 22) * 2u, bytes.size() - at);
    sample.data.assign(bytes.begin() + at, bytes.begin() + at + length);
    at += length;
    sample.finetune = record[24] & 0x0F;
    sample.volume = std::min<uint8_t>(record[25], 64);
    sample.loop_start = ReadBigEndian16(record + 26) * 2u;
    sample.loop_length = ReadBigEndian16(record + 28) * 2u;
    if (sample.loop_length <= 2) sample.loop_length = 0;
    mod.samples.push_back(sample);
  }
  while (!mod.samples.empty() && mod.samples.back().data.empty() && mod.samples.back().name.empty())
    mod.samples.pop_back();
  return mod;
}

namespace {

// Where a cell is being converted: its place, the sample that plays there
// (its own number, or the channel's last one), the pattern it goes into and
// the commands left out so far.
template <typename Pattern>
struct CellAt {
  const ModCell& from;
  int row;
  uint8_t sample;
  Pattern& pattern;
  std::set<std::string>& dropped;
};

// What a format makes of each MOD effect 0..F: one handler per effect.
template <typename Pattern, typename Cell>
using EffectTable = std::array<void (*)(const CellAt<Pattern>&, Cell&), 16>;

template <typename Pattern, typename Cell>
void Drop(const CellAt<Pattern>& at, Cell&) {
  at.dropped.insert(CommandName(at.from));
}

// The one walk over every cell of every pattern: `make` gives an empty
// pattern, `note` converts a cell's note, sample and volume, the table its
// effect, and `finish` turns the pattern, its cells in, into the format's.
template <typename Pattern, typename Cell, typename Make, typename Note, typename Finish>
auto ConvertPatterns(const ModDescription& mod, std::set<std::string>& dropped, Make make,
                     Note note, const EffectTable<Pattern, Cell>& effects, Finish finish) {
  std::vector<std::invoke_result_t<Finish, Pattern&>> patterns;
  LastSamples last;
  for (const ModPattern& source : mod.patterns) {
    Pattern pattern = make();
    for (int row = 0; row < Rows; ++row) {
      for (int c = 0; c < ModChannels; ++c) {
        const ModCell& from = source.At(row, c);
        const CellAt<Pattern> at{from, row, last.Take(c, from.sample), pattern, dropped};
        Cell& to = pattern.At(row, c);
        note(at, to);
        effects[from.effect](at, to);
      }
    }
    patterns.push_back(finish(pattern));
  }
  return patterns;
}

template <typename Pattern>
Pattern Unchanged(Pattern& pattern) {
  return pattern;
}

// STM: commands by letter (A = 1), the volume column for C.
using StmAt = CellAt<StmPattern>;
void StmCommand(StmCell& to, uint8_t command, uint8_t param) {
  to.command = command;
  to.param = param;
}
constexpr EffectTable<StmPattern, StmCell> kStmEffects = {
    [](const StmAt& at, StmCell& to) {  // 0xy arpeggio: J
      if (at.from.param != 0) to = {to.note, to.instrument, to.volume, 10, at.from.param};
    },
    [](const StmAt& at, StmCell& to) { StmCommand(to, 6, at.from.param); },  // 1: F
    [](const StmAt& at, StmCell& to) { StmCommand(to, 5, at.from.param); },  // 2: E
    [](const StmAt& at, StmCell& to) { StmCommand(to, 7, at.from.param); },  // 3: G
    [](const StmAt& at, StmCell& to) { StmCommand(to, 8, at.from.param); },  // 4: H
    Drop<StmPattern, StmCell>,
    Drop<StmPattern, StmCell>,
    Drop<StmPattern, StmCell>,
    Drop<StmPattern, StmCell>,
    Drop<StmPattern, StmCell>,
    [](const StmAt& at, StmCell& to) { StmCommand(to, 4, at.from.param); },  // A: D
    [](const StmAt& at, StmCell& to) { StmCommand(to, 2, at.from.param); },  // B: B
    [](const StmAt& at, StmCell& to) { to.volume = std::min<uint8_t>(at.from.param, 64); },
    [](const StmAt& at, StmCell& to) { StmCommand(to, 3, at.from.param); },  // D: C
    Drop<StmPattern, StmCell>,
    [](const StmAt& at, StmCell& to) {  // F: A, the speed in the high nibble
      if (const auto speed = SpeedOf(at.from, at.dropped)) {
        StmCommand(to, 1, static_cast<uint8_t>(*speed << 4));
      }
    },
};

// 669: a command in the high nibble, its value (0..15) in the low one; the
// break list for D.
using At669 = CellAt<Pattern669>;
uint8_t Value669(const At669& at) { return static_cast<uint8_t>(std::min<int>(at.from.param, 15)); }
constexpr EffectTable<Pattern669, Cell669> k669Effects = {
    [](const At669& at, Cell669&) {  // 0xy: none
      if (at.from.param != 0) at.dropped.insert("0xy");
    },
    [](const At669& at, Cell669& to) { to.effect = static_cast<uint8_t>(0x00 | Value669(at)); },
    [](const At669& at, Cell669& to) { to.effect = static_cast<uint8_t>(0x10 | Value669(at)); },
    [](const At669& at, Cell669& to) { to.effect = static_cast<uint8_t>(0x20 | Value669(at)); },
    [](const At669& at, Cell669& to) {
      to.effect = static_cast<uint8_t>(0x40 | (at.from.param >> 4));
    },
    Drop<Pattern669, Cell669>,
    Drop<Pattern669, Cell669>,
    Drop<Pattern669, Cell669>,
    Drop<Pattern669, Cell669>,
    Drop<Pattern669, Cell669>,
    Drop<Pattern669, Cell669>,
    Drop<Pattern669, Cell669>,
    [](const At669&, Cell669&) {},  // C: the volume, set with the note
    [](const At669& at, Cell669&) {
      at.pattern.last_row = std::min<uint8_t>(at.pattern.last_row, static_cast<uint8_t>(at.row));
    },
    Drop<Pattern669, Cell669>,
    [](const At669& at, Cell669& to) {
      if (const auto speed = SpeedOf(at.from, at.dropped)) {
        to.effect = static_cast<uint8_t>(0x50 | *speed);
      }
    },
};

// OKT: numbered commands with a full parameter, volume commands in ranges
// of command 31, and a pattern's own length for D.
struct OktPatternRows {
  OktPattern cells{ModChannels, Rows};
  uint16_t rows = Rows;
  OktCell& At(int row, int channel) { return cells.At(row, channel); }
};
using OktAt = CellAt<OktPatternRows>;
void OktCommand(OktCell& to, uint8_t effect, uint8_t param) {
  to.effect = effect;
  to.param = param;
}
constexpr EffectTable<OktPatternRows, OktCell> kOktEffects = {
    [](const OktAt& at, OktCell&) {
      if (at.from.param != 0) at.dropped.insert("0xy");
    },
    [](const OktAt& at, OktCell& to) { OktCommand(to, 2, at.from.param); },
    [](const OktAt& at, OktCell& to) { OktCommand(to, 1, at.from.param); },
    Drop<OktPatternRows, OktCell>,
    Drop<OktPatternRows, OktCell>,
    Drop<OktPatternRows, OktCell>,
    Drop<OktPatternRows, OktCell>,
    Drop<OktPatternRows, OktCell>,
    Drop<OktPatternRows, OktCell>,
    Drop<OktPatternRows, OktCell>,
    [](const OktAt& at, OktCell& to) {  // A: slide up or down
      const uint8_t p = at.from.param;
      if (p >> 4) {
        OktCommand(to, 31, static_cast<uint8_t>(0x60 + std::min(p >> 4, 15)));
      } else {
        OktCommand(to, 31, static_cast<uint8_t>(0x40 + (p & 0x0F)));
      }
    },
    [](const OktAt& at, OktCell& to) {  // B: the position in two decimal digits
      const uint8_t p = at.from.param;
      OktCommand(to, 25, static_cast<uint8_t>(((p / 10) << 4) | (p % 10)));
    },
    [](const OktAt& at, OktCell& to) { OktCommand(to, 31, std::min<uint8_t>(at.from.param, 64)); },
    [](const OktAt& at, OktCell&) {
      at.pattern.rows = std::min<uint16_t>(at.pattern.rows, static_cast<uint16_t>(at.row + 1));
    },
    [](const OktAt& at, OktCell& to) {  // E9x, EAx, EBx
      const uint8_t p = at.from.param;
      if ((p >> 4) == 0x9) {
        OktCommand(to, 27, p & 0x0F);
      } else if ((p >> 4) == 0xA) {
        OktCommand(to, 31, static_cast<uint8_t>(0x70 + (p & 0x0F)));
      } else if ((p >> 4) == 0xB) {
        OktCommand(to, 31, static_cast<uint8_t>(0x50 + (p & 0x0F)));
      } else {
        at.dropped.insert(CommandName(at.from));
      }
    },
    [](const OktAt& at, OktCell& to) { OktCommand(to, 28, at.from.param); },
};

}  // namespace

Conversion<StmDescription> StmFromMod(const ModDescription& mod) {
  Conversion<StmDescription> out;
  StmDescription& stm = out.song;
  stm.title = mod.title;
  for (const ModSample& sample : mod.samples) {
    StmInstrument instrument(sample.name.substr(0, 12), sample.data);
    if (instrument.data.size() > 0xFFF0) {
      instrument.data.resize(0xFFF0);
      out.dropped.insert("long sample");
    }
    // Whole paragraphs keep every sample where the instrument record's place
    // says it is.
    instrument.data.resize((instrument.data.size() + 15) / 16 * 16, 0);
    if (Loops(sample)) {
      instrument.loop_start = static_cast<uint16_t>(std::min<uint32_t>(sample.loop_start, 0xFFF0));
      instrument.loop_end =
          static_cast<uint16_t>(std::min<uint32_t>(sample.loop_start + sample.loop_length, 0xFFF0));
    }
    instrument.volume = sample.volume;
    stm.instruments.push_back(instrument);
  }
  stm.orders = mod.orders;
  const auto note = [&mod](const StmAt& at, StmCell& to) {
    if (const auto index = NoteIndex(at.from.period)) {
      to.note = static_cast<uint8_t>((*index / 12) * 16 + *index % 12);
      to.instrument = at.from.sample;
    } else if (at.from.sample != 0) {
      // A sample number alone sets the sample's volume.
      to.volume = at.from.sample <= mod.samples.size() ? mod.samples[at.from.sample - 1].volume : 0;
    }
  };
  stm.patterns = ConvertPatterns(
      mod, out.dropped, [] { return StmPattern(); }, note, kStmEffects, Unchanged<StmPattern>);
  return out;
}

Conversion<Description669> Format669FromMod(const ModDescription& mod) {
  Conversion<Description669> out;
  Description669& module = out.song;
  module.message = mod.title;
  for (const ModSample& sample : mod.samples) {
    Sample669 to(sample.name.substr(0, 12), sample.data);
    if (Loops(sample)) {
      to.loop_start = sample.loop_start;
      to.loop_end = sample.loop_start + sample.loop_length;
    }
    module.samples.push_back(to);
  }
  module.orders = mod.orders;
  module.tempos.assign(mod.orders.size(), 6);
  module.loop = mod.restart < mod.orders.size() ? mod.restart : 0;
  // The volume goes with the note: a Cxx volume, else the sample's own.
  const auto note = [&mod](const At669& at, Cell669& to) {
    const uint8_t default_volume =
        at.sample >= 1 && at.sample <= mod.samples.size() ? mod.samples[at.sample - 1].volume : 64;
    const uint8_t volume =
        at.from.effect == 0xC ? std::min<uint8_t>(at.from.param, 64) : default_volume;
    const auto nibble = static_cast<uint8_t>(std::min(15, (volume * 15 + 32) / 64));
    const auto index = NoteIndex(at.from.period);
    if (index && at.sample != 0 && *index < 64) {
      to = {static_cast<uint8_t>(*index), static_cast<uint8_t>(at.sample - 1), nibble, 255};
    } else if (at.from.sample != 0 || at.from.effect == 0xC) {
      to = {254, 0, nibble, 255};
    }
  };
  module.patterns = ConvertPatterns(
      mod, out.dropped, [] { return Pattern669(); }, note, k669Effects, Unchanged<Pattern669>);
  return out;
}

Conversion<OktDescription> OktFromMod(const ModDescription& mod) {
  Conversion<OktDescription> out;
  OktDescription& okt = out.song;
  okt.channels = ModChannels;
  for (const ModSample& sample : mod.samples) {
    OktSample to(sample.name.substr(0, 20), sample.data);
    if (Loops(sample)) {
      to.loop_start = sample.loop_start;
      to.loop_length = sample.loop_length;
    }
    to.volume = sample.volume;
    okt.samples.push_back(to);
  }
  okt.orders = mod.orders;
  const auto note = [&mod](const OktAt& at, OktCell& to) {
    const auto index = NoteIndex(at.from.period);
    if (index && at.sample != 0) {
      if (*index >= 12 && *index < 48) {
        to.note = static_cast<uint8_t>(*index - 11);
        to.sample = static_cast<uint8_t>(at.sample - 1);
      } else {
        at.dropped.insert("note outside 3 octaves");
      }
    } else if (at.from.sample != 0 && at.from.effect != 0xC) {
      // A sample number alone sets the sample's volume.
      const uint8_t volume =
          at.from.sample <= mod.samples.size() ? mod.samples[at.from.sample - 1].volume : 0;
      OktCommand(to, 31, volume);
    }
  };
  // A pattern break becomes the pattern's own length.
  const auto cut = [](OktPatternRows& pattern) {
    OktPattern rows(ModChannels, pattern.rows);
    std::copy(pattern.cells.cells.begin(), pattern.cells.cells.begin() + pattern.rows * ModChannels,
              rows.cells.begin());
    return rows;
  };
  okt.patterns = ConvertPatterns(
      mod, out.dropped, [] { return OktPatternRows(); }, note, kOktEffects, cut);
  return out;
}

}  // namespace player
