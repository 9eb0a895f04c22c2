// The large S3M of the benchmarks: 16 channels, 100 patterns of 64 rows,
// 16 looped instruments; every channel plays a note every other row, most
// with a command and a volume, so the packed patterns are near their full
// size and the song is one long stream of work for loader and mixer.
#pragma once
#include <cstdint>
#include <vector>

#include "player/writers/s3m_writer.h"

namespace bench {

inline player::S3mDescription BigS3m() {
  player::S3mDescription s3m;
  s3m.title = "bench 16 x 100";
  s3m.speed = 6;
  s3m.tempo = 125;
  for (int i = 0; i < 16; ++i) {
    std::vector<int8_t> wave(4000 + 500 * i);
    for (size_t k = 0; k < wave.size(); ++k) {
      wave[k] = static_cast<int8_t>(((k * (3 + i)) % 64) * 2 - 64);
    }
    s3m.instruments.push_back(player::S3mInstrument::Sample("wave", wave).Loop(1000, 3900));
  }
  const uint8_t commands[][2] = {{4, 0x02}, {8, 0x34}, {10, 0x47}, {7, 0x10}, {5, 0x02}, {0, 0}};
  s3m.patterns.resize(100);
  for (int p = 0; p < 100; ++p) {
    for (uint8_t row = 0; row < 64; row += 2) {
      for (uint8_t c = 0; c < 16; ++c) {
        const uint8_t note = player::S3mNote(static_cast<uint8_t>(3 + (row + c + p) % 4),
                                             static_cast<uint8_t>((row * 7 + c * 5 + p) % 12));
        auto entry = player::S3mNoteEntry::At(row, c).Play(note, static_cast<uint8_t>(1 + c));
        entry.Volume(static_cast<uint8_t>(32 + (row + c) % 32));
        const auto* command = commands[(row / 2 + c + p) % 6];
        if (command[0] != 0) entry.Command(command[0], command[1]);
        s3m.patterns[p].entries.push_back(entry);
      }
    }
    s3m.orders.push_back(static_cast<uint8_t>(p));
  }
  return s3m;
}

}  // namespace bench
