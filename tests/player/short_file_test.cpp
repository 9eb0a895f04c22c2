// Files shorter than the 2048-byte probe: the probe is zero past their end
// and each loader's own bounds decide. Small valid modules load; a file too
// short for its format, or for any, is a read error.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "player/writers/669_writer.h"
#include "player/writers/s3m_writer.h"
#include "player/writers/stm_writer.h"
#include "player/song.h"
#include "tests/player/song_fixture.h"

namespace {

using player::FormatCode;
using player::LoadStatus;
using player_test::LoadTest;

std::vector<int8_t> Tone(size_t n) {
  std::vector<int8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<int8_t>((i / 4) % 2 ? -30 : 30);
  return bytes;
}

// A chip song: one short pattern, one 64-byte sample, no padding.
std::vector<uint8_t> TinyS3m(bool early) {
  player::S3mDescription s3m;
  s3m.early = early;
  s3m.pad_to_probe = false;
  s3m.orders = {0};
  s3m.patterns.resize(1);
  s3m.patterns[0].entries.push_back(player::S3mNoteEntry::At(0, 0).Play(0x40, 1));
  s3m.instruments.push_back(player::S3mInstrument::Sample("chip", Tone(64)).Loop(0, 64));
  return WriteS3m(s3m);
}

// No patterns (the header alone is 1168 bytes) and one sample.
std::vector<uint8_t> TinyStm() {
  player::StmDescription stm;
  stm.orders = {0};
  stm.instruments.emplace_back("chip", Tone(200));
  return WriteStm(stm);
}

std::vector<uint8_t> Tiny669() {
  player::Description669 module;
  module.orders = {0};
  module.samples.emplace_back("chip", Tone(200));
  return Write669(module);
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

std::vector<uint8_t> Text(size_t size) {
  std::string text;
  while (text.size() < size) text += "Nao e um modulo.\r\n";
  return std::vector<uint8_t>(text.begin(), text.begin() + static_cast<ptrdiff_t>(size));
}

struct ShortCase {
  const char* what;
  std::function<std::vector<uint8_t>()> bytes;
  LoadStatus status;
  FormatCode format;
  size_t size_below;  // the file must be shorter than this to show the case
};

TEST_F(LoadTest, FilesShorterThanTheProbe) {
  const ShortCase cases[] = {
      {"S3M chip song", [] { return TinyS3m(false); }, LoadStatus::Loaded, FormatCode::S3m, 400},
      {"early S3M", [] { return TinyS3m(true); }, LoadStatus::Loaded, FormatCode::S3mEarly, 400},
      {"STM, no patterns", TinyStm, LoadStatus::Loaded, FormatCode::Stm, 1400},
      {"669, no patterns", Tiny669, LoadStatus::Loaded, FormatCode::Composer669, 800},
      {"S3M cut in its header", [] { return Cut(TinyS3m(false), 90); }, LoadStatus::ReadError,
       FormatCode::S3m, 2048},
      {"S3M cut in its tables", [] { return Cut(TinyS3m(false), 98); }, LoadStatus::ReadError,
       FormatCode::S3m, 2048},
      {"early S3M without its tables", [] { return Cut(TinyS3m(true), 64); }, LoadStatus::ReadError,
       FormatCode::S3mEarly, 2048},
      {"STM cut in its header", [] { return Cut(TinyStm(), 1100); }, LoadStatus::ReadError,
       FormatCode::Stm, 2048},
      {"669 cut in its sample records", [] { return Cut(Tiny669(), 510); }, LoadStatus::ReadError,
       FormatCode::Composer669, 2048},
      {"M.K. cut in its header",
       [] { return Cut(player::WriteMod(player_test::SmallMod()), 1000); }, LoadStatus::ReadError,
       FormatCode::Mod15, 2048},  // its signature is gone with the rest
      {"1500 zero bytes", [] { return std::vector<uint8_t>(1500, 0); }, LoadStatus::ReadError,
       FormatCode::Mod15, 2048},
      {"a short text", [] { return Text(700); }, LoadStatus::ReadError, FormatCode::Mod15, 2048},
      {"an empty file", [] { return std::vector<uint8_t>{}; }, LoadStatus::ReadError,
       FormatCode::Mod15, 1},
  };
  for (const ShortCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> bytes = c.bytes();
    ASSERT_LT(bytes.size(), c.size_below);
    player::Song song;
    LoadFile(song, "SHORT.MOD", bytes);
    EXPECT_EQ(song.LoadStatus, c.status);
    EXPECT_EQ(song.FormatCode, c.format);
    if (c.status == LoadStatus::Loaded) {
      EXPECT_EQ(song.LoadReason, "");
      ASSERT_NE(song.FindSampleHeader(1), nullptr);
      EXPECT_EQ(song.FindSampleHeader(1)->At(0), 30);
    } else {
      EXPECT_NE(song.LoadReason, "");
    }
  }
}

}  // namespace
