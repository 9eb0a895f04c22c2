// vzplay --info lists, in each format's own names, the commands a song
// uses that this player does not play, with how often the patterns of its
// orders use them; commands it plays are not listed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "player/writers/669_writer.h"
#include "player/writers/mod_writer.h"
#include "player/writers/okt_writer.h"
#include "player/writers/s3m_writer.h"
#include "player/writers/stm_writer.h"

namespace {

namespace fs = std::filesystem;

const std::string kVzplay = std::string(VZ_BINARY_DIR) + "/vzplay";

std::vector<int8_t> Tone() { return std::vector<int8_t>(256, 30); }

// Sample offset three times and panning once on channel 1, tempo once and
// two S sub-commands, beside commands that play (A speed, D slide, J
// arpeggio); a pattern no order names holds tremolo, which is not counted.
std::vector<uint8_t> S3mFile() {
  using player::S3mNoteEntry;
  player::S3mDescription s3m;
  s3m.orders = {0, 0, 255};  // pattern 0 twice: counted once
  s3m.instruments.push_back(player::S3mInstrument::Sample("tone", Tone()));
  s3m.patterns.resize(2);
  auto& a = s3m.patterns[0].entries;
  for (uint8_t row : {0, 8, 16}) a.push_back(S3mNoteEntry::At(row, 0).Play(0x40, 1).Command(15, 8));
  a.push_back(S3mNoteEntry::At(1, 1).Command(24, 0x80));                        // X panning
  a.push_back(S3mNoteEntry::At(2, 1).Command(20, 140));                         // T tempo
  a.push_back(S3mNoteEntry::At(3, 2).Command(19, 0xB2));                        // SB2 pattern loop
  a.push_back(S3mNoteEntry::At(4, 2).Command(19, 0xC1));                        // SC1 note cut
  a.push_back(S3mNoteEntry::At(5, 3).Command(1, 5));                            // A speed: plays
  a.push_back(S3mNoteEntry::At(6, 3).Command(4, 0x0F));                         // D slide: plays
  a.push_back(S3mNoteEntry::At(7, 3).Command(10, 0x37));                        // J arpeggio: plays
  s3m.patterns[1].entries.push_back(S3mNoteEntry::At(0, 0).Command(18, 0x44));  // R, unnamed
  return WriteS3m(s3m);
}

std::vector<uint8_t> StmFile() {
  player::StmDescription stm;
  stm.orders = {0};
  stm.instruments.emplace_back("tone", Tone());
  stm.patterns.resize(1);
  stm.patterns[0].At(0, 0) = {0x40, 1, 64, 9, 0x21};  // I tremor
  stm.patterns[0].At(1, 0) = {255, 0, 65, 9, 0x21};
  stm.patterns[0].At(2, 1) = {255, 0, 65, 11, 0x10};  // K: no such command
  stm.patterns[0].At(3, 1) = {255, 0, 65, 8, 0x44};   // H vibrato: plays
  return WriteStm(stm);
}

std::vector<uint8_t> File669() {
  player::Description669 module;
  module.orders = {0};
  module.samples.emplace_back("tone", Tone());
  module.patterns.resize(1);
  module.patterns[0].At(0, 0) = {24, 0, 10, 0x61};  // g
  module.patterns[0].At(1, 0) = {24, 0, 10, 0x72};  // h
  module.patterns[0].At(2, 0) = {24, 0, 10, 0x73};
  module.patterns[0].At(3, 0) = {24, 0, 10, 0x43};  // e vibrato: plays
  return Write669(module);
}

std::vector<uint8_t> OktFile() {
  player::OktDescription okt;
  okt.orders = {0};
  okt.samples.emplace_back("tone", Tone());
  okt.patterns.emplace_back(4, 64);
  okt.patterns[0].At(0, 0) = {1, 0, 15, 1};  // filter
  okt.patterns[0].At(1, 0) = {1, 0, 13, 2};  // note slide down
  okt.patterns[0].At(2, 1) = {0, 0, 13, 2};
  okt.patterns[0].At(3, 1) = {0, 0, 30, 1};  // note slide up once
  okt.patterns[0].At(4, 2) = {0, 0, 28, 4};  // speed: plays
  return WriteOkt(okt);
}

std::vector<uint8_t> ModFile() {
  player::ModDescription mod;
  mod.orders = {0};
  mod.samples.push_back({"tone", Tone()});
  mod.patterns.emplace_back(4);
  mod.patterns[0].At(0, 0) = {1, 428, 0x9, 0x10};
  mod.patterns[0].At(1, 0) = {1, 428, 0x9, 0x20};
  mod.patterns[0].At(2, 1) = {0, 0, 0x9, 0x00};  // 900 does nothing anywhere
  mod.patterns[0].At(3, 1) = {0, 0, 0xE, 0x62};
  mod.patterns[0].At(4, 2) = {0, 0, 0xA, 0x01};  // volume slide: plays
  return player::WriteMod(mod);
}

struct FormatCase {
  const char* file;
  std::vector<uint8_t> (*bytes)();
  const char* line;
};

TEST(VzplayInfo, IgnoredCommandsOfEveryFormatWithCounts) {
  if (!fs::exists(kVzplay)) GTEST_SKIP() << "vzplay not built: " << kVzplay;
  const fs::path dir = fs::temp_directory_path() / ("vzplay_ignored_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const FormatCase cases[] = {
      {"a.s3m", S3mFile,
       "Oxx sample offset (3), SBx pattern loop (1), SCx note cut (1), Txx tempo (1), "
       "Xxx panning (1)"},
      {"b.stm", StmFile, "Ixx tremor (2), Kxx (1)"},
      {"c.669", File669, "command g (1), command h (2)"},
      {"d.okt", OktFile, "15 filter (1), 13 note slide down (2), 30 note slide up once (1)"},
      {"e.mod", ModFile, "9xx sample offset (2), E6x pattern loop (1)"},
  };
  std::string command = kVzplay + " --info";
  for (const FormatCase& c : cases) {
    const std::vector<uint8_t> bytes = c.bytes();
    FILE* out = std::fopen((dir / c.file).c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    command += " '" + (dir / c.file).string() + "'";
  }
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int status = pclose(pipe);
  fs::remove_all(dir);
  ASSERT_EQ(status, 0) << text;
  size_t at = 0;
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.file);
    at = text.find(std::string(c.file) + "\n", at);
    ASSERT_NE(at, std::string::npos) << text;
    const size_t line = text.find("IgnoredCommands: ", at);
    ASSERT_NE(line, std::string::npos) << text;
    EXPECT_EQ(text.substr(line, text.find('\n', line) - line),
              std::string("IgnoredCommands: ") + c.line);
  }
}

}  // namespace
