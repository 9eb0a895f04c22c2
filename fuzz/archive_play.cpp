// Loads bytes as a module archive and plays a few seconds of the member
// that loaded. "MZ" is written over the input's start and, for most
// inputs, the directory mark where the last four bytes point, so that the
// directory and member code is reached; each input is loaded twice, the
// second load resuming after the first one's member.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_machine.h"
#include "fuzz/support/song_play.h"
#include "player/formats/archive.h"
#include "player/loader.h"
#include "player/song.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartPlayerOnce();
  player::ResetArchive();
  std::vector<uint8_t> bytes(data, data + size);
  bytes.resize(std::max<size_t>(bytes.size(), 2048 + 4), 0);
  bytes[0] = 'M';
  bytes[1] = 'Z';
  const uint32_t d = player::ReadLittleEndian32(&bytes[bytes.size() - 4]);
  if ((bytes[2] & 1) == 0 && d > 0 && d <= bytes.size() - 4) {
    const uint8_t mark[4] = {0xC0, 0x2F, 0xC8, 0x00};
    std::memcpy(&bytes[d], mark, 4);
  }
  const std::string file = fuzz::WriteScratchFile("PACK.EXE", bytes.data(), bytes.size());
  player::Song song;
  fuzz::LoadAndPlay(song, file, size, 2);
  fuzz::LoadAndPlay(song, file, size + 1, 1);
  return 0;
}
