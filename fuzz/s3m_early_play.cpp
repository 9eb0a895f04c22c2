// Loads bytes as early-variant S3M files ("SCRM" at 60) and plays a few seconds of what
// loaded. The signature is written over the input so that every input
// reaches the loader; a shorter input is padded only as far as the
// signature, so that files shorter than the probe are loaded too.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_machine.h"
#include "fuzz/support/song_play.h"
#include "player/song.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartPlayerOnce();
  std::vector<uint8_t> bytes(data, data + size);
  bytes.resize(std::max<size_t>(bytes.size(), 64), 0);
  std::memcpy(bytes.data() + 60, "SCRM", 4);
  const std::string file = fuzz::WriteScratchFile("SONG.S3M", bytes.data(), bytes.size());
  player::Song song;
  fuzz::LoadAndPlay(song, file, size, 3);
  return 0;
}
