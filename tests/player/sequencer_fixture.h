// Small songs built straight through the song model, and a sequencer set up
// fresh for each test, played without an output device.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "mem/heap.h"
#include "player/effect_codes.h"
#include "player/offline_run.h"
#include "player/period_tables.h"
#include "player/player.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "sound/mixer.h"
#include "tests/support/headless_machine.h"
#include "tests/support/scratch_drive.h"

namespace player::testing {

inline NoteCell Note(uint8_t sample, uint16_t period, EffectCode effect = EffectCode::None,
                     uint8_t parameter = 0, uint8_t volume = 0) {
  NoteCell cell;
  cell.Sample = sample;
  cell.Period = period;
  cell.Volume = volume;
  cell.Effect = ToByte(effect);
  cell.Parameter = parameter;
  return cell;
}

inline NoteCell Fx(EffectCode effect, uint8_t parameter) { return Note(0, 0, effect, parameter); }

// A song of `channels` channels. Patterns get one track per channel; cells
// are packed into the tracks when the song is first used.
class TestSong {
 public:
  explicit TestSong(uint8_t channels, uint8_t speed = 6, uint8_t tempo = 125) {
    song_ = std::make_unique<Song>();
    song_->ChannelCount = channels;
    song_->InitialSpeed = speed;
    song_->InitialTempo = tempo;
  }

  // Pattern n (1-based) of `rows` rows.
  TestSong& AddPattern(uint8_t n, uint8_t rows = 64) {
    Pattern* pattern = song_->GetPattern(n);
    EXPECT_NE(pattern, nullptr);
    pattern->SetRowCount(rows);
    for (uint8_t c = 1; c <= song_->ChannelCount; ++c) {
      pattern->SetTrackNumber(c, TrackOf(n, c));
    }
    return *this;
  }

  // Row and channel are 1-based.
  TestSong& Set(uint8_t pattern, int row, int channel, const NoteCell& cell) {
    cells_[TrackOf(pattern, channel)][static_cast<size_t>(row - 1)] = cell;
    packed_ = false;
    return *this;
  }

  // Pattern numbers of order positions 1.., SongLength = their count.
  TestSong& Orders(const std::vector<uint8_t>& patterns) {
    for (size_t i = 0; i < patterns.size(); ++i) {
      song_->SetOrderPattern(static_cast<uint16_t>(i + 1), patterns[i]);
    }
    song_->SongLength = static_cast<uint16_t>(patterns.size());
    return *this;
  }

  // Sample n of `length` bytes of value `fill`.
  TestSong& AddSample(uint8_t n, int32_t length, uint8_t volume, int32_t loop_start = 0,
                      int32_t loop_length = 0, uint16_t pitch_base = 8192,
                      uint16_t pitch_rate = 8192, int8_t fill = 50) {
    SampleHeader header;
    header.Length = length;
    header.LoopStart = loop_start;
    header.LoopLength = loop_length;
    header.Volume = volume;
    header.PitchBase = pitch_base;
    header.PitchRate = pitch_rate;
    EXPECT_TRUE(AllocateSampleData(header, length));
    for (int32_t i = 0; i < std::min<int32_t>(length, 65520); ++i) header.Data[i] = fill;
    Sample* sample = song_->GetSample(n);
    EXPECT_NE(sample, nullptr);
    EXPECT_TRUE(sample->SetHeader(&header));
    return *this;
  }

  Song& Get() {
    if (!packed_) {
      for (auto& [number, cells] : cells_) {
        Track* track = song_->GetTrack(number);
        EXPECT_NE(track, nullptr);
        NoteCell rows[TrackRows] = {};
        std::copy(cells.begin(), cells.end(), rows);
        EXPECT_TRUE(track->Pack(rows));
      }
      packed_ = true;
    }
    return *song_;
  }
  Song* operator->() { return &Get(); }

 private:
  uint16_t TrackOf(int pattern, int channel) const {
    return static_cast<uint16_t>((pattern - 1) * song_->ChannelCount + channel);
  }

  std::unique_ptr<Song> song_;
  std::map<uint16_t, std::array<NoteCell, TrackRows>> cells_;
  bool packed_ = true;
};

// A fresh heap and player per test, the player's state at its start-up
// values.
class SequencerTest : public ::testing::Test {
 protected:
  static constexpr uint16_t RateHz = 22000;

  void SetUp() override { fixtures::StartPlayerMachine(); }
  void TearDown() override { StopSongOffline(); }

  void Start(TestSong& song) { ASSERT_TRUE(StartSongOffline(song.Get(), RateHz)); }

  // Runs base ticks and records (order, row) of every row read.
  std::vector<std::pair<int, int>> PlayRows(uint32_t base_ticks) {
    std::vector<std::pair<int, int>> rows;
    uint32_t seen = Sequencer().RowsRead;
    for (uint32_t i = 0; i < base_ticks && Sequencer().Playing != 0; ++i) {
      RunTicks(1, nullptr);
      if (Sequencer().RowsRead != seen) {
        seen = Sequencer().RowsRead;
        rows.emplace_back(Sequencer().CurrentRow.OrderNumber, Sequencer().CurrentRow.RowNumber);
      }
    }
    return rows;
  }

  // Base ticks until the next row is read (or `limit`).
  uint32_t TicksToNextRow(uint32_t limit = 1000) {
    const uint32_t seen = Sequencer().RowsRead;
    uint32_t ticks = 0;
    while (Sequencer().RowsRead == seen && ticks < limit && Sequencer().Playing != 0) {
      RunTicks(1, nullptr);
      ++ticks;
    }
    return ticks;
  }
};

}  // namespace player::testing
