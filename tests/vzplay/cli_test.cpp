// vzplay as a user runs it: --info fields, exit status and failure lines,
// and a render whose PCM equals the golden in-process render.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/writers/mod_writer.h"
#include "tests/sound/fixture_songs.h"

namespace fixtures {
namespace {

namespace fs = std::filesystem;

const std::string kVzplay = std::string(VZ_BINARY_DIR) + "/vzplay";

struct CliRun {
  int status = -1;
  std::string out, err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class VzplayCli : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kVzplay)) GTEST_SKIP() << "vzplay not built: " << kVzplay;
    dir_ = fs::temp_directory_path() / ("vzplay_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    ASSERT_TRUE(player::WriteModFile(EffectsSong(), (dir_ / "effects fixture.mod").string()));
    ASSERT_TRUE(player::WriteModFile(EightChannelSong(), (dir_ / "EIGHT.MOD").string()));
    std::ofstream(dir_ / "notes.txt") << std::string(3000, 'x');
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string File(const char* name) const { return "'" + (dir_ / name).string() + "'"; }

  CliRun Vzplay(const std::string& args) const {
    const fs::path err = dir_ / "stderr.txt";
    const std::string command = kVzplay + " " + args + " 2>'" + err.string() + "'";
    CliRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer;
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
      run.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadFile(err);
    return run;
  }

  fs::path dir_;
};

TEST_F(VzplayCli, InfoPrintsEveryFieldOfTheFixture) {
  const CliRun run = Vzplay("--info " + File("effects fixture.mod"));
  EXPECT_EQ(run.status, 0) << run.err;
  // Orders 0, 1, 0, 1: 64 rows at speed 6, 25 rows at speed 3 (which the
  // second pass of pattern 0 keeps), 64 and 25 more: 384 + 75 + 192 + 75 base
  // ticks of 1/50 s. Restart byte 0 loops to order 1.
  for (const char* line :
       {"Title: effects fixture", "Format: MOD, 31 samples, M.K.\n", "FormatCode: 1\n",
        "LoadStatus: 1 (loaded)\n", "ChannelCount: 4\n", "SongLength: 4\n", "RestartOrder: 1\n",
        "InitialSpeed: 6\n", "InitialTempo: 125\n", "Patterns: 2\n", "Samples: 31\n",
        "SamplesUsed: 4\n", "PlayingTime: 14.52\n", "SongEnd: loops\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << "missing '" << line << "' in\n" << run.out;
  }
}

TEST_F(VzplayCli, FailedFilesGiveExitOneAndOneLineEach) {
  // A module the MOD loader takes by its signature and cannot read: a song
  // length past the 128 order positions.
  std::string damaged = ReadFile(dir_ / "effects fixture.mod");
  damaged[950] = static_cast<char>(200);
  std::ofstream(dir_ / "damaged.mod", std::ios::binary) << damaged;
  const CliRun run = Vzplay("--info " + File("EIGHT.MOD") + " " + File("missing.mod") + " " +
                            File("notes.txt") + " " + File("damaged.mod"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("ChannelCount: 8\n"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find((dir_ / "missing.mod").string() +
                         ": status 3 (cannot open the file: No such file or directory)\n"),
            std::string::npos)
      << run.err;
  // No loader claims a text file; the status is 5 all the same.
  EXPECT_NE(run.err.find((dir_ / "notes.txt").string() +
                         ": status 5 (not a module (format not recognised))\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find((dir_ / "damaged.mod").string() +
                         ": status 5 (read error or damaged file: not a module: the song length or "
                         "restart position is past 128)\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 3) << run.err;
}

// --info's LoadStatus line gives the loader's reason beside the status, and
// a format only where a loader claimed the file.
TEST_F(VzplayCli, InfoGivesTheLoadersReasonBesideTheStatus) {
  const std::string whole = ReadFile(dir_ / "effects fixture.mod");
  std::string damaged = whole;
  damaged[950] = static_cast<char>(200);
  std::ofstream(dir_ / "damaged.mod", std::ios::binary) << damaged;
  // The header, the order list and half of the first pattern.
  std::ofstream(dir_ / "cut.mod", std::ios::binary) << whole.substr(0, 1084 + 512);
  const struct {
    const char* file;
    const char* status;
    bool format;
  } cases[] = {
      {"damaged.mod",
       "LoadStatus: 5 (read error or damaged file: not a module: the song length or restart "
       "position is past 128)\n",
       true},
      {"cut.mod", "LoadStatus: 2 (loaded, but the file ends early: the file ends inside pattern 1)\n",
       true},
      {"notes.txt", "LoadStatus: 5 (not a module (format not recognised))\n", false},
  };
  for (const auto& c : cases) {
    const CliRun run = Vzplay("--info " + File(c.file));
    EXPECT_NE(run.out.find(c.status), std::string::npos) << c.file << ":\n" << run.out;
    EXPECT_EQ(run.out.find("Format: ") != std::string::npos, c.format) << c.file << ":\n" << run.out;
  }
}

TEST_F(VzplayCli, RenderWritesTheGoldenPcm) {
  const fs::path wav = dir_ / "out.wav";
  // At the reader's start level, as the in-process render.
  const CliRun run =
      Vzplay("-o '" + wav.string() + "' --volume 127 " + File("effects fixture.mod"));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string bytes = ReadFile(wav);
  ASSERT_GT(bytes.size(), 44u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(bytes[22], 2) << "stereo";
  EXPECT_EQ(bytes.substr(36, 4), "data");
  const std::vector<uint8_t> pcm(bytes.begin() + 44, bytes.end());
  // The in-process render of golden_render_test.cpp, effects_22000_stereo.
  EXPECT_EQ(pcm.size(), 1277760u);
  EXPECT_EQ(Crc32(pcm), 0x7d36dc97u);
}

TEST_F(VzplayCli, SecondsAndMonoShapeTheRender) {
  const fs::path wav = dir_ / "mono.wav";
  const CliRun run =
      Vzplay("-o '" + wav.string() + "' --mono --rate 11000 --seconds 2.01 " + File("EIGHT.MOD"));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string bytes = ReadFile(wav);
  EXPECT_EQ(bytes[22], 1) << "mono";
  // 2.01 s is 101 whole base ticks of 220 frames, 2 bytes each.
  EXPECT_EQ(bytes.size(), 44u + 101u * 220u * 2u);
}

TEST_F(VzplayCli, BadCommandLinesAreRefusedWithExitTwo) {
  for (const std::string& args :
       {std::string("--bogus"), std::string(""),
        std::string("--rate 500 -o x.wav ") + File("EIGHT.MOD"),
        std::string("--info --once ") + File("EIGHT.MOD"), std::string("-o"),
        std::string("-o x.wav ") + File("EIGHT.MOD") + " " + File("EIGHT.MOD"),
        std::string("--seconds -3 -o x.wav ") + File("EIGHT.MOD"),
        std::string("--device DAC-Mono --resample fast -o x.wav ") + File("EIGHT.MOD"),
        std::string("--resample area -o x.wav ") + File("EIGHT.MOD"),
        std::string("--device DAC-Mono --resample area ") + File("EIGHT.MOD")}) {
    const CliRun run = Vzplay(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_NE(run.err.find("vzplay: "), std::string::npos) << args;
    EXPECT_NE(run.err.find("--help"), std::string::npos) << args;
  }
  const CliRun help = Vzplay("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: vzplay [--device NAME]"), std::string::npos);
  EXPECT_NE(help.out.find("       vzplay --info FILE..."), std::string::npos);
  EXPECT_NE(help.out.find("Exit status"), std::string::npos);
  EXPECT_EQ(Vzplay("--version").out.rfind("vzplay ", 0), 0u);
}

}  // namespace
}  // namespace fixtures

namespace fixtures {
namespace {

TEST_F(VzplayCli, OutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
  fs::create_symlink(dir_ / "EIGHT.MOD", dir_ / "link.mod");
  fs::create_hard_link(dir_ / "EIGHT.MOD", dir_ / "hard.mod");
  const std::string before = ReadFile(dir_ / "EIGHT.MOD");
  for (const std::string output : {"EIGHT.MOD", "./EIGHT.MOD", "link.mod", "hard.mod"}) {
    const CliRun run = Vzplay("-o " + File(output.c_str()) + " " + File("EIGHT.MOD"));
    EXPECT_EQ(run.status, 2) << output;
    EXPECT_NE(run.err.find("refusing to write over it"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(dir_ / "EIGHT.MOD"), before) << output;
  }
}

TEST_F(VzplayCli, FailedRenderLeavesTheOldFileAndNoTemporary) {
  std::ofstream(dir_ / "old.wav") << "old contents";
  // A file-size limit makes every write past a few KiB fail, as a full disk
  // would.
  const fs::path err = dir_ / "stderr.txt";
  const std::string command = "(trap '' XFSZ; ulimit -f 8; exec " + kVzplay + " -o " +
                              File("old.wav") + " " + File("EIGHT.MOD") + ") 2>'" + err.string() +
                              "'";
  CliRun run;
  run.status = std::system(("sh -c \"" + command + "\"").c_str());
  run.err = ReadFile(err);
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("old.wav"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(dir_ / "old.wav"), "old contents");
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().rfind(".old.wav.", 0), std::string::npos)
        << entry.path();
  }
}

// A target that is not a regular file cannot be replaced by a rename: it is
// written in place. Renaming over /dev/null as root would put a regular file
// in its place for every process of the machine.
// Both conversions of a --device render give the same 48 kHz frames of the
// same moments; they differ only in the filtering.
TEST_F(VzplayCli, DeviceRenderResamplesBandLimitedUnlessAreaIsAsked) {
  std::string bytes[3];
  const char* choices[3] = {"", "--resample hq ", "--resample area "};
  for (int i = 0; i < 3; ++i) {
    const CliRun run = Vzplay(std::string("-q --seconds 1 --device DAC-Mono ") + choices[i] +
                              "-o " + File("out.wav") + " " + File("EIGHT.MOD"));
    ASSERT_EQ(run.status, 0) << choices[i] << run.err;
    bytes[i] = ReadFile(dir_ / "out.wav");
  }
  EXPECT_EQ(bytes[0], bytes[1]);
  EXPECT_EQ(bytes[0].size(), bytes[2].size());
  EXPECT_NE(bytes[0], bytes[2]);
}

// --mono with --device: one channel, each sample the mean of the stereo
// render's pair, for a mono output (left and right equal) and for a stereo
// one whose channels differ.
TEST_F(VzplayCli, DeviceRenderInMonoIsTheMeanOfItsStereo) {
  auto samples = [](const std::string& bytes) {
    std::vector<int16_t> s((bytes.size() - 44) / 2);
    for (size_t i = 0; i < s.size(); ++i) {
      s[i] = static_cast<int16_t>(uint8_t(bytes[44 + 2 * i]) | uint8_t(bytes[45 + 2 * i]) << 8);
    }
    return s;
  };
  struct Case {
    const char* device;
    bool channels_differ;
  } cases[] = {{"DAC-Mono", false}, {"DAC-SB", true}};
  for (const Case& c : cases) {
    const std::string args =
        std::string("-q --seconds 1 --device ") + c.device + " " + File("EIGHT.MOD") + " -o ";
    ASSERT_EQ(Vzplay(args + File("stereo.wav")).status, 0) << c.device;
    const CliRun run = Vzplay(args + File("mono.wav") + " --mono");
    ASSERT_EQ(run.status, 0) << c.device << run.err;
    const std::string stereo_bytes = ReadFile(dir_ / "stereo.wav");
    const std::string mono_bytes = ReadFile(dir_ / "mono.wav");
    ASSERT_GT(mono_bytes.size(), 44u);
    EXPECT_EQ(mono_bytes[22], 1) << c.device;
    EXPECT_EQ(mono_bytes.substr(24, 4), stereo_bytes.substr(24, 4)) << "48 kHz";
    EXPECT_EQ(mono_bytes[32], 2) << "block align";
    const std::vector<int16_t> stereo = samples(stereo_bytes), mono = samples(mono_bytes);
    ASSERT_EQ(mono.size() * 2, stereo.size()) << c.device;
    size_t differing = 0, wrong = 0;
    for (size_t i = 0; i < mono.size(); ++i) {
      const int l = stereo[2 * i], r = stereo[2 * i + 1];
      differing += l != r;
      wrong += mono[i] != (l + r) / 2;
    }
    EXPECT_EQ(wrong, 0u) << c.device;
    EXPECT_EQ(differing > mono.size() / 10, c.channels_differ) << c.device << ": " << differing;
  }
}

TEST_F(VzplayCli, OutputThatIsAFifoIsWrittenInPlace) {
  const fs::path pipe = dir_ / "pipe.wav";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string command = "timeout 30 cat '" + pipe.string() + "' >" + File("got.wav") + " & " +
                              kVzplay + " -q --seconds 1 -o '" + pipe.string() + "' " +
                              File("EIGHT.MOD") + "; status=$?; wait; exit $status";
  const int status = std::system(("sh -c \"" + command + "\"").c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(fs::is_fifo(pipe));
  const std::string got = ReadFile(dir_ / "got.wav");
  ASSERT_GT(got.size(), 44u);
  EXPECT_EQ(got.substr(0, 4), "RIFF");
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().rfind(".pipe.wav.", 0), std::string::npos)
        << entry.path();
  }
}

TEST_F(VzplayCli, InterruptedRenderLeavesNoTemporary) {
  for (const int signal_number : {SIGINT, SIGTERM}) {
    const std::string output = (dir_ / "long.wav").string();
    const std::string module = (dir_ / "EIGHT.MOD").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::signal(SIGINT, SIG_DFL);
      std::freopen("/dev/null", "w", stderr);
      execl(kVzplay.c_str(), "vzplay", "-o", output.c_str(), "--seconds", "36000", module.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    usleep(300 * 1000);
    kill(child, signal_number);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_FALSE(fs::exists(output)) << signal_number;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      EXPECT_EQ(entry.path().filename().string().rfind(".long.wav.", 0), std::string::npos)
          << signal_number << ": " << entry.path();
    }
  }
}

TEST_F(VzplayCli, InfoKeepsAFileNameWithANewlineOnItsLine) {
  fs::copy_file(dir_ / "EIGHT.MOD", dir_ / "two\nlines.mod");
  const CliRun run = Vzplay("--info " + File("two\nlines.mod"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("two\\nlines.mod\nTitle: "), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("two\nlines"), std::string::npos) << run.out;
}

TEST_F(VzplayCli, FilesLoadWhereTheyLieWhateverTheirNames) {
  // Names that are no 8.3 names, two that shorten to the same alias basis in
  // one directory, a name without extension and one in a deep long directory:
  // each must reach its own module, in the order given.
  const fs::path deep = dir_ / std::string(120, 'd') / "Ünïcode sub dir";
  fs::create_directories(deep);
  const struct {
    fs::path path;
    bool eight;  // EIGHT.MOD, else the 4-channel effects fixture
  } cases[] = {
      {dir_ / "Long Name One.mod", true},   {dir_ / "Long Name Two.mod", false},
      {dir_ / "noextension", true},         {dir_ / "mod.several.dots", false},
      {deep / "ÄÖ song [remix].MoD", true}, {dir_ / "lower.mod", false},
  };
  std::string args = "--info";
  for (const auto& c : cases) {
    fs::copy_file(dir_ / (c.eight ? "EIGHT.MOD" : "effects fixture.mod"), c.path);
    args += " '" + c.path.string() + "'";
  }
  const CliRun run = Vzplay(args);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> counts;
  for (size_t at = run.out.find("ChannelCount: "); at != std::string::npos;
       at = run.out.find("ChannelCount: ", at + 1)) {
    counts.push_back(run.out.substr(at + 14, 1));
  }
  ASSERT_EQ(counts.size(), std::size(cases)) << run.out;
  for (size_t i = 0; i < counts.size(); ++i) {
    EXPECT_EQ(counts[i], cases[i].eight ? "8" : "4") << cases[i].path;
  }
}

// Share of the samples at full scale in a 16-bit WAV file.
double ClippedShare(const std::string& wav) {
  size_t clipped = 0;
  const size_t samples = (wav.size() - 44) / 2;
  for (size_t i = 44; i + 1 < wav.size(); i += 2) {
    const auto v =
        static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | static_cast<uint8_t>(wav[i + 1]) << 8);
    if (v == 32767 || v == -32768) ++clipped;
  }
  return samples == 0 ? 0.0 : double(clipped) / double(samples);
}

TEST_F(VzplayCli, DefaultLevelDoesNotClipWhereTheReadersLevelDoes) {
  // Every channel plays a full-scale square at full volume: as loud as a
  // 4-channel module gets.
  player::ModDescription loud;
  loud.title = "loud";
  loud.orders = {0};
  loud.patterns.emplace_back(4);
  player::ModSample square;
  square.name = "square";
  for (int i = 0; i < 64; ++i) square.data.push_back(static_cast<int8_t>(i < 32 ? 127 : -128));
  square.loop_length = 64;
  loud.samples.push_back(square);
  for (int channel = 0; channel < 4; ++channel) loud.patterns[0].At(0, channel) = {1, 428, 0, 0};
  ASSERT_TRUE(player::WriteModFile(loud, (dir_ / "LOUD.MOD").string()));
  for (const char* song : {"LOUD.MOD", "EIGHT.MOD", "effects fixture.mod"}) {
    ASSERT_EQ(Vzplay("-o " + File("default.wav") + " " + File(song)).status, 0) << song;
    EXPECT_LE(ClippedShare(ReadFile(dir_ / "default.wav")), 0.0001) << song;
  }
  ASSERT_EQ(Vzplay("-o " + File("reader.wav") + " --volume 127 " + File("LOUD.MOD")).status, 0);
  EXPECT_GT(ClippedShare(ReadFile(dir_ / "reader.wav")), 0.1);
}

TEST_F(VzplayCli, InfoNamesTheCommandsThePlayerIgnores) {
  struct Cell {
    uint8_t effect, param;
  };
  const struct {
    const char* name;
    std::vector<Cell> played;    // in pattern 0, which the orders play
    std::vector<Cell> unplayed;  // in pattern 1, which no order names
    const char* line;
  } cases[] = {
      // Zero parameters that do nothing anywhere, and commands this player plays.
      {"PLAYED.MOD", {{0x9, 0x00}, {0xE, 0x30}, {0xE, 0x90}, {0xC, 0x20}, {0xE, 0xA2}}, {}, "none"},
      {"SOME.MOD",
       {{0xE, 0x62}, {0x9, 0x10}, {0xE, 0xC0}},
       {},
       "9xx sample offset (1), E6x pattern loop (1), ECx note cut (1)"},
      {"OTHERS.MOD",
       {{0xE, 0xE2}, {0x7, 0x44}, {0xE, 0x93}, {0xE, 0xD1}},
       {},
       "7xx tremolo (1), E9x retrigger (1), EDx note delay (1), EEx pattern delay (1)"},
      {"UNPLAYED.MOD", {}, {{0x9, 0x10}, {0xE, 0xE2}}, "none"},
  };
  std::string args = "--info";
  for (const auto& c : cases) {
    player::ModDescription mod;
    mod.title = c.name;
    mod.orders = {0};
    mod.patterns.emplace_back(4);
    mod.patterns.emplace_back(4);
    player::ModSample sample;
    sample.data.assign(64, 40);
    mod.samples.push_back(sample);
    for (size_t i = 0; i < c.played.size(); ++i) {
      mod.patterns[0].At(static_cast<int>(i), 0) = {1, 428, c.played[i].effect, c.played[i].param};
    }
    for (size_t i = 0; i < c.unplayed.size(); ++i) {
      mod.patterns[1].At(static_cast<int>(i), 1) = {1, 428, c.unplayed[i].effect,
                                                    c.unplayed[i].param};
    }
    ASSERT_TRUE(player::WriteModFile(mod, (dir_ / c.name).string()));
    args += " " + File(c.name);
  }
  const CliRun run = Vzplay(args);
  ASSERT_EQ(run.status, 0) << run.err;
  size_t at = 0;
  for (const auto& c : cases) {
    at = run.out.find(std::string("Title: ") + c.name, at);
    ASSERT_NE(at, std::string::npos) << c.name << " in\n" << run.out;
    const size_t line = run.out.find("IgnoredCommands: ", at);
    ASSERT_NE(line, std::string::npos) << c.name;
    EXPECT_EQ(run.out.substr(line, run.out.find('\n', line) - line),
              std::string("IgnoredCommands: ") + c.line)
        << c.name;
  }
}

TEST_F(VzplayCli, InfoOnAFullDiskIsAFailure) {
  const CliRun run = Vzplay("--info " + File("EIGHT.MOD") + " >/dev/full");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("cannot write standard output"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace fixtures
