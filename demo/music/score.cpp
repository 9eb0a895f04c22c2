/*
 * Turns note names, melodies and drum grids into pattern cells, with note names going through one
 * lookup that yields periods. The writers change the caller's pattern in place and mostly replace
 * whole cells, so the order of calls decides what remains where they overlap. A cell holds one
 * effect, which is why volume, vibrato, arpeggio and speed have to share out rows or channels.
 */
#include "demo/music/score.h"

#include <stdexcept>
#include <string>

#include "player/period_tables.h"

namespace demo {

uint16_t Period(std::string_view name) {
  if (name == "---") return 0;
  static constexpr std::string_view kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                                  "F#", "G-", "G#", "A-", "A#", "B-"};
  if (name.size() == 3 && name[2] >= '1' && name[2] <= '3') {
    for (int n = 0; n < 12; ++n) {
      // "A-2" has n = 9 and octave 2, giving note 2 * 12 + 9 = 33. A name that matches nothing, or
      // a note without a period, ends in the exception.
      if (name.substr(0, 2) != kNames[n]) continue;
      // The player's table starts an octave below C-1 (period 856).
      const auto period = player::PeriodOfNote((name[2] - '0') * 12 + n);
      if (period) return *period;
    }
  }
  throw std::invalid_argument("not a note: " + std::string(name));
}

void WriteMelody(player::ModPattern& p, int channel, int row, uint8_t sample, uint8_t volume,
                 const std::vector<Note>& notes, uint8_t vibrato) {
  for (const Note& note : notes) {
    player::ModCell& cell = p.At(row, channel);
    const uint16_t period = Period(note.name);
    if (period == 0) {
      cell = {0, 0, 0xC, 0};
    } else {
      cell = {sample, period, 0xC, volume};
      // The first row's effect is taken by the volume, so vibrato goes on later rows: a note of 4
      // rows gets it on rows 2 and 3.
      for (int r = 2; vibrato != 0 && note.rows >= 4 && r < note.rows; ++r)
        p.At(row + r, channel) = {0, 0, 0x4, vibrato};
    }
    row += note.rows;
  }
}

void WriteArpeggioChord(player::ModPattern& p, int channel, int row, std::string_view root,
                        uint8_t intervals) {
  p.At(row, channel) = {kPad, Period(root), 0x0, intervals};
  // An arpeggio lasts only for its own row, so it is repeated without a note on the other 15. With
  // 0x37 the root alternates with the notes 3 and 7 semitones above, a minor chord.
  for (int r = 1; r < 16; ++r) p.At(row + r, channel) = {0, 0, 0x0, intervals};
}

void WriteDrums(player::ModPattern& p, int channel, int row, uint8_t sample, std::string_view grid,
                uint8_t volume) {
  for (size_t i = 0; i < grid.size(); ++i) {
    // Skipped rows keep their cell, so several grids can be layered on one channel.
    if (grid[i] == '.') continue;
    const uint8_t v = grid[i] == 'o' ? static_cast<uint8_t>(volume / 2) : volume;
    p.At(row + static_cast<int>(i), channel) = {sample, Period("C-2"), 0xC, v};
  }
}

void WriteSpeedTempo(player::ModPattern& p, int speed_channel, uint8_t speed, int tempo_channel,
                     uint8_t tempo) {
  // Only the effect fields are set, so a note already in the cell survives. Effect F reads values
  // below 0x20 as speed and higher ones as tempo, so 6 and 140 need a cell each.
  player::ModCell& s = p.At(0, speed_channel);
  s.effect = 0xF;
  s.param = speed;
  player::ModCell& t = p.At(0, tempo_channel);
  t.effect = 0xF;
  t.param = tempo;
}

}  // namespace demo
