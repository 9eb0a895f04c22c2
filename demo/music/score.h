// Writing music into MOD patterns: notes by name, melodies as (note, rows)
// lists, chords and drum grids. Rows are 0..63, channels 0-based.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "player/writers/mod_writer.h"

namespace demo {

// Period of a note such as "C-2", "F#1" or "A-3" (octaves 1..3, as trackers
// name them); 0 for "---", a rest.
uint16_t Period(std::string_view name);

struct Note {
  std::string_view name;  // "---" = rest: the note before it is cut
  int rows;
};

// Sample numbers of the demo songs.
enum Instrument : uint8_t { kBass = 1, kPluck, kPad, kKick, kSnare, kHat, kBell };

// A melody from `row` on. Each note sets `volume` (Cxx); notes held for four
// rows or more get vibrato (4xy, unless 0) from their third row, and a rest
// cuts the note with C00.
void WriteMelody(player::ModPattern& p, int channel, int row, uint8_t sample, uint8_t volume,
                 const std::vector<Note>& notes, uint8_t vibrato = 0x24);

// One chord of a bar (16 rows) as an arpeggio of the pad on one channel: the
// root at `row` and effect 0xy (the two intervals in semitones) on every row.
void WriteArpeggioChord(player::ModPattern& p, int channel, int row, std::string_view root,
                        uint8_t intervals);

// A drum grid of 16 rows: 'x' plays the sample, '.' nothing; lower-case 'o'
// plays it softer.
void WriteDrums(player::ModPattern& p, int channel, int row, uint8_t sample, std::string_view grid,
                uint8_t volume);

// Speed and tempo (effect F twice) on a pattern's first row, in two channels
// whose first cells carry no effect of their own.
void WriteSpeedTempo(player::ModPattern& p, int speed_channel, uint8_t speed, int tempo_channel,
                     uint8_t tempo);

}  // namespace demo
