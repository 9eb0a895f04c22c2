// The graphics start-up seen through screenshots: the background picture
// fades in at (90, 30) in its own colours.
#include <gtest/gtest.h>

#include <filesystem>

#include "issue_fixture.h"
#include "platform/host/png_file.h"
#include "reader_run.h"

namespace {

using e2e::RunProgram;
using e2e::TempDir;

// A screenshot as RGB triples, read with the writer's own reader.
struct Shot {
  platform::Frame frame;
  const uint8_t* At(int x, int y) const { return &frame.rgb[(size_t(y) * frame.width + x) * 3]; }
};

bool ReadShot(const std::filesystem::path& path, Shot& shot) {
  std::string error;
  return platform::ReadPngFile(path.string(), shot.frame, error);
}

// The fixture palette's entry i, as the DAC shows a 6-bit component: the
// PCX file's 8-bit value divided by 4, times 4.
void ExpectedColour(uint8_t index, uint8_t rgb[3]) {
  rgb[0] = static_cast<uint8_t>((index & 63) * 4);
  rgb[1] = static_cast<uint8_t>(((index * 3) & 63) * 4);
  rgb[2] = static_cast<uint8_t>(((index * 7) & 63) * 4);
}

TEST(GraphicsStartup, PictureFadesInAtItsPlaceInItsColours) {
  TempDir dir;
  e2e::WriteIssue(dir.path(), e2e::SmallIssue());
  const auto run = RunProgram("vzine", dir.path(), {},
                              "wait 4000\nshot faded_in.png\n"
                              "key Enter\n");
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;

  Shot shot;
  ASSERT_TRUE(ReadShot(dir.path() / "faded_in.png", shot));
  ASSERT_EQ(shot.frame.width, 640);
  ASSERT_EQ(shot.frame.height, 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      uint8_t expected[3] = {0, 0, 0};  // colour 0 of the picture's palette is black
      const bool inside =
          x >= 90 && x < 90 + e2e::SmallPictureWidth && y >= 30 && y < 30 + e2e::SmallPictureHeight;
      if (inside) ExpectedColour(e2e::SmallPicturePixel(x - 90, y - 30), expected);
      const uint8_t* got = shot.At(x, y);
      ASSERT_TRUE(got[0] == expected[0] && got[1] == expected[1] && got[2] == expected[2])
          << "pixel " << x << "," << y << ": " << int(got[0]) << " " << int(got[1]) << " "
          << int(got[2]);
    }
  }
}

TEST(GraphicsStartup, ThePictureBrightensOverTheFade) {
  TempDir dir;
  e2e::WriteIssue(dir.path(), e2e::SmallIssue());
  // The check and the configuration take no machine time; the music list
  // pauses one second; the fade then takes 30 retraces (half a second).
  const auto run = RunProgram("vzine", dir.path(), {},
                              "wait 1250\nshot middle.png\nwait 2000\nshot end.png\nkey Enter\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  Shot middle, end;
  ASSERT_TRUE(ReadShot(dir.path() / "middle.png", middle));
  ASSERT_TRUE(ReadShot(dir.path() / "end.png", end));
  uint64_t middle_sum = 0, end_sum = 0;
  for (uint8_t v : middle.frame.rgb) middle_sum += v;
  for (uint8_t v : end.frame.rgb) end_sum += v;
  EXPECT_GT(middle_sum, 0u);
  EXPECT_LT(middle_sum, end_sum);
}

TEST(GraphicsStartup, DamagedPictureReachesTheFatalErrorScreen) {
  TempDir dir;
  e2e::IssueFiles files = e2e::SmallIssue();
  files.background[1] = 9;  // no PCX version
  e2e::WriteIssue(dir.path(), files);
  const auto run = RunProgram("vzine", dir.path());
  EXPECT_EQ(run.exit_code, 0);
  const std::string tail = run.out.substr(run.out.find("musicas...\n") + 11);
  EXPECT_EQ(tail,
            "Atencao, ocorreu um ERRO no Velozine :\n\n"
            "Erro numero 6 -> Formato de arquivo invalido !.\n\n");
}

TEST(GraphicsStartup, MachineWithoutVesaGivesCodeOne) {
  TempDir dir;
  e2e::WriteIssue(dir.path(), e2e::SmallIssue());
  const auto run = RunProgram("vzine", dir.path(), {}, "", {{"VZ_NO_VESA", "1"}});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("Erro numero 1 -> Video incompativel !.\n"), std::string::npos) << run.out;
}

}  // namespace
