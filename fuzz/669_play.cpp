// Loads bytes as 669 files ("if" at 0) and plays a few seconds of what
// loaded. The signature is written over the input so that every input
// reaches the loader; the file is padded to the probe's 2048 bytes.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/support/fuzz_machine.h"
#include "fuzz/support/song_play.h"
#include "player/song.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartPlayerOnce();
  std::vector<uint8_t> bytes(data, data + size);
  bytes.resize(std::max<size_t>(bytes.size(), 2048), 0);
  bytes[0] = 'i';
  bytes[1] = 'f';
  const std::string file = fuzz::WriteScratchFile("SONG.669", bytes.data(), bytes.size());
  player::Song song;
  fuzz::LoadAndPlay(song, file, size, 3);
  return 0;
}
