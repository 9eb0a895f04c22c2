// Loads bytes as OKT files ("OKTASONG" at 0, then chunks) and plays a few
// seconds of what loaded. The signature is written before the input so that
// every input is a chunk list; the file is padded to the probe's 2048 bytes.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/support/fuzz_machine.h"
#include "fuzz/support/song_play.h"
#include "player/song.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartPlayerOnce();
  std::vector<uint8_t> bytes = {'O', 'K', 'T', 'A', 'S', 'O', 'N', 'G'};
  bytes.insert(bytes.end(), data, data + size);
  bytes.resize(std::max<size_t>(bytes.size(), 2048), 0);
  const std::string file = fuzz::WriteScratchFile("SONG.OKT", bytes.data(), bytes.size());
  player::Song song;
  fuzz::LoadAndPlay(song, file, size, 3);
  return 0;
}
