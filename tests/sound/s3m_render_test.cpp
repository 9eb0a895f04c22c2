// S3M through the same offline path as MOD: the loader, the sequencer, the
// mixer and vzplay's stereo reduction give a stored golden render, and
// `vzplay -o` writes exactly that PCM.
//
// A change that alters the sound on purpose regenerates the checksum with
//   VZ_UPDATE_GOLDEN=1 build/test_sound --gtest_filter='S3mRender*'
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "player/writers/mod_writer.h"
#include "player/writers/s3m_writer.h"
#include "player/song.h"
#include "tests/sound/fixture_songs.h"

namespace fixtures {
namespace {

namespace fs = std::filesystem;

const std::string kGoldenPath = std::string(VZ_SOURCE_DIR) + "/tests/sound/golden/renders.txt";
const char* const kName = "s3m_22000_stereo";

std::vector<int8_t> Wave(size_t n, int period, int level) {
  std::vector<int8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) {
    const int phase = static_cast<int>(i % period);
    bytes[i] = static_cast<int8_t>(phase < period / 2 ? level : -level);
  }
  return bytes;
}

// Six channels: notes over four octaves, the volume column, slides (D, E,
// F and their fine forms), tone portamento, vibrato, arpeggio, a speed
// change and a break; a looped square, a one-shot and a 70,000-byte sample
// in two blocks, each with its own middle-C rate.
player::S3mDescription EffectsS3m() {
  using player::S3mNoteEntry;
  player::S3mDescription s3m;
  s3m.title = "s3m effects fixture";
  s3m.speed = 5;
  s3m.tempo = 125;
  s3m.orders = {0, 1, 255};
  s3m.instruments.push_back(
      player::S3mInstrument::Sample("square", Wave(2000, 32, 60)).Loop(0, 2000));
  s3m.instruments.push_back(player::S3mInstrument::Sample("one shot", Wave(6000, 20, 50)));
  s3m.instruments.back().middle_c = 16726;
  s3m.instruments.push_back(
      player::S3mInstrument::Sample("long", Wave(70000, 64, 40)).Loop(66000, 70000));
  s3m.instruments.back().middle_c = 11025;
  s3m.instruments.back().volume = 48;
  s3m.patterns.resize(2);
  auto& a = s3m.patterns[0].entries;
  a.push_back(S3mNoteEntry::At(0, 0).Play(0x40, 1).Volume(40));
  a.push_back(S3mNoteEntry::At(0, 1).Play(0x30, 3));
  a.push_back(S3mNoteEntry::At(0, 2).Play(0x54, 2).Command(4, 0x04));   // slide down
  a.push_back(S3mNoteEntry::At(4, 0).Command(8, 0x46));                 // vibrato
  a.push_back(S3mNoteEntry::At(8, 3).Play(0x47, 1).Command(10, 0x37));  // arpeggio
  a.push_back(S3mNoteEntry::At(12, 0).Play(0x43, 1).Command(7, 0x08));  // tone portamento
  a.push_back(S3mNoteEntry::At(16, 4).Play(0x60, 2).Command(5, 0x10));  // slide down in pitch
  a.push_back(S3mNoteEntry::At(20, 4).Command(6, 0xF4));                // fine slide up
  a.push_back(S3mNoteEntry::At(24, 5).Play(0x35, 1).Volume(64).Command(4, 0xF2));  // fine down
  a.push_back(S3mNoteEntry::At(28, 5).Command(4, 0x3F));                           // fine up
  a.push_back(S3mNoteEntry::At(32, 0).Command(1, 3));                              // speed 3
  a.push_back(S3mNoteEntry::At(40, 1).Play(0x32, 3).Command(4, 0x20));             // slide up
  a.push_back(S3mNoteEntry::At(47, 2).Command(3, 0));                              // break
  auto& b = s3m.patterns[1].entries;
  b.push_back(S3mNoteEntry::At(0, 0).Play(0x48, 1).Volume(20).Command(1, 6));
  b.push_back(S3mNoteEntry::At(0, 3).Play(0x3B, 2));
  b.push_back(S3mNoteEntry::At(16, 1).Play(0x28, 3).Command(8, 0x24));
  b.push_back(S3mNoteEntry::At(32, 0).Play(254, 0));        // note off: no note here
  b.push_back(S3mNoteEntry::At(40, 3).Command(230, 0x11));  // no such command
  return s3m;
}

uint32_t StoredCrc(size_t& bytes) {
  std::ifstream in(kGoldenPath);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, crc;
    if (fields >> name >> crc >> bytes && name == kName) {
      return static_cast<uint32_t>(std::stoul(crc, nullptr, 16));
    }
  }
  bytes = 0;
  return 0;
}

void StoreCrc(uint32_t crc, size_t bytes) {
  std::ifstream in(kGoldenPath);
  std::string line, kept;
  while (std::getline(in, line)) {
    if (line.rfind(std::string(kName) + " ", 0) != 0) kept += line + "\n";
  }
  char entry[64];
  std::snprintf(entry, sizeof entry, "%s %08x %zu\n", kName, crc, bytes);
  std::ofstream(kGoldenPath) << kept << entry;
}

class S3mRender : public testing::Test {
 protected:
  void SetUp() override { StartPlayerMachine(); }

  std::vector<uint8_t> Render() {
    player::Song song;
    LoadSong(song, player::WriteS3m(EffectsS3m()), "FIXTURE.S3M");
    EXPECT_EQ(song.LoadStatus, player::LoadStatus::Loaded);
    EXPECT_EQ(song.FormatCode, player::FormatCode::S3m);
    EXPECT_EQ(song.ChannelCount, 6);
    return RenderSong(song, 22000, Reduction::StereoPlain);
  }
};

TEST_F(S3mRender, MatchesTheStoredChecksum) {
  const std::vector<uint8_t> pcm = Render();
  ASSERT_FALSE(pcm.empty());
  if (std::getenv("VZ_UPDATE_GOLDEN") != nullptr) {
    StoreCrc(Crc32(pcm), pcm.size());
    GTEST_SKIP() << "golden checksum of " << kName << " rewritten";
  }
  size_t bytes = 0;
  const uint32_t crc = StoredCrc(bytes);
  ASSERT_NE(bytes, 0u) << "no golden checksum for " << kName << " in " << kGoldenPath;
  EXPECT_EQ(pcm.size(), bytes);
  EXPECT_EQ(Crc32(pcm), crc) << std::hex << "render CRC-32 0x" << Crc32(pcm);
}

TEST_F(S3mRender, VzplayWritesTheSamePcm) {
  const std::string vzplay = std::string(VZ_BINARY_DIR) + "/vzplay";
  if (!fs::exists(vzplay)) GTEST_SKIP() << "vzplay not built: " << vzplay;
  const fs::path dir = fs::temp_directory_path() / ("s3m_render_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ASSERT_TRUE(player::WriteBytesFile(player::WriteS3m(EffectsS3m()), (dir / "fx.s3m").string()));
  const std::string command = vzplay + " -o '" + (dir / "out.wav").string() + "' --volume 127 '" +
                              (dir / "fx.s3m").string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  std::ifstream in(dir / "out.wav", std::ios::binary);
  const std::string wav(std::istreambuf_iterator<char>(in), {});
  fs::remove_all(dir);
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(std::vector<uint8_t>(wav.begin() + 44, wav.end()), Render());
}

}  // namespace
}  // namespace fixtures
