// The pointer set-up of the start-up: "Mouse.pcx" drawn over the picture and
// moved by the mouse, the reader without a mouse driver, and pointer files
// that are damaged or of odd sizes.
#include <gtest/gtest.h>

#include "gfx/pcx_codec.h"
#include "tests/support/issue_fixture.h"
#include "tests/support/reader_scenario.h"

namespace {

using fixtures::ReaderScenario;

// Colours 1 and 2 of the fixture's picture palette, as the DAC shows them.
constexpr uint32_t kEdge = 0x040C1C;
constexpr uint32_t kInside = 0x081838;

// The fixture's 4 x 4 arrow at (x, y): transparent corners, colour 1 round
// colour 2.
bool ArrowAt(const platform::Frame& f, int x, int y) {
  return fixtures::PixelAt(f, x + 1, y) == kEdge && fixtures::PixelAt(f, x + 1, y + 1) == kInside &&
         fixtures::PixelAt(f, x + 2, y + 2) == kInside && fixtures::PixelAt(f, x, y) == 0;
}

TEST(PointerSetup, PointerStartsAtTheCentreAndFollowsTheMouse) {
  ReaderScenario scenario;
  const auto run = scenario.Run(
      "wait 4000\nshot start.png\nmouse 500 400\nwait 50\nshot moved.png\n"
      "mouse 639 479\nwait 50\nshot corner.png\nkey Esc\n");
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const platform::Frame start = scenario.Shot("start.png");
  const platform::Frame moved = scenario.Shot("moved.png");
  const platform::Frame corner = scenario.Shot("corner.png");
  EXPECT_TRUE(ArrowAt(start, 320, 240));
  EXPECT_TRUE(ArrowAt(moved, 500, 400));
  EXPECT_FALSE(ArrowAt(moved, 320, 240));
  EXPECT_EQ(fixtures::PixelAt(moved, 321, 241), 0u) << "what lay under the pointer is back";
  // The whole picture stays on the screen.
  EXPECT_TRUE(ArrowAt(corner, 636, 476));
}

TEST(PointerSetup, WithoutAMouseDriverTheReaderRunsWithoutAPointer) {
  ReaderScenario scenario;
  const auto run = scenario.Run("wait 4000\nclick 400 300\nwait 50\nshot none.png\nkey Esc\n",
                                {{"VZ_NO_MOUSE", "1"}});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find("Erro"), std::string::npos) << run.out;
  const platform::Frame shot = scenario.Shot("none.png");
  EXPECT_FALSE(ArrowAt(shot, 320, 240));
  EXPECT_FALSE(ArrowAt(shot, 400, 300));
}

TEST(PointerSetup, DamagedPointerFileReachesTheFatalErrorScreen) {
  fixtures::IssueFiles files = fixtures::SmallIssue();
  files.pointer[1] = 9;  // no PCX version
  const auto run = ReaderScenario(files).Run();
  EXPECT_EQ(run.exit_code, 0);
  const size_t screen = run.out.find("Atencao, ocorreu um ERRO no Velozine :\n\n");
  ASSERT_NE(screen, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Erro numero 6 -> ", screen), std::string::npos) << run.out;
}

// Pictures of odd sizes: the pointer image is a LinearImage (at most 65520
// bytes), and a PCX header cannot describe 0 x 0 pixels, so those two end
// in the fatal-error screen; every other size, larger than the screen or
// not, gives a reader that goes on.
struct OddPointer {
  const char* name;
  uint16_t width, height;
  const char* fatal;  // the error line, or nullptr
};

class OddPointerFile : public ::testing::TestWithParam<OddPointer> {};

TEST_P(OddPointerFile, TheReaderGoesOnOrEndsWithItsMessage) {
  const OddPointer& p = GetParam();
  fixtures::IssueFiles files = fixtures::SmallIssue();
  std::vector<uint8_t> pixels(size_t{p.width} * p.height, 2);
  files.pointer = gfx::EncodePcx(p.width, p.height, pixels, std::vector<uint8_t>(768));
  ReaderScenario scenario(files);
  const auto run = scenario.Run(
      "wait 4000\nmouse 10 10\nmouse 639 479\nclick 300 200\nwait 50\nshot odd.png\nkey Esc\n");
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  if (p.fatal != nullptr) {
    EXPECT_NE(run.out.find(p.fatal), std::string::npos) << run.out;
    return;
  }
  EXPECT_EQ(run.out.find("Erro"), std::string::npos) << run.out;
  EXPECT_EQ(scenario.Shot("odd.png").width, 640);
}

INSTANTIATE_TEST_SUITE_P(Sizes, OddPointerFile,
                         ::testing::Values(OddPointer{"WiderThanTheScreen", 700, 40, nullptr},
                                           OddPointer{"TallerThanTheScreen", 30, 600, nullptr},
                                           OddPointer{"OnePixel", 1, 1, nullptr},
                                           OddPointer{"TooLargeForALinearImage", 700, 500,
                                                      "Erro numero 3 -> "},
                                           OddPointer{"Empty", 0, 0, "Erro numero 6 -> "}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
