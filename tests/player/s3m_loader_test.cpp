// The S3M loader and its early variant: orders, notes, volumes, commands,
// channels, samples and what damaged files give.
#include <gtest/gtest.h>

#include <string>

#include "player/formats/s3m_reader.h"
#include "player/sample.h"
#include "tests/player/s3m_fixture.h"

namespace {

using player::FormatCode;
using player::LoadStatus;
using player::NoteCell;
using player::S3mDescription;
using player::S3mNoteEntry;
using player::Song;
using player_test::Cell;
using player_test::S3mTest;
using player_test::SmallS3m;

TEST_F(S3mTest, HeaderFieldsOfBothVariants) {
  for (bool early : {false, true}) {
    SCOPED_TRACE(early ? "early" : "current");
    S3mDescription s3m = SmallS3m(early);
    s3m.title = "a title of twenty ch";
    s3m.speed = 4;
    s3m.tempo = 140;
    s3m.global_volume = 32;
    Song song;
    Load(song, s3m);
    ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
    EXPECT_EQ(song.FormatCode, early ? FormatCode::S3mEarly : FormatCode::S3m);
    EXPECT_EQ(song.TitleText(), early ? "a title of twenty ch" : "a title of twenty ch        ");
    EXPECT_EQ(song.InitialSpeed, 4);
    EXPECT_EQ(song.InitialTempo, early ? 125 : 140);  // the early layout has no tempo
    EXPECT_EQ(song.GlobalVolume, 32 * 4 + 3);
    EXPECT_EQ(song.TickZeroEffects, 1);
    EXPECT_EQ(song.RestartOrder, 0);
    EXPECT_EQ(song.FindSampleHeader(1)->PitchBase, early ? 8448 : 8363);
  }
}

TEST_F(S3mTest, FullGlobalVolumeDoesNotWrap) {
  S3mDescription s3m = SmallS3m();
  s3m.global_volume = 64;
  Song song;
  Load(song, s3m);
  EXPECT_EQ(song.GlobalVolume, 255);
}

// 254 is a separator (stored 255, never a loaded pattern), 255 the end
// (stored 0); trailing ends are trimmed off the song.
TEST_F(S3mTest, OrderMarks) {
  S3mDescription s3m = SmallS3m();
  s3m.orders = {0, 254, 1, 255, 255, 255};
  s3m.patterns.resize(2);
  Song song;
  Load(song, s3m);
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.SongLength, 3);
  EXPECT_EQ(song.OrderPattern(1), 1);
  EXPECT_EQ(song.OrderPattern(2), 255);
  EXPECT_EQ(song.OrderPattern(3), 2);
  EXPECT_EQ(song.OrderPattern(4), 0);
  EXPECT_EQ(song.FindPattern(255), nullptr);
}

TEST_F(S3mTest, OrderWindowOfTheSong) {
  S3mDescription s3m = SmallS3m();
  s3m.orders = {0, 0, 0, 0, 0};
  Song song;
  song.FirstOrder = 2;
  song.LastOrder = 4;
  Load(song, s3m);
  EXPECT_EQ(song.SongLength, 4);
  EXPECT_EQ(song.OrderPattern(1), 0);
  EXPECT_EQ(song.OrderPattern(2), 1);
  EXPECT_EQ(song.OrderPattern(5), 0);
}

TEST_F(S3mTest, OnlyPatternsTheOrdersNameAreRead) {
  S3mDescription s3m = SmallS3m();
  s3m.orders = {1};
  s3m.patterns.resize(2);
  s3m.patterns[1].entries.push_back(S3mNoteEntry::At(3, 0).Play(0x40, 2));
  s3m.instruments.push_back(player::S3mInstrument::Sample("two", player_test::Tone(500)));
  Song song;
  Load(song, s3m);
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.FindPattern(1)->RowCount(), 0);  // a placeholder: nothing read
  EXPECT_EQ(Cell(song, 1, 4, 1).Sample, 2);
  // Instrument 1 only plays in the pattern that was not read.
  EXPECT_EQ(song.FindSample(1)->NameText(), "tone" + std::string(18, ' '));
  EXPECT_EQ(song.FindSampleHeader(1), nullptr);
  EXPECT_NE(song.FindSampleHeader(2), nullptr);
}

struct NoteCase {
  uint8_t note;
  uint16_t period;
};

TEST_F(S3mTest, NotesBecomePeriods) {
  const NoteCase cases[] = {
      {0x40, 428},   // C-4
      {0x20, 1712},  // C-2, the lowest octave
      {0x4B, 227},   // B-4
      {0x8B, 14},    // B-8, the highest note of the table
      {0x90, 0},     // octave 9 lies past the table
      {0x1B, 0},     // octave 1
      {0x4C, 0},     // note 12
      {254, 0},      // note off
      {255, 0},      // empty
  };
  for (const NoteCase& c : cases) {
    SCOPED_TRACE(c.note);
    S3mDescription s3m = SmallS3m();
    s3m.patterns[0].entries[0].note = c.note;
    Song song;
    Load(song, s3m);
    ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
    EXPECT_EQ(Cell(song, 1, 1, 1).Period, c.period);
    EXPECT_EQ(Cell(song, 1, 1, 1).Sample, 1);
  }
}

// C-4 plays 428 corrected by the pitch pair: a middle C twice as high
// halves the period the voice gets.
TEST_F(S3mTest, MiddleCRateSetsThePitchPair) {
  for (uint16_t rate : {8363, 16726}) {
    S3mDescription s3m = SmallS3m();
    s3m.instruments[0].middle_c = rate;
    Song song;
    Load(song, s3m);
    const player::SampleHeader* header = song.FindSampleHeader(1);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->PitchBase, 8363);
    EXPECT_EQ(header->PitchRate, rate);
    EXPECT_EQ(428u * header->PitchBase / header->PitchRate, rate == 8363 ? 428u : 214u);
  }
}

TEST_F(S3mTest, VolumeColumn) {
  S3mDescription s3m = SmallS3m();
  const uint8_t volumes[] = {0, 10, 63, 64, 65, 255};
  for (uint8_t row = 0; row < 6; ++row) {
    s3m.patterns[0].entries.push_back(S3mNoteEntry::At(row, 1).Volume(volumes[row]));
  }
  Song song;
  Load(song, s3m);
  const uint8_t stored[] = {1, 11, 64, 64, 64, 64};
  for (int row = 0; row < 6; ++row) EXPECT_EQ(Cell(song, 1, row + 1, 2).Volume, stored[row]);
}

struct CommandCase {
  uint8_t command, parameter;
  bool early;
  uint8_t code, stored;
};

TEST(S3mCommands, ConvertToEffectCodes) {
  const CommandCase cases[] = {
      {1, 0x60, false, 16, 0x60},                              // A: speed
      {1, 0x60, true, 16, 0x06},                               // early A: speed in the high nibble
      {2, 3, false, 12, 4},                                    // B: order, 1-based
      {3, 0x10, false, 14, 0x10},                              // C: break
      {4, 0x0F, false, 11, 0x0F},                              // D0F: slide down by 15
      {4, 0xF3, false, 28, 3},                                 // DF3: fine down
      {4, 0x3F, false, 27, 3},                                 // D3F: fine up
      {4, 0xF0, false, 11, 0xF0},                              // DF0: slide up every tick
      {4, 0xFF, false, 28, 0x0F},                              // DFF: fine down by 15
      {4, 0x00, false, 11, 0x00},  {5, 0x20, false, 3, 0x20},  // E: slide down
      {5, 0xF0, false, 3, 0xF0},   {5, 0xF4, false, 19, 4},    // EFx: fine slide down
      {6, 0x20, false, 2, 0x20},                               // F: slide up
      {6, 0xF4, false, 18, 4},                                 // FFx: fine slide up
      {7, 0x30, false, 4, 0x30},                               // G: tone portamento
      {8, 0x44, false, 5, 0x44},                               // H: vibrato
      {10, 0x37, false, 1, 0x37},                              // J: arpeggio
      {0, 0x12, false, 35, 0x12},                              // none: past every effect
      {20, 0x80, false, 55, 0x80},                             // T: tempo, no effect here
      {19, 0xB1, false, 54, 0xB1},                             // S
      {220, 5, false, 255, 5},  // the highest command that stays past the effects
      {230, 5, false, 0, 0},    // would wrap onto 9 (Amiga 8)
      {255, 5, false, 0, 0},    // would wrap onto 34
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.command} << " " << int{c.parameter});
    const player::S3mEffect effect = player::ConvertS3mCommand(c.command, c.parameter, c.early);
    EXPECT_EQ(effect.code, c.code);
    EXPECT_EQ(effect.parameter, c.stored);
  }
}

TEST_F(S3mTest, JumpAndBreakEndThePattern) {
  S3mDescription s3m = SmallS3m();
  s3m.orders = {0, 1};
  s3m.patterns.resize(2);
  s3m.patterns[0].entries.push_back(S3mNoteEntry::At(10, 3).Command(2, 0));
  s3m.patterns[0].entries.push_back(S3mNoteEntry::At(20, 0).Command(3, 0));
  s3m.patterns[1].entries.push_back(S3mNoteEntry::At(5, 0).Command(3, 0));
  s3m.patterns[1].entries.push_back(S3mNoteEntry::At(63, 0).Command(2, 0));
  Song song;
  Load(song, s3m);
  EXPECT_EQ(song.FindPattern(1)->RowCount(), 11);
  EXPECT_EQ(song.FindPattern(2)->RowCount(), 6);
}

// Only notes count: a volume or a command on a higher channel does not
// add channels; channels after the last used one get no track.
TEST_F(S3mTest, ChannelCountFromTheHighestChannelWithNotes) {
  S3mDescription s3m = SmallS3m();
  s3m.patterns[0].entries.push_back(S3mNoteEntry::At(1, 5).Play(0x50, 1));
  s3m.patterns[0].entries.push_back(S3mNoteEntry::At(2, 9).Volume(30));
  s3m.patterns[0].entries.push_back(S3mNoteEntry::At(3, 12).Command(8, 1));
  Song song;
  Load(song, s3m);
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.ChannelCount, 6);
  EXPECT_EQ(Cell(song, 1, 2, 6).Period, 214);
  const player::Pattern* pattern = song.FindPattern(1);
  EXPECT_NE(pattern->TrackNumber(13), 0);
  EXPECT_NE(pattern->TrackNumber(14), 0);  // the empty track one above
  EXPECT_EQ(pattern->TrackNumber(15), 0);
}

TEST_F(S3mTest, NotesOnEveryChannelKeepSixteen) {
  S3mDescription s3m = SmallS3m();
  for (uint8_t c = 0; c < 20; ++c) {
    s3m.patterns[0].entries.push_back(S3mNoteEntry::At(2, c).Play(0x40, 1));
  }
  Song song;
  Load(song, s3m);
  EXPECT_EQ(song.ChannelCount, 16);
  EXPECT_EQ(Cell(song, 1, 3, 16).Period, 428);
}

struct LoopCase {
  uint32_t length, start, end;
  bool loop;
  int32_t loop_start, loop_length;
};

// The start stays and the length is cut.
TEST_F(S3mTest, LoopIsCutToTheSample) {
  const LoopCase cases[] = {
      {5000, 1000, 3000, true, 1000, 2000}, {5000, 1000, 3000, false, 0, 0},  // flags 0: no loop
      {5000, 4000, 6000, true, 4000, 1000}, {5000, 0, 9000, true, 0, 5000},
      {5000, 3000, 3000, true, 3000, 0},  // end not above the start
      {5000, 6000, 7000, true, 5000, 0},  // past the end: no loop
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
    S3mDescription s3m = SmallS3m();
    s3m.instruments[0].data = player_test::Tone(c.length);
    s3m.instruments[0].loop = c.loop;
    s3m.instruments[0].loop_start = c.start;
    s3m.instruments[0].loop_end = c.end;
    Song song;
    Load(song, s3m);
    const player::SampleHeader* header = song.FindSampleHeader(1);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Length, static_cast<int32_t>(c.length));
    EXPECT_EQ(header->LoopStart, c.loop_start);
    EXPECT_EQ(header->LoopLength, c.loop_length);
  }
}

TEST_F(S3mTest, InstrumentFields) {
  S3mDescription s3m = SmallS3m();
  s3m.instruments[0].name = "a name of exactly twenty-eight";
  s3m.instruments[0].volume = 70;
  s3m.instruments.push_back(player::S3mInstrument::Sample("adlib", player_test::Tone(100)));
  s3m.instruments.back().type = 2;
  s3m.patterns[0].entries.push_back(S3mNoteEntry::At(1, 0).Play(0x40, 2));
  Song song;
  Load(song, s3m);
  EXPECT_EQ(song.FindSample(1)->NameText(), "a name of exactly twen");
  EXPECT_EQ(song.FindSampleHeader(1)->Volume, 64);
  // Not a sample: the slot stays empty and nameless.
  EXPECT_EQ(song.FindSample(2)->NameText(), "");
  EXPECT_EQ(song.FindSampleHeader(2), nullptr);
}

struct SignCase {
  const char* what;
  size_t length;
  bool store_signed;
};

// Whatever the storage, the loaded sample is the signed sound; long samples
// (in two or three blocks) go through the same test.
TEST_F(S3mTest, SignTestFindsUnsignedData) {
  const SignCase cases[] = {
      {"unsigned", 1000, false},
      {"signed", 1000, true},
      {"unsigned, two blocks", 70000, false},
      {"signed, two blocks", 70000, true},
      {"unsigned, three blocks", 140000, false},
  };
  for (const SignCase& c : cases) {
    SCOPED_TRACE(c.what);
    S3mDescription s3m = SmallS3m();
    s3m.instruments[0].data = player_test::Tone(c.length);
    s3m.instruments[0].store_signed = c.store_signed;
    Song song;
    Load(song, s3m);
    const player::SampleHeader* header = song.FindSampleHeader(1);
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->Length, static_cast<int32_t>(c.length));
    for (size_t at : {size_t{0}, size_t{8}, c.length / 2, c.length - 1}) {
      EXPECT_EQ(header->At(static_cast<uint32_t>(at)), player_test::Tone(c.length)[at]) << at;
    }
  }
}

TEST_F(S3mTest, SampleLongerThanTheModelHoldsIsCut) {
  S3mDescription s3m = SmallS3m();
  s3m.instruments[0].data = player_test::Tone(200000);
  s3m.instruments[0].loop = true;
  s3m.instruments[0].loop_start = 150000;
  s3m.instruments[0].loop_end = 200000;
  Song song;
  Load(song, s3m);
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  const player::SampleHeader* header = song.FindSampleHeader(1);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Length, player::MaxSampleBytes);
  EXPECT_EQ(header->LoopStart, 150000);
  EXPECT_EQ(header->LoopLength, player::MaxSampleBytes - 150000);
}

TEST_F(S3mTest, HalvingGoesThroughSetHeader) {
  player::SetHalveSamples(true);
  S3mDescription s3m = SmallS3m();
  s3m.instruments[0].data = player_test::Tone(4000);
  Song song;
  Load(song, s3m);
  EXPECT_EQ(song.FindSampleHeader(1)->Length, 2000);
  EXPECT_EQ(song.FindSampleHeader(1)->PitchBase, 2 * 8363);
}

// The same song written in both layouts loads to the same model, but for
// what the early layout stores differently.
TEST_F(S3mTest, BothVariantsLoadTheSameSong) {
  S3mDescription s3m = SmallS3m();
  s3m.title = "twenty or fewer";
  s3m.orders = {0, 1, 0, 255};
  s3m.patterns.resize(2);
  s3m.patterns[0].entries.push_back(
      S3mNoteEntry::At(4, 2).Play(0x52, 2).Volume(20).Command(4, 0x0F));
  s3m.patterns[1].entries.push_back(S3mNoteEntry::At(0, 1).Play(0x31, 1).Command(8, 0x24));
  s3m.patterns[1].entries.push_back(S3mNoteEntry::At(30, 0).Command(3, 0));
  s3m.instruments.push_back(
      player::S3mInstrument::Sample("loop", player_test::Tone(3000)).Loop(100, 2000));
  s3m.instruments.back().volume = 50;
  Song current, early;
  Load(current, s3m);
  s3m.early = true;
  Load(early, s3m);
  ASSERT_EQ(current.LoadStatus, LoadStatus::Loaded);
  ASSERT_EQ(early.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(early.TitleText(), current.TitleText().substr(0, 20));
  EXPECT_EQ(early.ChannelCount, current.ChannelCount);
  EXPECT_EQ(early.SongLength, current.SongLength);
  for (uint16_t i = 1; i <= 4; ++i) EXPECT_EQ(early.OrderPattern(i), current.OrderPattern(i));
  for (uint16_t order = 1; order <= 3; ++order) {
    EXPECT_EQ(early.PatternAtOrder(order)->RowCount(), current.PatternAtOrder(order)->RowCount());
    for (uint16_t row = 1; row <= 64; ++row) {
      for (uint8_t c = 1; c <= 4; ++c) {
        const NoteCell a = Cell(current, order, row, c), b = Cell(early, order, row, c);
        EXPECT_TRUE(a.Sample == b.Sample && a.Period == b.Period && a.Volume == b.Volume &&
                    a.Effect == b.Effect && a.Parameter == b.Parameter)
            << order << ":" << row << ":" << int{c};
      }
    }
  }
  for (uint16_t n = 1; n <= 2; ++n) {
    const player::SampleHeader *a = current.FindSampleHeader(n), *b = early.FindSampleHeader(n);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Length, b->Length);
    EXPECT_EQ(a->LoopStart, b->LoopStart);
    EXPECT_EQ(a->LoopLength, b->LoopLength);
    EXPECT_EQ(a->Volume, b->Volume);
    EXPECT_EQ(a->At(500), b->At(500));
    EXPECT_EQ(b->PitchBase, 8448);
  }
}

// Detection looks at the contents: an S3M named .MOD or .STM is an S3M.
TEST_F(S3mTest, NameDoesNotDecideTheFormat) {
  for (const char* name : {"SONG.MOD", "SONG.STM", "SONG.WOW"}) {
    Song song;
    Load(song, WriteS3m(SmallS3m()), name);
    EXPECT_EQ(song.LoadStatus, LoadStatus::Loaded) << name;
    EXPECT_EQ(song.FormatCode, FormatCode::S3m) << name;
  }
}

}  // namespace
