// Song.Load and Song.Detect: name completion, the probe, the refusal entry
// and the statuses of failed opens and reads.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include "player/file_stream.h"
#include "player/loader.h"
#include "player/song.h"
#include "tests/player/song_fixture.h"

namespace {

using player::LoadStatus;
using player::Song;
using player_test::LoadTest;

// The lower-case name also comes back in upper case, and the directory is reported apart from the
// name and extension.
TEST_F(LoadTest, NameWithoutExtensionOpensDotMod) {
  drive().Write("TUNE.MOD", player::WriteMod(player_test::SmallMod()));
  Song song;
  song.Load(drive().Dos("tune"));
  EXPECT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.Extension, ".MOD");
  EXPECT_EQ(song.FileName, "TUNE");
  EXPECT_EQ(song.DirectoryText(), drive().Root());
}

TEST_F(LoadTest, NameWithoutDirectoryIsFoundInTheCurrentDirectory) {
  drive().Write("TUNE.MOD", player::WriteMod(player_test::SmallMod()));
  const std::filesystem::path previous = std::filesystem::current_path();
  // The current directory belongs to the whole process, so it is put back right after the load,
  // before any check.
  std::filesystem::current_path(drive().HostPath());
  Song song;
  song.Load("TUNE");
  std::filesystem::current_path(previous);
  EXPECT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.Extension, ".MOD");
  EXPECT_EQ(song.DirectoryText().substr(0, 3), "C:\\");
}

// The file holds ordinary MOD data under another extension. The load succeeds and the given
// extension is not replaced by ".MOD".
TEST_F(LoadTest, ExtensionIsKept) {
  drive().Write("TUNE.NST", player::WriteMod(player_test::SmallMod()));
  Song song;
  song.Load(drive().Dos("TUNE.NST"));
  EXPECT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.Extension, ".NST");
}

TEST_F(LoadTest, MissingFileFailsToOpen) {
  Song song;
  song.Load(drive().Dos("NONE.MOD"));
  EXPECT_EQ(song.LoadStatus, LoadStatus::OpenFailed);
  EXPECT_EQ(song.LoadErrorInfo, platform::DosFileNotFound);
}

// The name is cut to 79 characters before expansion, and the rebuilt path
// (with ".MOD" added) is cut again, so the file opened here is "...\TUNE".
TEST_F(LoadTest, LongNameIsCutTo79) {
  // The same path is built twice, with slashes for the host and backslashes for DOS. Eight names
  // of 9 characters make 72, and with a 3-character root and "TUNE" the path reaches exactly 79,
  // so ".XYZ" is what the first cut drops.
  std::string host_dir, dos_dir;
  for (int i = 0; i < 8; ++i) {
    host_dir += "DIRNAME" + std::to_string(i) + "/";
    dos_dir += "DIRNAME" + std::to_string(i) + "\\";
  }
  drive().MakeDirectory(host_dir);
  drive().Write(dos_dir + "TUNE", player::WriteMod(player_test::SmallMod()));
  const std::string name = drive().Root() + dos_dir + "TUNE.XYZ";  // 75 + 8 characters
  ASSERT_EQ(drive().Root().size() + dos_dir.size() + 4, 79u);
  Song song;
  song.Load(name);
  EXPECT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.FileName, "TUNE");
  // Extension still reports the added ".MOD", although the second cut removed it from the path
  // that was opened.
  EXPECT_EQ(song.Extension, ".MOD");
}

TEST_F(LoadTest, QzplayIsRefusedBeforeAnyOtherLoader) {
  // A valid MOD behind the foreign signature: the MOD loader never sees it.
  std::vector<uint8_t> bytes = player::WriteMod(player_test::SmallMod());
  // Only the first six bytes change, so the rest of the module stays intact. The channel count of
  // 0 checked below shows that none of it was loaded.
  std::memcpy(bytes.data(), "QZPLAY", 6);
  drive().Write("FOREIGN.MOD", bytes);
  Song song;
  song.Load(drive().Dos("FOREIGN.MOD"));
  EXPECT_EQ(song.LoadStatus, LoadStatus::Refused);
  EXPECT_EQ(song.FormatCode, player::FormatCode::Qzplay);
  EXPECT_EQ(song.ChannelCount, 0);
}

// These fields are the caller's settings and must survive the load. The 18-character member name
// is cut to 12, the length of an 8.3 name with its dot.
TEST_F(LoadTest, LoadKeepsTheMemberNameAndOrderRange) {
  drive().Write("TUNE.MOD", player::WriteMod(player_test::SmallMod()));
  Song song;
  song.SetMemberName("A_LONG_MEMBER_NAME");
  song.FirstOrder = 3;
  song.LastOrder = 9;
  song.Load(drive().Dos("TUNE.MOD"));
  EXPECT_EQ(song.GetMemberName(), "A_LONG_MEMBE");
  EXPECT_EQ(song.GetMemberName().size(), 12u);
  EXPECT_EQ(song.FirstOrder, 3);
  EXPECT_EQ(song.LastOrder, 9);
}

// A module further into a file (as inside an archive) loads from the
// stream's position: every offset counts from there.
TEST_F(LoadTest, DetectStartsAtTheStreamPosition) {
  // The 5000 filler bytes would be read as pattern or sample data if an offset were counted from
  // the start of the file.
  std::vector<uint8_t> bytes(5000, 0xEE);
  const std::vector<uint8_t> module = player::WriteMod(player_test::SmallMod("M.K.", 4, 3000));
  bytes.insert(bytes.end(), module.begin(), module.end());
  drive().Write("PACK.EXE", bytes);
  player::FileStream stream(drive().Dos("PACK.EXE"));
  stream.Seek(5000);
  Song song;
  song.Detect(stream);
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  player::NoteCell cell;
  song.GetCell(1, 1, 1, cell);
  EXPECT_EQ(cell.Period, 428);
  EXPECT_EQ(song.FindSampleHeader(1)->Length, 3000);
  // The last sample byte proves the whole sample was read from the right place: 2999 * 7 is 20993,
  // which wraps to 1 in eight bits.
  EXPECT_EQ(song.FindSampleHeader(1)->At(2999), static_cast<int8_t>(2999 * 7));
}

TEST_F(LoadTest, StreamErrorsAreSticky) {
  drive().Write("DATA.BIN", std::vector<uint8_t>(10, 7));
  player::FileStream stream(drive().Dos("DATA.BIN"));
  ASSERT_EQ(stream.Status, player::StreamStatus::Ok);
  EXPECT_EQ(stream.Size(), 10u);
  uint8_t buffer[16];
  // Asking for 16 bytes of a 10-byte file is an error as a whole: the 10 available bytes are not
  // delivered either. ErrorInfo stays 0 for such a short read.
  stream.Read(buffer, 16);
  EXPECT_EQ(stream.Status, player::StreamStatus::ReadError);
  EXPECT_EQ(stream.ErrorInfo, 0);
  EXPECT_EQ(buffer[0], 0);  // a failed read leaves zeros
  stream.Seek(0);
  stream.Read(buffer, 4);
  EXPECT_EQ(buffer[0], 0);  // nothing works until Reset
  // Reset clears the error; the seek and read after it then deliver the file's first bytes again.
  stream.Reset();
  stream.Seek(0);
  stream.Read(buffer, 4);
  EXPECT_EQ(buffer[0], 7);
}

// The name ends at its first zero, so the "xy" behind it is dropped and blanks fill the field's
// width. A field without a zero is taken whole, without reading past its length.
TEST(LoaderHelpers, FixedNamePadsWithBlanks) {
  const uint8_t field[8] = {'a', 'b', 0, 'x', 'y', 0, 0, 0};
  EXPECT_EQ(player::FixedName(field, 8), "ab      ");
  const uint8_t full[4] = {'w', 'x', 'y', 'z'};
  EXPECT_EQ(player::FixedName(full, 4), "wxyz");
  EXPECT_EQ(player::SwapLong(0x11223344u), 0x44332211u);
}

}  // namespace
