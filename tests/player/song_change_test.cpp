// A song change while the output runs: StopSong ends on a waiting key with
// the output still playing, frees the buffers, and the next song starts on
// the same running output. The output must have let go of the old buffers.
#include "platform/address_space.h"
#include "platform/machine_time.h"
#include "sound/dma_ring.h"
#include "sound/output_device.h"
#include "sound/output_modules.h"
#include "sound/timer.h"
#include "tests/player/sequencer_fixture.h"

namespace player::testing {
namespace {

class SongChangeTest : public SequencerTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    SequencerTest::SetUp();
    sound::InitOutputs();
    ASSERT_TRUE(sound::AllocateDmaRing());
    sound::SelectDevice(sound::FindDevice(GetParam()));
    sound::Output().MixRate = 22000;
  }
  void TearDown() override {
    StopSong();
    sound::StopOutput();
    sound::Output() = {};
    uint16_t key;
    while (platform::BiosKeyboardPop(key)) {
    }
    SequencerTest::TearDown();
  }

  static TestSong Tone() {
    TestSong song(4, 6, 125);
    song.AddSample(1, 20000, 64, 0, 20000).AddPattern(1, 64).Orders({1, 1, 1});
    song.Set(1, 1, 1, Note(1, 428));
    return song;
  }
  static void WaitMs(uint32_t ms) {
    platform::WaitUntil(platform::Now() + platform::MillisecondsToTicks(ms));
  }
};

TEST_P(SongChangeTest, KeyDuringTheChangeLeavesTheOutputHoldingNothing) {
  TestSong first = Tone();
  StartSong(first.Get());
  ASSERT_EQ(Sequencer().Playing, 1);
  WaitMs(50);
  ASSERT_EQ(sound::Output().OutputIdle, 0);
  platform::BiosKeyboardPush(0x342E);  // '>' typed ahead
  StopSong();
  EXPECT_EQ(sound::Mixer().MixRing.Header(1).Data, nullptr) << "the buffers are freed";
  EXPECT_EQ(sound::Output().CurrentHeader, nullptr);
  EXPECT_EQ(sound::Output().NextHeader, nullptr);
  EXPECT_EQ(sound::Output().FramesLeft, 0);
  // The output runs on with nothing to play, then the next song.
  WaitMs(100);
  EXPECT_EQ(sound::Output().OutputIdle, 1);
  TestSong second = Tone();
  StartSong(second.Get());
  EXPECT_EQ(Sequencer().Playing, 1);
  WaitMs(100);
  EXPECT_EQ(sound::Output().OutputIdle, 0) << "the second song plays";
}

TEST_P(SongChangeTest, StopSongWhenStoppedReturnsAtOnce) {
  TestSong song = Tone();
  StartSong(song.Get());
  WaitMs(50);
  StopSong();
  sound::StopOutput();
  sound::Output().OutputIdle = 0;  // as a stopped output may leave it
  const platform::MachineTicks before = platform::Now();
  StopSong();  // no key is waiting: this used to wait for ever
  EXPECT_EQ(platform::Now(), before);
}

INSTANTIATE_TEST_SUITE_P(Outputs, SongChangeTest,
                         ::testing::Values("DAC-Mono", "DMA-SB-Mono", "Mix2-DMA-SB-Stereo"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace player::testing
