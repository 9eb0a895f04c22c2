// Feeds bytes through Song::Load as a module file (named .MOD, or .WOW when
// the input's size is odd), then reads back every cell and sample byte the
// song claims to hold and checks that clearing it gives all memory back.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "mem/heap.h"
#include "platform/dos_files.h"
#include "platform/settings.h"
#include "player/song.h"

namespace {

struct Machine {
  std::string host_dir;
  std::string dos_root;

  Machine() {
    platform::MachineSettings settings;
    settings.headless = true;
    settings.clock = platform::ClockMode::Virtual;
    settings.heap_bytes = 4u << 20;
    platform::ConfigureMachine(settings);
    mem::RestartMemory(settings.heap_bytes);
    mem::LinkMemoryLists();
    char pattern[] = "/tmp/vz-fuzz-mod-XXXXXX";
    if (mkdtemp(pattern) == nullptr) abort();
    host_dir = pattern;
    dos_root = platform::DosMountHostDirectory(host_dir);
    if (dos_root.empty()) abort();
    if (dos_root.back() != '\\') dos_root += '\\';
  }
};

void WriteHostFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) abort();
  std::fclose(file);
}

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
    if (header->LoopStart + header->LoopLength > header->Length || header->Volume > 64) abort();
    uint32_t position = 0, run = 0;
    while (const int8_t* bytes = header->Span(position, run)) {
      sum += static_cast<uint8_t>(bytes[0]) + static_cast<uint8_t>(bytes[run - 1]);
      position += run;
    }
    if (position != static_cast<uint32_t>(header->Length)) abort();
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine machine;
  static player::Song song;
  static const uint32_t data_free = mem::DataMemory().MemAvail();
  static const uint32_t object_free = mem::ObjectMemory().MemAvail();

  const std::string name = size % 2 == 0 ? "FUZZ.MOD" : "FUZZ.WOW";
  WriteHostFile(machine.host_dir + "/" + name, data, size);
  player::SetHalveSamples(size > 0 && (data[0] & 1) != 0);
  song.Load(machine.dos_root + name);
  volatile uint32_t sum = ReadBack(song);
  (void)sum;
  song.Clear();
  // Clear leaves only the two fresh order lists, as the first Song had.
  if (mem::DataMemory().MemAvail() != data_free || mem::ObjectMemory().MemAvail() != object_free)
    abort();
  return 0;
}
