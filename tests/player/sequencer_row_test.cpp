// ProcessRow's reading of a cell: which cells restart the voice, and the
// channel volume they leave.
#include <optional>

#include "tests/player/sequencer_fixture.h"

namespace player::testing {
namespace {

class RowTest : public SequencerTest {
 protected:
  // Sample 1 of volume 20 and sample 2 of volume 50; row 1 plays sample 1
  // at period 428 on channel 1, row 2 holds `second`.
  void PlayTwoRows(const NoteCell& second) {
    StopSongOffline();
    song_.emplace(4, 6, 125);
    song_->AddPattern(1, 4).Orders({1});
    song_->AddSample(1, 8000, 20).AddSample(2, 8000, 50);
    song_->Set(1, 1, 1, Note(1, 428));
    song_->Set(1, 2, 1, second);
    Start(*song_);
    RunTicks(6, nullptr);  // all of row 1: the voice has moved on
    ASSERT_NE(sound::Mixer().Voices[1].Pos, sound::Mixer().Voices[1].Data);
    before_ = sound::Mixer().Voices[1];
    RunTicks(1, nullptr);  // row 2
  }

  bool Restarted() const {
    // One tick of mixing moves a restarted voice only this far from its start.
    const sound::Voice& v = sound::Mixer().Voices[1];
    return v.Pos - v.Data < before_.Pos - before_.Data;
  }

  const int8_t* DataOf(uint8_t sample) { return song_->Get().FindSampleHeader(sample)->Data; }

  // Made after SetUp has given the test its heap.
  std::optional<TestSong> song_;
  sound::Voice before_;
};

TEST_F(RowTest, NewSampleUnderTonePortaRestartsTheVoice) {
  PlayTwoRows(Note(2, 300, EffectCode::TonePorta, 4));
  EXPECT_TRUE(Restarted());
  EXPECT_EQ(sound::Mixer().Voices[1].Data, DataOf(2));
  EXPECT_EQ(Sequencer().Channels[1].SampleNumber, 2);
  EXPECT_EQ(Sequencer().Channels[1].Volume, 50);
  EXPECT_EQ(Sequencer().Channels[1].PortaTarget, 300);
  EXPECT_EQ(Sequencer().Channels[1].OutputPeriod, 428);
}

TEST_F(RowTest, SameSampleUnderTonePortaDoesNotRestart) {
  for (const EffectCode effect : {EffectCode::TonePorta, EffectCode::TonePortaVolumeSlide}) {
    PlayTwoRows(Note(1, 300, effect, 4));
    EXPECT_FALSE(Restarted()) << ToByte(effect);
    EXPECT_EQ(sound::Mixer().Voices[1].Data, DataOf(1));
  }
}

TEST_F(RowTest, SampleWithoutNoteStartsOnTheCurrentPeriod) {
  PlayTwoRows(Note(2, 0));
  EXPECT_TRUE(Restarted());
  EXPECT_EQ(sound::Mixer().Voices[1].Data, DataOf(2));
  EXPECT_EQ(Sequencer().Channels[1].Volume, 50);
  EXPECT_EQ(Sequencer().Channels[1].OutputPeriod, 428);
}

TEST_F(RowTest, SameSampleWithoutNoteOnlyResetsTheVolume) {
  PlayTwoRows(Note(1, 0, EffectCode::VolumeSlide, 0x0F));
  EXPECT_FALSE(Restarted());
  EXPECT_EQ(Sequencer().Channels[1].Volume, 20);
}

TEST_F(RowTest, NoteWithoutSampleRestartsTheSameSample) {
  PlayTwoRows(Note(0, 214));
  EXPECT_TRUE(Restarted());
  EXPECT_EQ(sound::Mixer().Voices[1].Data, DataOf(1));
  EXPECT_EQ(Sequencer().Channels[1].OutputPeriod, 214);
  EXPECT_EQ(Sequencer().Channels[1].Volume, 20);  // a note alone keeps the volume
}

TEST_F(RowTest, MissingSampleSilencesTheVoice) {
  PlayTwoRows(Note(9, 428));
  EXPECT_EQ(Sequencer().Channels[1].SampleNumber, 9);
  EXPECT_EQ(Sequencer().Channels[1].Header, nullptr);
  EXPECT_EQ(sound::Mixer().Voices[1].Data, nullptr);
  EXPECT_EQ(sound::Mixer().Voices[1].Flags & sound::VoiceFlags::On, 0);
}

TEST_F(RowTest, VolumeByteIsVolumePlusOne) {
  const std::pair<uint8_t, uint8_t> cases[] = {{1, 0}, {2, 1}, {41, 40}, {65, 64}, {80, 64}};
  for (const auto& [byte, volume] : cases) {
    TestSong song(4, 6, 125);
    song.AddPattern(1, 4).Orders({1});
    song.AddSample(1, 1000, 20);
    song.Set(1, 1, 1, Note(1, 428, EffectCode::None, 0, byte));
    Start(song);
    RunTicks(1, nullptr);
    EXPECT_EQ(Sequencer().Channels[1].Volume, volume) << int{byte};
    StopSongOffline();
  }
}

TEST_F(RowTest, RowRecordKeepsTheCellsWithTheirEffectiveParameters) {
  TestSong song(4, 6, 125);
  song.AddPattern(1, 4).Orders({1});
  song.Set(1, 1, 2, Note(0, 0, EffectCode::SetVolume, 99));
  song.Set(1, 1, 3, Note(3, 500, EffectCode::Arpeggio, 0x47, 11));
  Start(song);
  Sequencer().ChannelVolumes[2] = 99;
  RunTicks(1, nullptr);
  Sequencer().ChannelVolumes[2] = 40;
  RunTicks(1, nullptr);
  EXPECT_EQ(Sequencer().CurrentRow.Cells[1].Parameter, 64);
  const NoteCell& cell = Sequencer().CurrentRow.Cells[2];
  EXPECT_EQ(cell.Sample, 3);
  EXPECT_EQ(cell.Period, 500);
  EXPECT_EQ(cell.Volume, 11);
  EXPECT_EQ(cell.Effect, ToByte(EffectCode::Arpeggio));
  EXPECT_EQ(cell.Parameter, 0x47);
  EXPECT_EQ(Sequencer().CurrentRow.Levels[2], 99);  // the levels when the row was read
  EXPECT_EQ(Sequencer().CurrentRow.RowNumber, 1);
  EXPECT_EQ(Sequencer().CurrentRow.OrderNumber, 1);
}

}  // namespace
}  // namespace player::testing
