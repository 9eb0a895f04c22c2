// FillMixBuffer and the three-buffer ring: order, refusal, columns, filter.
#include <gtest/gtest.h>

#include <vector>

#include "sound/mixer.h"

namespace sound {
namespace {

class MixRingTest : public testing::Test {
 protected:
  void SetUp() override {
    Mixer().MaxFrames = 880;
    for (int i = 0; i < MixBufferCount; ++i) {
      buffers_[i].assign(Mixer().MaxFrames, MixFrame{});
      Mixer().MixRing.Headers[i].Data = buffers_[i].data();
    }
    ResetMixRing();
    Mixer().Voices.Clear();
    Mixer().FilterHistory.fill(0);
    Mixer().FilterLevel = 0;
    Mixer().FramesPerBuffer = 10;
    sample_.resize(1000);
    for (size_t i = 0; i < sample_.size(); ++i) sample_[i] = static_cast<int8_t>(i % 100);
  }
  void TearDown() override {
    for (auto& h : Mixer().MixRing.Headers) h.Data = nullptr;
  }

  // Voice k plays the sample looped from byte `start`, one byte a frame, at
  // volume k, so its column shows which voice wrote it.
  void StartVoice(int k, uint16_t start) {
    Voice& v = Mixer().Voices[k];
    v = Voice{};
    v.Flags = VoiceFlags::On | VoiceFlags::Looped;
    v.Data = sample_.data();
    v.Length = static_cast<uint16_t>(sample_.size());
    v.Pos = v.Data + start;
    v.Step = 1;
    v.Volume = static_cast<int8_t>(k);
    v.LoopEnd = 1000;
    v.LoopLength = 1000;
  }

  std::vector<MixFrame> buffers_[MixBufferCount];
  std::vector<int8_t> sample_;
};

TEST_F(MixRingTest, FillsEachSongChannelsColumnAndLeavesTheRestZero) {
  for (int k = 1; k <= 4; ++k) StartVoice(k, 10);
  StartVoice(5, 10);  // beyond the song's 4 channels: never mixed
  FillMixBuffer(4, 22000);
  const MixBufferHeader& h = Mixer().MixRing.Header(1);
  EXPECT_EQ(h.Full.load(), 1);
  EXPECT_EQ(h.FrameCount, 10);
  EXPECT_EQ(h.Rate, 22000);
  EXPECT_EQ(h.Channels, 16);
  EXPECT_EQ(h.WidthCode, 1);
  for (int f = 0; f < 10; ++f) {
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(h.Data[f].Values[k - 1], (10 + f) * k);
    for (int k = 5; k <= 16; ++k) EXPECT_EQ(h.Data[f].Values[k - 1], 0) << "column " << k;
  }
  EXPECT_EQ(Mixer().Voices[5].Pos - Mixer().Voices[5].Data, 10) << "voice 5 moved";
  EXPECT_EQ(Mixer().MixRing.WriteIndex, 2);
}

TEST_F(MixRingTest, RingHandsBuffersOutInOrderAndRefusesAFullSlot) {
  StartVoice(1, 0);
  EXPECT_EQ(TakeFullBuffer(), nullptr) << "nothing mixed yet";
  for (int n = 0; n < 3; ++n) FillMixBuffer(1, 11000);
  EXPECT_EQ(Mixer().FillRefused, 0);
  EXPECT_EQ(Mixer().Voices[1].Pos - Mixer().Voices[1].Data, 30);

  // All three full: the fourth fill mixes nothing and no voice moves.
  FillMixBuffer(1, 11000);
  EXPECT_EQ(Mixer().FillRefused, 1);
  EXPECT_EQ(Mixer().Voices[1].Pos - Mixer().Voices[1].Data, 30);
  EXPECT_EQ(Mixer().MixRing.WriteIndex, 1);

  // The output holds two buffers: the one playing and the one fetched ahead.
  EXPECT_EQ(TakeFullBuffer(), &Mixer().MixRing.Header(1));
  EXPECT_EQ(TakeFullBuffer(), &Mixer().MixRing.Header(2));
  EXPECT_EQ(NoBuffer(), nullptr);

  // It gives buffer 1 back and takes 3; the ring then waits for the mixer.
  Mixer().MixRing.Header(1).Full = 0;
  EXPECT_EQ(TakeFullBuffer(), &Mixer().MixRing.Header(3));
  EXPECT_EQ(TakeFullBuffer(), nullptr);
  EXPECT_EQ(Mixer().MixRing.ReadIndex, 1);

  // The retried fill goes into that same slot 1, with the voice where it was.
  FillMixBuffer(1, 11000);
  EXPECT_EQ(Mixer().FillRefused, 0);
  EXPECT_EQ(Mixer().MixRing.Header(1).Data[0].Values[0], 30);
  EXPECT_EQ(Mixer().MixRing.WriteIndex, 2);
  EXPECT_EQ(TakeFullBuffer(), &Mixer().MixRing.Header(1));
}

TEST_F(MixRingTest, FramesPerBufferIsCappedAtTheBufferCapacity) {
  Mixer().MaxFrames = 20;
  Mixer().FramesPerBuffer = 500;
  StartVoice(1, 0);
  FillMixBuffer(1, 1000);
  EXPECT_EQ(Mixer().MixRing.Header(1).FrameCount, 20);
  EXPECT_EQ(Mixer().MixRing.Header(1).Data[20].Values[0], 0);
}

TEST_F(MixRingTest, FilterHistoryCarriesAcrossBuffers) {
  Mixer().FilterLevel = 3;  // y = (x + p) >> 1
  StartVoice(1, 10);
  FillMixBuffer(1, 22000);
  const MixFrame* first = Mixer().MixRing.Header(1).Data;
  EXPECT_EQ(first[0].Values[0], 5);  // (10 + history 0) >> 1
  EXPECT_EQ(first[9].Values[0], (18 + 19) >> 1);
  EXPECT_EQ(Mixer().FilterHistory[0], 19);  // last unfiltered value
  FillMixBuffer(1, 22000);
  EXPECT_EQ(Mixer().MixRing.Header(2).Data[0].Values[0], (20 + 19) >> 1);
  EXPECT_EQ(Mixer().FilterHistory[0], 29);
}

}  // namespace
}  // namespace sound
