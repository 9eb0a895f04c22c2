// Feeds bytes through Song::Load as a module file (named .MOD, or .WOW when
// the input's size is odd), then reads back every cell and sample byte the
// song claims to hold and checks that clearing it gives all memory back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/fuzz_machine.h"
#include "mem/heap.h"
#include "player/song.h"

namespace {

// Touches everything the sequencer and the mixer would read.
uint32_t ReadBack(const player::Song& song) {
  uint32_t sum = 0;
  for (uint16_t order = 1; order <= song.SongLength; ++order) {
    const player::Pattern* pattern = song.PatternAtOrder(order);
    const uint16_t rows = pattern == nullptr ? 1 : pattern->RowCount();
    for (uint16_t row = 1; row <= rows; ++row) {
      for (uint8_t channel = 1; channel <= song.ChannelCount; ++channel) {
        player::NoteCell cell;
        song.GetCell(order, row, channel, cell);
        sum += cell.Period + cell.Effect + cell.Parameter;
      }
    }
  }
  for (uint16_t i = 1; i < song.Samples.Count(); ++i) {
    const player::SampleHeader* header = song.FindSampleHeader(i);
    if (header == nullptr) continue;
    if (header->LoopStart + header->LoopLength > header->Length || header->Volume > 64)
      std::abort();
    uint32_t position = 0, run = 0;
    while (const int8_t* bytes = header->Span(position, run)) {
      sum += static_cast<uint8_t>(bytes[0]) + static_cast<uint8_t>(bytes[run - 1]);
      position += run;
    }
    // A load that ended before the sample data (a file cut in its patterns)
    // leaves headers without data, which play as silence; data that is
    // there covers the whole length.
    if (header->Data != nullptr && position != static_cast<uint32_t>(header->Length)) std::abort();
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartFuzzMachine(4u << 20);
  static player::Song song;
  static const uint32_t data_free = mem::DataMemory().MemAvail();
  static const uint32_t object_free = mem::ObjectMemory().MemAvail();

  const std::string name = size % 2 == 0 ? "FUZZ.MOD" : "FUZZ.WOW";
  const std::string file = fuzz::WriteScratchFile(name, data, size);
  player::SetHalveSamples(size > 0 && (data[0] & 1) != 0);
  song.Load(file);
  volatile uint32_t sum = ReadBack(song);
  (void)sum;
  song.Clear();
  // Clear leaves only the two fresh order lists, as the first Song had.
  if (mem::DataMemory().MemAvail() != data_free || mem::ObjectMemory().MemAvail() != object_free)
    std::abort();
  return 0;
}
