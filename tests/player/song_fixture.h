// A fresh machine with DataMemory linked, a scratch DOS drive, small
// builders for song and MOD fixtures, and checks the loaders share.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mem/heap.h"
#include "player/writers/mod_writer.h"
#include "player/sample.h"
#include "player/song.h"
#include "tests/support/scratch_drive.h"

namespace player_test {

class SongTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::StartTestMachine(8u << 20);
    mem::LinkMemoryLists();
    player::SetHalveSamples(false);
  }
  void TearDown() override { player::SetHalveSamples(false); }
};

// With a scratch DOS drive, mounted on the machine SongTest starts.
class LoadTest : public SongTest {
 protected:
  void SetUp() override {
    SongTest::SetUp();
    scratch_.emplace();
  }
  void TearDown() override {
    scratch_.reset();
    SongTest::TearDown();
  }
  fixtures::ScratchDrive& drive() { return *scratch_; }

  // Writes `bytes` to the scratch drive as `name` and loads that file.
  void LoadFile(player::Song& song, const std::string& name, const std::vector<uint8_t>& bytes) {
    drive().Write(name, bytes);
    song.Load(drive().Dos(name));
  }

 private:
  std::optional<fixtures::ScratchDrive> scratch_;
};

// n bytes: byte i = (i * 7) mod 256, as signed.
inline std::vector<int8_t> Ramp(size_t n) {
  std::vector<int8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<int8_t>(i * 7);
  return bytes;
}

// One pattern of `channels` channels, orders {0}, and `sample_bytes` of
// ramp in sample 1 (none when 0).
inline player::ModDescription SmallMod(const std::string& signature = "M.K.", uint8_t channels = 4,
                                       size_t sample_bytes = 64) {
  player::ModDescription mod;
  mod.title = "fixture";
  mod.signature = signature;
  mod.channels = channels;
  mod.orders = {0};
  mod.patterns.emplace_back(channels);
  mod.patterns[0].At(0, 0) = {1, 428, 0, 0};
  if (sample_bytes > 0) mod.samples.push_back({"ramp", Ramp(sample_bytes)});
  return mod;
}

// The cell at (order, row, channel), each counted from 1.
inline player::NoteCell Cell(const player::Song& song, uint16_t order, uint16_t row,
                             uint8_t channel) {
  player::NoteCell cell;
  song.GetCell(order, row, channel, cell);
  return cell;
}

// `load_ramp` loads a song whose sample 1 is Ramp(10000) with a loop too
// short to stop halving or none, once with halving off and once on: halved,
// the sample keeps 5,000 bytes, each the average of a pair (bytes 2 and 3
// are 14 and 21), at twice `pitch_base`.
template <typename LoadRamp>
void ExpectHalvingOnlyWhenTheSettingIsOn(LoadRamp load_ramp, int32_t pitch_base) {
  for (const bool halve : {false, true}) {
    SCOPED_TRACE(halve ? "halving on" : "halving off");
    player::SetHalveSamples(halve);
    player::Song song;
    load_ramp(song);
    const player::SampleHeader* header = song.FindSampleHeader(1);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Length, halve ? 5000 : 10000);
    EXPECT_EQ(header->PitchBase, halve ? 2 * pitch_base : pitch_base);
    EXPECT_EQ(header->At(1), halve ? 17 : 7);
  }
}

}  // namespace player_test
