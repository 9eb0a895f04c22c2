#include "player/writers/mod_convert.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
  for (const ModPattern& source : mod.patterns) {
    StmPattern pattern;
    for (int row = 0; row < Rows; ++row) {
      for (int c = 0; c < ModChannels; ++c) {
        const ModCell& cell = source.At(row, c);
        StmCell& to = pattern.At(row, c);
        if (const auto note = NoteIndex(cell.period)) {
          to.note = static_cast<uint8_t>((*note / 12) * 16 + *note % 12);
          to.instrument = cell.sample;
        } else if (cell.sample != 0) {
          // A sample number alone sets the sample's volume.
          to.volume = cell.sample <= mod.samples.size() ? mod.samples[cell.sample - 1].volume : 0;
        }
        const uint8_t p = cell.param;
        switch (cell.effect) {
          case 0x0:
            if (p != 0) to = {to.note, to.instrument, to.volume, 10, p};
            break;
          case 0x1:
            to.command = 6, to.param = p;
            break;
          case 0x2:
            to.command = 5, to.param = p;
            break;
          case 0x3:
            to.command = 7, to.param = p;
            break;
          case 0x4:
            to.command = 8, to.param = p;
            break;
          case 0xA:
            to.command = 4, to.param = p;
            break;
          case 0xB:
            to.command = 2, to.param = p;
            break;
          case 0xC:
            to.volume = std::min<uint8_t>(p, 64);
            break;
          case 0xD:
            to.command = 3, to.param = p;
            break;
          case 0xF:
            if (const auto speed = SpeedOf(cell, out.dropped)) {
              to.command = 1, to.param = static_cast<uint8_t>(*speed << 4);
            }
            break;
          default:
            out.dropped.insert(CommandName(cell));
            break;
        }
      }
    }
    stm.patterns.push_back(pattern);
  }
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
  LastSamples last;
  for (const ModPattern& source : mod.patterns) {
    Pattern669 pattern;
    for (int row = 0; row < Rows; ++row) {
      for (int c = 0; c < ModChannels; ++c) {
        const ModCell& cell = source.At(row, c);
        Cell669& to = pattern.At(row, c);
        const uint8_t sample = last.Take(c, cell.sample);
        const uint8_t default_volume =
            sample >= 1 && sample <= mod.samples.size() ? mod.samples[sample - 1].volume : 64;
        uint8_t volume = cell.effect == 0xC ? std::min<uint8_t>(cell.param, 64) : default_volume;
        const auto nibble = static_cast<uint8_t>(std::min(15, (volume * 15 + 32) / 64));
        const auto note = NoteIndex(cell.period);
        if (note && sample != 0 && *note < 64) {
          to = {static_cast<uint8_t>(*note), static_cast<uint8_t>(sample - 1), nibble, 255};
        } else if (cell.sample != 0 || cell.effect == 0xC) {
          to = {254, 0, nibble, 255};
        }
        const auto value = static_cast<uint8_t>(std::min<int>(cell.param, 15));
        switch (cell.effect) {
          case 0x0:
            if (cell.param != 0) out.dropped.insert("0xy");
            break;
          case 0x1:
            to.effect = static_cast<uint8_t>(0x00 | value);
            break;
          case 0x2:
            to.effect = static_cast<uint8_t>(0x10 | value);
            break;
          case 0x3:
            to.effect = static_cast<uint8_t>(0x20 | value);
            break;
          case 0x4:
            to.effect = static_cast<uint8_t>(0x40 | (cell.param >> 4));
            break;
          case 0xC:
            break;
          case 0xD:
            pattern.last_row = std::min<uint8_t>(pattern.last_row, static_cast<uint8_t>(row));
            break;
          case 0xF:
            if (const auto speed = SpeedOf(cell, out.dropped)) {
              to.effect = static_cast<uint8_t>(0x50 | *speed);
            }
            break;
          default:
            out.dropped.insert(CommandName(cell));
            break;
        }
      }
    }
    module.patterns.push_back(pattern);
  }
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
  LastSamples last;
  for (const ModPattern& source : mod.patterns) {
    uint16_t rows = Rows;
    OktPattern pattern(ModChannels, Rows);
    for (int row = 0; row < Rows; ++row) {
      for (int c = 0; c < ModChannels; ++c) {
        const ModCell& cell = source.At(row, c);
        OktCell& to = pattern.At(row, c);
        const uint8_t sample = last.Take(c, cell.sample);
        const auto note = NoteIndex(cell.period);
        if (note && sample != 0) {
          if (*note >= 12 && *note < 48) {
            to.note = static_cast<uint8_t>(*note - 11);
            to.sample = static_cast<uint8_t>(sample - 1);
          } else {
            out.dropped.insert("note outside 3 octaves");
          }
        } else if (cell.sample != 0 && cell.effect != 0xC) {
          // A sample number alone sets the sample's volume.
          const uint8_t volume =
              cell.sample <= mod.samples.size() ? mod.samples[cell.sample - 1].volume : 0;
          to.effect = 31, to.param = volume;
        }
        const uint8_t p = cell.param;
        auto set = [&to](uint8_t effect, uint8_t param) { to.effect = effect, to.param = param; };
        switch (cell.effect) {
          case 0x0:
            if (p != 0) out.dropped.insert("0xy");
            break;
          case 0x1:
            set(2, p);
            break;
          case 0x2:
            set(1, p);
            break;
          case 0xA:
            if (p >> 4)
              set(31, static_cast<uint8_t>(0x60 + std::min(p >> 4, 15)));
            else
              set(31, static_cast<uint8_t>(0x40 + (p & 0x0F)));
            break;
          case 0xB:
            set(25, static_cast<uint8_t>(((p / 10) << 4) | (p % 10)));
            break;
          case 0xC:
            set(31, std::min<uint8_t>(p, 64));
            break;
          case 0xD:
            rows = std::min<uint16_t>(rows, static_cast<uint16_t>(row + 1));
            break;
          case 0xF:
            set(28, p);
            break;
          case 0xE:
            if ((p >> 4) == 0x9)
              set(27, p & 0x0F);
            else if ((p >> 4) == 0xA)
              set(31, static_cast<uint8_t>(0x70 + (p & 0x0F)));
            else if ((p >> 4) == 0xB)
              set(31, static_cast<uint8_t>(0x50 + (p & 0x0F)));
            else
              out.dropped.insert(CommandName(cell));
            break;
          default:
            out.dropped.insert(CommandName(cell));
            break;
        }
      }
    }
    // A pattern break becomes the pattern's own length.
    OktPattern cut(ModChannels, rows);
    std::copy(pattern.cells.begin(), pattern.cells.begin() + rows * ModChannels, cut.cells.begin());
    okt.patterns.push_back(cut);
  }
  return out;
}

}  // namespace player
