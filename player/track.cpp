/*
 * Packs a track's cells into two heap arrays and reads single rows back. Pack puts two bytes
 * before the entries, the first row and the count; GetRow uses them to find an entry, and
 * FreeArray works out the block size from the count.
 */
#include "player/track.h"

#include "mem/heap.h"
#include "player/heap_string.h"

namespace player {
namespace {

constexpr uint16_t NoteEntryBytes = 4;    // sample, period (little-endian), volume
constexpr uint16_t EffectEntryBytes = 2;  // effect, parameter

uint16_t ArrayBytes(uint8_t count, uint16_t entry_bytes) {
  return static_cast<uint16_t>(entry_bytes * count + 2);
}

void FreeArray(uint8_t*& array, uint16_t entry_bytes) {
  if (array == nullptr) return;
  void* block = array;
  // The size is rebuilt from the count byte, which must therefore stay as NewArray wrote it.
  mem::DataMemory().FreeMem(block, ArrayBytes(array[1], entry_bytes));
  array = nullptr;
}

// The stored range runs from the first to the last used row. `first` is a
// byte: a track with no used row wraps it from 256 to 0 and stores 0, 0.
template <typename Used>
void FindRange(const NoteCell (&cells)[TrackRows], Used used, uint8_t& first, uint8_t& count) {
  first = 0;
  count = 0;
  // While no used row has been met, first climbs with row; after that only count grows. With rows
  // 4 and 6 used, first stops at 4 and count goes from 1 to 3, so the empty row 5 is stored too.
  for (int row = 0; row < TrackRows; ++row) {
    if (!used(cells[row])) {
      if (row == first && count == 0) ++first;
    } else {
      count = static_cast<uint8_t>(row - first + 1);
    }
  }
}

uint8_t* NewArray(uint8_t first, uint8_t count, uint16_t entry_bytes) {
  void* block = nullptr;
  mem::DataMemory().GetMem(block, ArrayBytes(count, entry_bytes));
  auto* array = static_cast<uint8_t*>(block);
  if (array != nullptr) {
    array[0] = first;
    array[1] = count;
  }
  return array;
}

bool InRange(const uint8_t* array, int row) {
  // The sum is taken as int, so it does not wrap at 256, and a count of 0 matches no row.
  return array != nullptr && row >= array[0] && row < array[0] + array[1];
}

}  // namespace

Track::~Track() {
  DisposeHeapString(Name);
  FreeArrays();
}

void Track::SetName(std::string_view text) {
  DisposeHeapString(Name);
  Name = NewHeapString(text);
}

void Track::FreeArrays() {
  FreeArray(Notes, NoteEntryBytes);
  FreeArray(Effects, EffectEntryBytes);
}

bool Track::Pack(const NoteCell (&cells)[TrackRows]) {
  uint8_t note_first = 0, note_count = 0, effect_first = 0, effect_count = 0;
  FindRange(
      cells, [](const NoteCell& c) { return HasNote(c); }, note_first, note_count);
  // Only Effect decides: a parameter beside effect 0 does not extend the range, and outside the
  // range it reads back as 0.
  FindRange(
      cells, [](const NoteCell& c) { return c.Effect != 0; }, effect_first, effect_count);
  FreeArrays();
  Notes = NewArray(note_first, note_count, NoteEntryBytes);
  Effects = NewArray(effect_first, effect_count, EffectEntryBytes);
  if (Notes != nullptr) {
    for (int i = 0; i < note_count; ++i) {
      const NoteCell& cell = cells[note_first + i];
      uint8_t* entry = Notes + 2 + NoteEntryBytes * i;
      entry[0] = cell.Sample;
      entry[1] = static_cast<uint8_t>(cell.Period);
      entry[2] = static_cast<uint8_t>(cell.Period >> 8);
      entry[3] = cell.Volume;
    }
  }
  if (Effects != nullptr) {
    for (int i = 0; i < effect_count; ++i) {
      const NoteCell& cell = cells[effect_first + i];
      uint8_t* entry = Effects + 2 + EffectEntryBytes * i;
      entry[0] = cell.Effect;
      entry[1] = cell.Parameter;
    }
  }
  // When one allocation fails the other array is still filled, but the old contents are gone.
  return Notes != nullptr && Effects != nullptr;
}

void Track::GetRow(uint16_t row, NoteCell& cell) const {
  cell = NoteCell{};
  // Row 0 becomes -1, below any stored range, and reads as empty.
  const int r = row - 1;
  if (InRange(Notes, r)) {
    // With a first row of 4, row 7 gives r = 6 and entry 2, which starts at byte 2 + 4 * 2 = 10.
    const uint8_t* entry = Notes + 2 + NoteEntryBytes * (r - Notes[0]);
    cell.Sample = entry[0];
    cell.Period = static_cast<uint16_t>(entry[1] | (entry[2] << 8));
    cell.Volume = entry[3];
  }
  if (InRange(Effects, r)) {
    const uint8_t* entry = Effects + 2 + EffectEntryBytes * (r - Effects[0]);
    cell.Effect = entry[0];
    cell.Parameter = entry[1];
  }
}

}  // namespace player
