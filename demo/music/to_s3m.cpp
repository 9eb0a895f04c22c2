/*
 * Turns a MOD song description into an S3M one. ToS3m copies title and orders, gives each sample
 * an instrument at the same position, then walks the patterns cell by cell, with NoteOf
 * translating the pitch and PutEffect the effect. A period or effect they do not know throws
 * std::invalid_argument, so no half-converted song is returned.
 */
#include "demo/music/to_s3m.h"

#include <stdexcept>

#include "player/period_tables.h"

namespace demo {
namespace {

// The S3M note byte of a MOD period: its note in the period table, whose
// first octave is S3M octave 2.
uint8_t NoteOf(uint16_t period) {
  // Only exact table values match. Index 14, for instance, gives octave 14 / 12 + 2 = 3 and note
  // 14 % 12 = 2, a D.
  for (int i = 0; i < player::NoteCount; ++i) {
    if (player::PeriodTable[i] == period) {
      return player::S3mNote(static_cast<uint8_t>(i / 12 + 2), static_cast<uint8_t>(i % 12));
    }
  }
  throw std::invalid_argument("period outside the note table");
}

// MOD effect letters as S3M commands (A = 1 ...); 0 where there is none.
void PutEffect(const player::ModCell& cell, player::S3mNoteEntry& entry) {
  const uint8_t p = cell.param;
  switch (cell.effect) {
    case 0x0:
      // Effect 0 with parameter 0 is an empty effect field, not an arpeggio.
      if (p != 0) entry.Command(10, p);  // J
      break;
    case 0x1:
      entry.Command(6, p);  // F
      break;
    case 0x2:
      entry.Command(5, p);  // E
      break;
    case 0x3:
      entry.Command(7, p);  // G
      break;
    case 0x4:
      entry.Command(8, p);  // H
      break;
    case 0xA:
      entry.Command(4, p);  // D
      break;
    case 0xB:
      entry.Command(2, p);  // B
      break;
    case 0xC:
      entry.Volume(p > 64 ? 64 : p);
      break;
    case 0xF:
      if (p < 32) entry.Command(1, p);  // A; the tempo goes into the header
      break;
    default:
      throw std::invalid_argument("effect without an S3M counterpart in a demo song");
  }
}

}  // namespace

player::S3mDescription ToS3m(const player::ModDescription& mod, uint8_t tempo) {
  player::S3mDescription s3m;
  s3m.title = mod.title;
  s3m.tempo = tempo;
  s3m.orders = mod.orders;
  for (const player::ModSample& sample : mod.samples) {
    player::S3mInstrument instrument = player::S3mInstrument::Sample(sample.name, sample.data);
    // A loop length of 2 or less marks an unlooped MOD sample. Loop takes an end position, so
    // start 100 and length 50 become 100 and 150.
    if (sample.loop_length > 2) {
      instrument.Loop(sample.loop_start, sample.loop_start + sample.loop_length);
    }
    instrument.volume = sample.volume;
    s3m.instruments.push_back(instrument);
  }
  for (const player::ModPattern& pattern : mod.patterns) {
    player::S3mPattern& out = s3m.patterns.emplace_back();
    for (int row = 0; row < 64; ++row) {
      for (int channel = 0; channel < pattern.channels; ++channel) {
        const player::ModCell& cell =
            pattern.cells[static_cast<size_t>(row) * pattern.channels + channel];
        if (cell.sample == 0 && cell.period == 0 && cell.effect == 0 && cell.param == 0) continue;
        player::S3mNoteEntry entry =
            player::S3mNoteEntry::At(static_cast<uint8_t>(row), static_cast<uint8_t>(channel));
        if (cell.period != 0 || cell.sample != 0) {
          // 255 is the empty S3M note: a cell with a sample number but no period names its
          // instrument without giving a pitch.
          entry.Play(cell.period != 0 ? NoteOf(cell.period) : 255, cell.sample);
        }
        PutEffect(cell, entry);
        out.entries.push_back(entry);
      }
    }
  }
  return s3m;
}

}  // namespace demo
