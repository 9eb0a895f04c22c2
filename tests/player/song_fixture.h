// A fresh machine with DataMemory linked, a scratch DOS drive, and small
// builders for song and MOD fixtures.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mem/heap.h"
#include "player/formats/mod_writer.h"
#include "player/sample.h"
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

}  // namespace player_test
