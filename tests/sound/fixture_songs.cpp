/*
 * Builds two MOD songs from computed waveforms and renders a loaded song offline into bytes that
 * tests can compare or checksum. RenderSong drives a SongRender: Start sets the levels and starts
 * playback, then each Step runs one tick, whose mixed buffers reach Take through a sink. Take
 * reduces each buffer twice, whole and frame by frame, requires both to agree, and appends the
 * frame-by-frame result to the output. Playback runs on the shared sequencer, so a render has to
 * be stopped before another one begins.
 */
#include "tests/sound/fixture_songs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "mem/heap.h"
#include "player/offline_run.h"
#include "player/period_tables.h"
#include "player/player.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "player/song_position.h"
#include "sound/mix_reduce.h"
#include "tests/support/scratch_drive.h"

namespace fixtures {
namespace {

using player::ModCell;
using player::ModSample;

// Integer-only waveforms: the same bytes on every machine.
ModSample Square(uint32_t length, uint8_t volume) {
  ModSample s;
  s.name = "square";
  // One wave is 32 bytes, so a length that is a multiple of 32 loops without a jump: 64 bytes hold
  // exactly two waves.
  for (uint32_t i = 0; i < length; ++i)
    s.data.push_back(static_cast<int8_t>(i % 32 < 16 ? 90 : -90));
  s.loop_start = 0;
  s.loop_length = length;
  s.volume = volume;
  return s;
}

ModSample NoiseBurst(uint32_t length) {
  ModSample s;
  s.name = "noise";
  uint32_t state = 12345;
  for (uint32_t i = 0; i < length; ++i) {
    state = state * 1103515245u + 12345u;
    // The level falls linearly from 127 and stays above zero: with length 3000 the last byte has
    // 127 - 2999 * 120 / 3000 = 8. Noise within -127..127 times level / 127 therefore fits int8_t.
    const int level = 127 - static_cast<int>(i * 120 / length);
    s.data.push_back(
        static_cast<int8_t>(static_cast<int>((state >> 16) % 255 - 127) * level / 127));
  }
  return s;
}

// A triangle whose period shortens along the sample: every byte is distinct
// enough that a wrong read position changes the render.
ModSample Sweep(uint32_t length, uint32_t loop_start, uint32_t loop_length) {
  ModSample s;
  s.name = "sweep";
  uint32_t phase = 0;
  for (uint32_t i = 0; i < length; ++i) {
    // Bits 8 to 15 of phase are the place in the wave, so one wave takes 65536 / step bytes: about
    // 327 at the first step of 200, about 37 near byte 100000, where the step is 1762.
    phase += 200 + i / 64;
    const int t = static_cast<int>((phase >> 8) & 0xFF);
    s.data.push_back(static_cast<int8_t>(t < 128 ? t - 64 : 191 - t));
  }
  s.loop_start = loop_start;
  s.loop_length = loop_length;
  return s;
}

uint16_t P(int note_index) { return *player::PeriodOfNote(note_index); }

}  // namespace

player::ModDescription EffectsSong() {
  player::ModDescription mod;
  mod.title = "effects fixture";
  // Both sweeps are longer than 65536 bytes, and the second one's loop, 70000 + 20000, ends
  // exactly at its last byte.
  mod.samples = {Square(64, 50), NoiseBurst(3000), Sweep(100000, 0, 0), Sweep(90000, 70000, 20000)};
  player::ModPattern a(4), b(4);
  for (int bar = 0; bar < 4; ++bar) {
    const int r = bar * 16;
    a.At(r, 0) = {1, P(24 + bar * 2), 0x0, 0x47};  // arpeggio
    for (int i = 1; i < 8; ++i) a.At(r + i, 0) = {0, 0, 0x0, 0x47};
    a.At(r + 8, 0) = {1, P(31), 0x4, 0x46};  // vibrato
    for (int i = 9; i < 16; ++i) a.At(r + i, 0) = {0, 0, 0x4, 0x00};
    a.At(r, 1) = {2, P(24), 0xC, 40};
    a.At(r + 4, 1) = {2, P(28), 0x0, 0};
    a.At(r + 8, 1) = {2, P(24), 0xA, 0x04};  // volume slide down
  }
  a.At(0, 2) = {3, P(36), 0x0, 0};  // the long one-shot, 6 s at period 214
  a.At(0, 3) = {4, P(24), 0xC, 48};
  a.At(16, 3) = {0, P(31), 0x3, 0x08};  // tone portamento
  for (int i = 17; i < 32; ++i) a.At(i, 3) = {0, 0, 0x3, 0x00};
  a.At(40, 3) = {4, P(26), 0x9, 0x40};  // sample offset 16384
  a.At(48, 3) = {0, 0, 0xA, 0x30};      // volume slide up
  b.At(0, 0) = {1, P(29), 0xF, 0x03};   // speed 3
  b.At(0, 1) = {4, P(22), 0x0, 0};      // loop inside block 2, long
  b.At(4, 2) = {2, P(24), 0xC, 64};
  b.At(24, 3) = {0, 0, 0xD, 0x00};  // pattern break
  mod.patterns = {a, b};
  mod.orders = {0, 1, 0, 1};
  return mod;
}

player::ModDescription EightChannelSong() {
  player::ModDescription mod;
  mod.title = "eight channels";
  mod.signature = "8CHN";
  mod.channels = 8;
  mod.samples = {Square(64, 64), NoiseBurst(2000), Sweep(4096, 1024, 3072)};
  player::ModPattern p(8);
  const int chord[8] = {0, 4, 7, 12, 16, 19, 24, 28};
  for (int row = 0; row < 32; row += 8) {
    for (int c = 0; c < 8; ++c) {
      // Channels take samples 1, 2, 3 in turn, and volumes climb from 16 to 58. Channel 7 at row
      // 24 gets sample 2 and note 12 + 28 + 3 = 43.
      const uint8_t sample = static_cast<uint8_t>(c % 3 + 1);
      p.At(row, c) = {sample, P(12 + chord[c] + row / 8), 0xC, static_cast<uint8_t>(16 + 6 * c)};
    }
  }
  // The break ends the pattern after row 31, so the unfilled second half is not played.
  p.At(31, 7) = {0, 0, 0xD, 0};
  mod.patterns = {p};
  mod.orders = {0, 0};
  return mod;
}

void LoadSong(player::Song& song, const std::vector<uint8_t>& bytes, const std::string& name) {
  ScratchDrive drive;
  drive.Write(name, bytes);
  song.Load(drive.Dos(name));
}

SongRender::SongRender(Reduction reduction) : reduction_(reduction) {}

bool SongRender::Start(player::Song& song, uint16_t rate_hz) {
  // The levels live in the shared sequencer and may hold another test's values, so they are set
  // before every start.
  for (auto& level : player::Sequencer().ChannelVolumes) level = 127;
  return player::StartSongOffline(song, rate_hz);
}

bool SongRender::Step() {
  const player::BufferSink sink = [this](const sound::MixBufferHeader& header) { Take(header); };
  return player::RunTicks(1, sink, /*stop_at_loop=*/true) == player::SongEnd::Playing;
}

void SongRender::Take(const sound::MixBufferHeader& header) {
  // Low byte first; the cast to unsigned keeps the sign out of the shift.
  auto put16 = [this](int16_t v) {
    out_.push_back(static_cast<uint8_t>(v & 0xFF));
    out_.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
  };
  // The whole-buffer reduction of the song's columns (vzplay's) gives the
  // frame-by-frame values of every output routine, on every fixture.
  if (reduction_ == Reduction::StereoPlain) {
    bulk_.resize(size_t{2} * header.FrameCount);
    // The bulk pass has its own stereo state. Sharing stereo_ would advance it twice over the same
    // frames and upset the comparison.
    sound::StereoReduceFrames(header.Data, header.FrameCount, sound::StereoMode::Plain,
                              bulk_stereo_, bulk_.data(), header.Columns);
  } else {
    bulk_.resize(header.FrameCount);
    sound::MonoReduceFrames(header.Data, header.FrameCount, bulk_.data(), header.Columns);
  }
  for (uint16_t i = 0; i < header.FrameCount; ++i) {
    const sound::MixFrame& frame = header.Data[i];
    if (reduction_ == Reduction::StereoPlain) {
      const sound::StereoPair pair = sound::StereoReduce(frame, sound::StereoMode::Plain, stereo_);
      // A failed ASSERT returns from Take only: the rest of this buffer is dropped, but the render
      // goes on.
      ASSERT_EQ(bulk_[2 * i], pair.a) << "frame " << i;
      ASSERT_EQ(bulk_[2 * i + 1], pair.b) << "frame " << i;
      put16(pair.a);
      put16(pair.b);
    } else {
      const int16_t mono = sound::MonoReduce(frame);
      ASSERT_EQ(bulk_[i], mono) << "frame " << i;
      // The filter runs after the comparison, and filter_ carries over from buffer to buffer.
      out_.push_back(sound::ToOutputByte(sound::OutputFilterStep(mono, filter_)));
    }
  }
}

std::vector<uint8_t> RenderSong(player::Song& song, uint16_t rate_hz, Reduction reduction) {
  SongRender render(reduction);
  EXPECT_TRUE(render.Start(song, rate_hz));
  uint32_t ticks = 0;
  // The tick that ends the song is not counted, so ticks reaches MaxRenderTicks only when the song
  // was still playing.
  while (render.Step() && ++ticks < MaxRenderTicks) {
  }
  EXPECT_LT(ticks, MaxRenderTicks) << "no end within ten minutes";
  player::StopSongOffline();
  return render.bytes();
}

uint32_t Crc32(const std::vector<uint8_t>& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t byte : bytes) {
    crc ^= byte;
    // 0u - (crc & 1u) is all ones or zero, so the polynomial is applied only when the outgoing bit
    // is set. Empty input gives 0.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace fixtures
