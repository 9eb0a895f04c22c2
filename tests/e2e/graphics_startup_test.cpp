// The graphics start-up seen through screenshots: the background picture
// fades in at (90, 30) in its own colours, under the main menu.
#include <gtest/gtest.h>

#include "tests/support/reader_scenario.h"

namespace {

using fixtures::ReaderScenario;

// The fixture palette's entry i, as the DAC shows a 6-bit component: the
// PCX file's 8-bit value divided by 4, times 4.
uint32_t ExpectedColour(uint8_t index) {
  const uint32_t r = (index & 63) * 4, g = ((index * 3) & 63) * 4, b = ((index * 7) & 63) * 4;
  return r << 16 | g << 8 | b;
}

TEST(GraphicsStartup, PictureFadesInAtItsPlaceInItsColours) {
  ReaderScenario scenario;
  const auto run = scenario.Run("wait 4000\nshot faded_in.png\nkey Enter\n");
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;

  const platform::Frame shot = scenario.Shot("faded_in.png");
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);
  // The main menu of the one-entry issue covers the top-left corner: the
  // title "VELO ZINE Main Menu" makes it 8 x 19 + 20 = 172 by 21 + 30 = 51.
  const auto under_menu = [](int x, int y) { return x < 172 && y < 51; };
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (under_menu(x, y)) continue;
      // The 4 x 4 pointer starts at the centre of the screen.
      if (x >= 320 && x < 324 && y >= 240 && y < 244) continue;
      const bool inside = x >= 90 && x < 90 + fixtures::SmallPictureWidth && y >= 30 &&
                          y < 30 + fixtures::SmallPictureHeight;
      // Colour 0 of the picture's palette is black.
      const uint32_t expected =
          inside ? ExpectedColour(fixtures::SmallPicturePixel(x - 90, y - 30)) : 0;
      ASSERT_EQ(fixtures::PixelAt(shot, x, y), expected) << "pixel " << x << "," << y;
    }
  }
}

TEST(GraphicsStartup, ThePictureBrightensOverTheFade) {
  ReaderScenario scenario;
  // The check and the configuration take no machine time; the music list
  // pauses one second; the fade then takes 30 retraces (half a second).
  const auto run = scenario.Run("wait 1250\nshot middle.png\nwait 2000\nshot end.png\nkey Enter\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const platform::Frame middle = scenario.Shot("middle.png");
  const platform::Frame end = scenario.Shot("end.png");
  uint64_t middle_sum = 0, end_sum = 0;
  for (uint8_t v : middle.rgb) middle_sum += v;
  for (uint8_t v : end.rgb) end_sum += v;
  EXPECT_GT(middle_sum, 0u);
  EXPECT_LT(middle_sum, end_sum);
}

TEST(GraphicsStartup, DamagedPictureReachesTheFatalErrorScreen) {
  fixtures::IssueFiles files = fixtures::SmallIssue();
  files.background[1] = 9;  // no PCX version
  const auto run = ReaderScenario(files).Run();
  EXPECT_EQ(run.exit_code, 0);
  const size_t listed = run.out.find("musicas...\n");
  ASSERT_NE(listed, std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(listed + 11),
            "Atencao, ocorreu um ERRO no Velozine :\n\n"
            "Erro numero 6 -> Formato de arquivo invalido !.\n\n");
}

TEST(GraphicsStartup, MachineWithoutVesaGivesCodeOne) {
  const auto run = ReaderScenario().Run("", {{"VZ_NO_VESA", "1"}});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("Erro numero 1 -> Video incompativel !.\n"), std::string::npos) << run.out;
}

}  // namespace
