// Every load that fails or is cut short says why in Song.LoadReason, and a
// sample whose data cannot be read gives its memory back in every loader.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mem/heap.h"
#include "player/song.h"
#include "player/writers/669_writer.h"
#include "player/writers/mod_writer.h"
#include "player/writers/okt_writer.h"
#include "player/writers/s3m_writer.h"
#include "player/writers/stm_writer.h"
#include "tests/player/song_fixture.h"

namespace {

using player::LoadStatus;
using player_test::LoadTest;

std::vector<int8_t> Tone(size_t n) { return std::vector<int8_t>(n, 20); }

// The bytes come in by value, so the caller's file stays whole. drop must not exceed the size: the
// subtraction is unsigned and would wrap to a huge length.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t drop) {
  bytes.resize(bytes.size() - drop);
  return bytes;
}

// Returns the description and not the written bytes, because two of the cases below change its
// pointers before writing it.
player::S3mDescription S3m() {
  player::S3mDescription s3m;
  s3m.orders = {0};
  s3m.patterns.resize(1);
  s3m.patterns[0].entries.push_back(player::S3mNoteEntry::At(0, 0).Play(0x40, 1));
  s3m.instruments.push_back(player::S3mInstrument::Sample("tone", Tone(3000)));
  return s3m;
}

std::vector<uint8_t> Stm() {
  player::StmDescription stm;
  stm.orders = {0};
  stm.patterns.resize(1);
  stm.instruments.emplace_back("tone", Tone(3000));
  stm.instruments.back().loop_start = 100;  // a loop, which must go with the data
  stm.instruments.back().loop_end = 2000;
  return WriteStm(stm);
}

std::vector<uint8_t> Module669() {
  player::Description669 module;
  module.orders = {0};
  module.patterns.resize(1);
  module.samples.emplace_back("tone", Tone(3000));
  module.samples.back().loop_start = 100;
  module.samples.back().loop_end = 2000;
  return Write669(module);
}

// bytes is a function, so each file is built when its turn in the loop comes. reason is compared
// as a whole string: new wording in a loader must be repeated here.
struct ReasonCase {
  const char* what;
  const char* name;
  std::function<std::vector<uint8_t>()> bytes;
  LoadStatus status;
  const char* reason;
};

TEST_F(LoadTest, FailuresCarryTheirReason) {
  // Sample data past the end is Truncated for a MOD, but a ReadError for S3M, STM and 669. The
  // last case drops size() - 1100 bytes, which leaves exactly the first 1100.
  const ReasonCase cases[] = {
      {"MOD cut in a pattern", "A.MOD",
       [] {
         player::ModDescription mod = player_test::SmallMod();
         mod.patterns.emplace_back(4);
         mod.orders = {0, 1};
         // 64 takes off the sample data and 500 the end of the second pattern, which keeps 524 of
         // its 1024 bytes. Reasons count from 1, so index 1 is reported as pattern 2.
         return Cut(player::WriteMod(mod), 64 + 500);
       },
       LoadStatus::Truncated, "the file ends inside pattern 2"},
      {"MOD cut in a sample", "B.MOD",
       [] { return Cut(player::WriteMod(player_test::SmallMod("M.K.", 4, 3000)), 100); },
       LoadStatus::Truncated, "the file ends inside the data of sample 1"},
      {"text", "C.TXT", [] { return std::vector<uint8_t>(3000, 'x'); }, LoadStatus::ReadError,
       "not a module: an order names an impossible pattern"},
      {"32 channels", "D.MOD", [] { return player::WriteMod(player_test::SmallMod("32CH")); },
       LoadStatus::Refused, "a MOD of 32 channels; this player mixes at most 16"},
      {"QZPLAY", "E.MOD",
       [] {
         std::vector<uint8_t> bytes(3000, 0);
         std::copy_n("QZPLAY", 6, bytes.begin());
         return bytes;
       },
       LoadStatus::Refused, "a QZPLAY file, which this player does not read"},
      {"S3M sample past the end", "F.S3M", [] { return Cut(WriteS3m(S3m()), 1000); },
       LoadStatus::ReadError, "the data of sample 1 runs past the end of the file"},
      {"S3M instrument past the end", "G.S3M",
       [] {
         player::S3mDescription s3m = S3m();
         // S3M pointers count units of 16 bytes, so 0xFFFF means byte 1,048,560, far beyond this
         // small file.
         s3m.instrument_pointers = {{0, 0xFFFF}};
         return WriteS3m(s3m);
       },
       LoadStatus::ReadError, "instrument 1 lies past the end of the file"},
      {"S3M pattern past the end", "H.S3M",
       [] {
         player::S3mDescription s3m = S3m();
         // The same far pointer for a pattern gives Truncated, so the sample check in the loop
         // passes this case by.
         s3m.pattern_pointers = {{0, 0xFFFF}};
         return WriteS3m(s3m);
       },
       LoadStatus::Truncated, "the file ends inside pattern 1"},
      {"STM sample past the end", "I.STM", [] { return Cut(Stm(), 1000); }, LoadStatus::ReadError,
       "the data of sample 1 runs past the end of the file"},
      {"669 sample past the end", "J.669", [] { return Cut(Module669(), 1000); },
       LoadStatus::ReadError, "the data of sample 1 runs past the end of the file"},
      {"STM header", "K.STM", [] { return Cut(Stm(), Stm().size() - 1100); }, LoadStatus::ReadError,
       "shorter than its header"},
  };
  for (const ReasonCase& c : cases) {
    SCOPED_TRACE(c.what);
    player::Song song;
    const uint32_t free_at_start = mem::DataMemory().MemAvail();  // the song's order lists taken
    LoadFile(song, c.name, c.bytes());
    EXPECT_EQ(song.LoadStatus, c.status);
    EXPECT_EQ(song.LoadReason, c.reason);
    // A MOD cut inside a sample keeps the bytes that were there, so a Truncated song may hold data
    // for sample 1.
    if (c.status != LoadStatus::Truncated) {
      // The sample whose data failed holds none, and no loop past its end.
      const player::SampleHeader* header = song.FindSampleHeader(1);
      if (header != nullptr) {
        EXPECT_EQ(header->Data, nullptr);
        // The STM and 669 fixtures loop from 100 to 2000, so a header whose length went to 0 while
        // its loop stayed would fail here.
        EXPECT_LE(header->LoopStart + header->LoopLength, header->Length);
      }
    }
    song.Clear();
    // The song is still alive, as it was when the mark was taken, so Clear must give back just
    // what the load took. The mark is taken anew for each case, so a leak is reported only for the
    // case that caused it.
    EXPECT_EQ(mem::DataMemory().MemAvail(), free_at_start);
  }
}

TEST_F(LoadTest, NoMemoryForSampleDataSaysWhich) {
  mem::RestartMemory(100u << 10);  // a small main heap and no DOS blocks
  mem::LinkMemoryLists();
  player::ModDescription mod = player_test::SmallMod("M.K.", 4, 64);
  // 131070 bytes are 65535 words, the most a MOD length field can state, and more than the whole
  // heap of 102,400 bytes. The 64 bytes of sample 1 fit, so the failure falls on sample 2.
  mod.samples.push_back({"big", player_test::Ramp(131070)});
  player::Song song;
  LoadFile(song, "BIG.MOD", player::WriteMod(mod));
  EXPECT_EQ(song.LoadStatus, LoadStatus::NoMemory);
  EXPECT_EQ(song.LoadReason, "no memory for sample 2");
}

// The reason goes with the next load.
TEST_F(LoadTest, AWholeLoadHasNoReason) {
  player::Song song;
  LoadFile(song, "CUT.MOD", Cut(player::WriteMod(player_test::SmallMod("M.K.", 4, 3000)), 100));
  // Without a reason from the first load, the empty reason at the end would prove nothing.
  ASSERT_NE(song.LoadReason, "");
  LoadFile(song, "WHOLE.MOD", player::WriteMod(player_test::SmallMod()));
  EXPECT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.LoadReason, "");
}

}  // namespace
