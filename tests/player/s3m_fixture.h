// Small S3M songs for the loader tests, and loading them through a scratch
// drive.
#pragma once
#include <string>
#include <vector>

#include "player/writers/s3m_writer.h"
#include "player/song.h"
#include "tests/player/song_fixture.h"

namespace player_test {

// A tone of n bytes swinging around 0 (signed): +40, -40, ...
inline std::vector<int8_t> Tone(size_t n) {
  std::vector<int8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<int8_t>((i / 8) % 2 ? -40 : 40);
  return bytes;
}

// One pattern with C-4 of instrument 1 on channel 0, row 0; instrument 1 a
// 1000-byte tone.
inline player::S3mDescription SmallS3m(bool early = false) {
  player::S3mDescription s3m;
  s3m.early = early;
  s3m.title = "fixture";
  s3m.orders = {0};
  s3m.patterns.resize(1);
  s3m.patterns[0].entries.push_back(player::S3mNoteEntry::At(0, 0).Play(0x40, 1));
  s3m.instruments.push_back(player::S3mInstrument::Sample("tone", Tone(1000)));
  return s3m;
}

class S3mTest : public LoadTest {
 protected:
  void Load(player::Song& song, const std::vector<uint8_t>& bytes,
            const std::string& name = "SONG.S3M") {
    LoadFile(song, name, bytes);
  }
  void Load(player::Song& song, const player::S3mDescription& s3m) { Load(song, WriteS3m(s3m)); }
};

}  // namespace player_test
