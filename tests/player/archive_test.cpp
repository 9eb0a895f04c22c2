// The module archive: members tried in directory order, the resume across
// loads and archives, the member-name rule, and damaged directories.
#include "player/formats/archive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "player/file_stream.h"
#include "player/writers/archive_writer.h"
#include "player/writers/mod_writer.h"
#include "tests/player/s3m_fixture.h"

namespace {

using player::ArchiveDescription;
using player::ArchiveMember;
using player::FormatCode;
using player::LoadStatus;
using player::Song;

// A member whose title is its own name, so a test can see which one loaded.
std::vector<uint8_t> Member(const std::string& title) {
  player::S3mDescription s3m = player_test::SmallS3m();
  s3m.title = title;
  return player::WriteS3m(s3m);
}

ArchiveDescription Archive(int members, const std::string& prefix = "M") {
  ArchiveDescription archive;
  for (int i = 1; i <= members; ++i) {
    const std::string name = prefix + std::to_string(i) + ".S3M";
    archive.members.push_back({name, Member(name), std::nullopt});
  }
  return archive;
}

class ArchiveTest : public player_test::S3mTest {
 protected:
  void SetUp() override {
    S3mTest::SetUp();
    player::ResetArchive();
  }
  // A load as the reader asks for it: no member named.
  std::string LoadNext(Song& song, const std::string& name = "PACK.EXE") {
    song.SetMemberName("");
    song.Load(drive().Dos(name));
    if (song.FromContainer == 0) return "-";
    return song.GetMemberName();
  }
  void Write(const ArchiveDescription& archive, const std::string& name = "PACK.EXE") {
    drive().Write(name, player::WriteArchive(archive));
  }
};

TEST_F(ArchiveTest, MemberLoadsAsAnS3m) {
  Write(Archive(1));
  Song song;
  EXPECT_EQ(LoadNext(song), "M1.S3M");
  EXPECT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.FormatCode, FormatCode::S3m);
  EXPECT_EQ(song.TitleText().substr(0, 6), "M1.S3M");
  EXPECT_NE(song.FindSampleHeader(1), nullptr);
  EXPECT_TRUE(player::Archive().Resume);
  EXPECT_EQ(player::Archive().LastIndex, 1);
}

// One member: the second load finds nothing after it and the file goes on
// to the other loaders; the third starts from the first member again.
TEST_F(ArchiveTest, OneMemberAgainAndAgain) {
  Write(Archive(1));
  Song song;
  EXPECT_EQ(LoadNext(song), "M1.S3M");
  EXPECT_EQ(LoadNext(song), "-");
  EXPECT_FALSE(player::Archive().Resume);
  EXPECT_NE(song.FormatCode, FormatCode::S3m);
  EXPECT_EQ(LoadNext(song), "M1.S3M");
}

TEST_F(ArchiveTest, EachLoadPlaysTheNextMember) {
  Write(Archive(3));
  Song song;
  std::vector<std::string> got;
  for (int i = 0; i < 5; ++i) got.push_back(LoadNext(song));
  EXPECT_EQ(got, (std::vector<std::string>{"M1.S3M", "M2.S3M", "M3.S3M", "-", "M1.S3M"}));
}

// The resume index belongs to the container, not to a file.
TEST_F(ArchiveTest, SecondArchiveContinuesAtTheNextIndex) {
  Write(Archive(3, "A"), "A.EXE");
  Write(Archive(3, "B"), "B.EXE");
  Song song;
  EXPECT_EQ(LoadNext(song, "A.EXE"), "A1.S3M");
  EXPECT_EQ(LoadNext(song, "B.EXE"), "B2.S3M");
  EXPECT_EQ(LoadNext(song, "A.EXE"), "A3.S3M");
}

// Any file that is not an archive ends the resume.
TEST_F(ArchiveTest, OtherFilesEndTheResume) {
  Write(Archive(3));
  drive().Write("TUNE.MOD", player::WriteMod(player_test::SmallMod()));
  Song song;
  EXPECT_EQ(LoadNext(song), "M1.S3M");
  LoadNext(song, "TUNE.MOD");
  EXPECT_EQ(song.FormatCode, FormatCode::ModMK);
  EXPECT_EQ(LoadNext(song), "M1.S3M");
}

TEST_F(ArchiveTest, HundredAndFiftyMembersInTwoBlocks) {
  Write(Archive(150));
  Song song;
  song.SetMemberName("M100.S3M");
  song.Load(drive().Dos("PACK.EXE"));
  EXPECT_EQ(song.GetMemberName(), "M100.S3M");
  EXPECT_EQ(player::Archive().LastIndex, 100);
  EXPECT_EQ(LoadNext(song), "M101.S3M");
  song.SetMemberName("M150.S3M");
  player::ResetArchive();
  song.Load(drive().Dos("PACK.EXE"));
  EXPECT_EQ(song.GetMemberName(), "M150.S3M");
  EXPECT_EQ(player::Archive().LastIndex, 150);
}

// A requested name is upper-cased and compared exactly with the stored
// names: a lower-case entry never matches.
TEST_F(ArchiveTest, MemberNameRule) {
  ArchiveDescription archive;
  archive.members.push_back({"song1.s3m", Member("lower"), std::nullopt});
  archive.members.push_back({"SONG1.S3M", Member("upper"), std::nullopt});
  archive.members.push_back({"SONG1.S3", Member("short"), std::nullopt});
  Write(archive);
  Song song;
  song.SetMemberName("song1.s3m");
  song.Load(drive().Dos("PACK.EXE"));
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.TitleText().substr(0, 5), "upper");
  EXPECT_EQ(song.GetMemberName(), "SONG1.S3M");
}

// A stored member name, kept by Song.Load, would restrict the next load to
// that member: the reader's loads clear it first, so the resume works.
TEST_F(ArchiveTest, StoredNameIsNotARequest) {
  Write(Archive(2));
  Song song;
  EXPECT_EQ(LoadNext(song), "M1.S3M");
  EXPECT_EQ(LoadNext(song), "M2.S3M");
  // Without clearing it, only the stored name matches.
  song.Load(drive().Dos("PACK.EXE"));
  EXPECT_EQ(song.FromContainer, 0);
}

// A stub that is itself a valid MOD titled "MZ...": when no member loads,
// the MOD loader must see the file's own first bytes again.
TEST_F(ArchiveTest, ProbeIsRestoredForTheLoadersAfter) {
  player::ModDescription mod = player_test::SmallMod();
  mod.title = "MZ stub";
  const std::vector<uint8_t> stub = player::WriteMod(mod);
  ArchiveDescription archive;
  archive.stub_bytes = 0;
  archive.members.push_back({"STUB", stub, std::nullopt});          // the MOD itself: not an S3M
  archive.members.push_back({"BAD.S3M", Member("bad"), 0xFFFFFF});  // past the end
  Write(archive);
  Song song;
  EXPECT_EQ(LoadNext(song), "-");
  EXPECT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.FormatCode, FormatCode::ModMK);
  EXPECT_EQ(song.TitleText().substr(0, 7), "MZ stub");
}

struct DamageCase {
  const char* what;
  void (*damage)(ArchiveDescription&);
  const char* member;  // "-" when no member loads
};

TEST_F(ArchiveTest, DamagedArchives) {
  const DamageCase cases[] = {
      {"directory offset 0", [](ArchiveDescription& a) { a.directory_offset = 0; }, "-"},
      {"directory past the end", [](ArchiveDescription& a) { a.directory_offset = 1u << 30; }, "-"},
      {"negative directory offset", [](ArchiveDescription& a) { a.directory_offset = 0xFFFFFFF0; },
       "-"},
      {"directory at the last bytes",
       [](ArchiveDescription& a) { a.directory_offset = 2048 + 3 * 2048 + 70; }, "-"},
      {"wrong mark", [](ArchiveDescription& a) { a.bad_mark = true; }, "-"},
      {"count of 2^32 - 1", [](ArchiveDescription& a) { a.entry_count = 0xFFFFFFFF; }, "M1.S3M"},
      {"count of 0", [](ArchiveDescription& a) { a.entry_count = 0; }, "-"},
      {"member past the end", [](ArchiveDescription& a) { a.members[0].offset = 0x7FFFFFFF; },
       "M2.S3M"},
      {"member too short for the probe",
       [](ArchiveDescription& a) { a.members[0].offset = a.stub_bytes + 3 * 2048 - 100; },
       "M2.S3M"},
      {"member pointing at the directory",
       [](ArchiveDescription& a) { a.members[0].offset = a.stub_bytes + 3 * 2048; }, "M2.S3M"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    player::ResetArchive();
    ArchiveDescription archive = Archive(3);
    c.damage(archive);
    Write(archive);
    Song song;
    EXPECT_EQ(LoadNext(song), c.member);
    if (std::string(c.member) == "-") {
      EXPECT_FALSE(player::Archive().Resume);
    }
  }
}

// A member the S3M loader claims but cannot load is passed over; when it is
// the last one tried its status is the result.
TEST_F(ArchiveTest, BrokenMembers) {
  player::S3mDescription broken = player_test::SmallS3m();
  broken.instruments[0].length = 1u << 20;  // sample data past the end of the member
  ArchiveDescription archive = Archive(1);
  archive.members.insert(archive.members.begin(),
                         {"BROKEN.S3M", player::WriteS3m(broken), std::nullopt});
  Write(archive);
  Song song;
  EXPECT_EQ(LoadNext(song), "M1.S3M");
  EXPECT_EQ(song.LoadStatus, LoadStatus::Loaded);

  archive.members.pop_back();
  Write(archive);
  player::ResetArchive();
  EXPECT_EQ(LoadNext(song), "-");
  EXPECT_EQ(song.LoadStatus, LoadStatus::ReadError);
}

// A damaged member that the S3M entry claims builds part of a song before
// it fails; the member loaded after it must not inherit its orders, its
// tracks on higher channels or its samples.
TEST_F(ArchiveTest, NothingOfADamagedMemberStays) {
  player::S3mDescription broken = player_test::SmallS3m();
  broken.orders = {0, 0, 0, 0, 0, 0};
  for (uint8_t c = 0; c < 12; ++c) {
    broken.patterns[0].entries.push_back(player::S3mNoteEntry::At(1, c).Play(0x40, 2));
  }
  broken.patterns[0].entries.push_back(player::S3mNoteEntry::At(2, 0).Play(0x40, 3));
  broken.instruments.push_back(player::S3mInstrument::Sample("first", player_test::Tone(900)));
  broken.instruments.push_back(player::S3mInstrument::Sample("late", player_test::Tone(900)));
  broken.instruments.back().length = 1u << 20;  // ends the load with a read error
  player::S3mDescription good = player_test::SmallS3m();
  good.instruments.push_back(player::S3mInstrument::Sample("adlib", player_test::Tone(900)));
  good.instruments.back().type = 2;
  ArchiveDescription archive;
  archive.members.push_back({"BROKEN.S3M", player::WriteS3m(broken), std::nullopt});
  archive.members.push_back({"GOOD.S3M", player::WriteS3m(good), std::nullopt});
  Write(archive);
  Song song;
  ASSERT_EQ(LoadNext(song), "GOOD.S3M");
  EXPECT_EQ(song.SongLength, 1);
  EXPECT_EQ(song.OrderPattern(2), 0);
  EXPECT_EQ(song.FindPattern(1)->TrackNumber(12), 0);
  EXPECT_EQ(song.FindSampleHeader(2), nullptr);
}

// An archive somewhere inside another file (the stream not at 0) is never
// taken as one: the archive entry looks at the module's start only.
TEST_F(ArchiveTest, OnlyAtTheStartOfTheFile) {
  std::vector<uint8_t> bytes(4096, 0);
  const std::vector<uint8_t> archive = player::WriteArchive(Archive(1));
  bytes.insert(bytes.end(), archive.begin(), archive.end());
  drive().Write("INNER.BIN", bytes);
  player::FileStream stream(drive().Dos("INNER.BIN"));
  stream.Seek(4096);
  Song song;
  song.Detect(stream);
  EXPECT_EQ(song.FromContainer, 0);
}

}  // namespace
