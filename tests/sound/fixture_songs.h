// Modules for the render tests, built with the MOD writer, and an offline
// render of a loaded song reduced the way vzplay writes it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "player/writers/mod_writer.h"
#include "sound/mix_buffer_ring.h"
#include "sound/mix_reduce.h"
#include "tests/support/headless_machine.h"

namespace player {
class Song;
}

namespace fixtures {

// Four channels: arpeggio, vibrato, tone portamento, volume slides, sample
// offset, a speed change and a pattern break; a 100,000-byte one-shot sample
// and a 90,000-byte sample looping inside its second block.
player::ModDescription EffectsSong();
// Eight channels ("8CHN") of chords at different volumes, 32 rows.
player::ModDescription EightChannelSong();

// Loads host bytes as a module through a scratch DOS drive.
void LoadSong(player::Song& song, const std::vector<uint8_t>& bytes, const std::string& name);

enum class Reduction : uint8_t {
  StereoPlain,   // 16-bit pairs: what vzplay writes
  MonoFiltered,  // 8-bit: MonoReduce, OutputFilterStep, ToOutputByte, as a mono device
};

// A render of the active player's song one base tick at a time, so that
// renders can take turns; every channel at level 127, the output bytes
// little-endian.
class SongRender {
 public:
  explicit SongRender(Reduction reduction);
  bool Start(player::Song& song, uint16_t rate_hz);  // StartSongOffline's answer
  bool Step();  // one base tick; false once the song ended or came back to a row it played
  const std::vector<uint8_t>& bytes() const { return out_; }

 private:
  void Take(const sound::MixBufferHeader& header);

  Reduction reduction_;
  std::vector<uint8_t> out_;
  sound::StereoState stereo_, bulk_stereo_;
  sound::OutputFilterState filter_;
  std::vector<int16_t> bulk_;
};

constexpr uint32_t MaxRenderTicks = 50u * 600u;  // ten minutes

// Renders the whole song (to its end or first loop) at `rate_hz`.
std::vector<uint8_t> RenderSong(player::Song& song, uint16_t rate_hz, Reduction reduction);

uint32_t Crc32(const std::vector<uint8_t>& bytes);

}  // namespace fixtures
