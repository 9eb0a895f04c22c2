// The demo issue's pointer over its background picture, as the screen shows
// it, against golden screenshots. After a picture or pointer change in the
// demo issue, regenerate them with VZ_UPDATE_GOLDEN=1 and review the PNGs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gfx/dac_palette.h"
#include "gfx/graph_error.h"
#include "gfx/linear_image.h"
#include "gfx/mouse.h"
#include "gfx/pointer_screen.h"
#include "gfx/screen.h"
#include "gfx/span_list.h"
#include "platform/cpu.h"
#include "platform/host/host_input.h"
#include "platform/host/png_file.h"
#include "tests/support/headless_machine.h"
#include "tests/support/scratch_drive.h"

namespace {

namespace fs = std::filesystem;

// Draws the demo background on a Screen, moves a real Mouse and PointerScreen over it and compares
// two screenshots with stored ones, pixel for pixel. The demo files come from the build folder,
// while the golden pictures lie in the source tree. The parts are built in order of need: machine,
// drive, screen, picture and span list, then the pointer, and the mouse on top. Both shots are
// requested while the pointer is shown, and they are read back only after the mouse and pointer
// are gone.
const fs::path kDemo = fs::path(VZ_BINARY_DIR) / "demo-issue";
const fs::path kGolden = fs::path(VZ_SOURCE_DIR) / "tests/gfx/golden";

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> HostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

platform::Frame ReadFrame(const fs::path& path) {
  platform::Frame frame;
  std::string error;
  // A failed read is reported but does not stop the test, so the size and pixel comparisons still
  // run on the frame.
  EXPECT_TRUE(platform::ReadPngFile(path.string(), frame, error)) << path << ": " << error;
  return frame;
}

TEST(PointerGolden, DemoPointerOverTheDemoPicture) {
  if (!fs::exists(kDemo / "Mouse.pcx")) GTEST_SKIP() << "the demo issue was not built";
  const fs::path shots =
      fs::path(fixtures::HostTempDirectory()) / ("vz-pointer-golden-" + std::to_string(getpid()));
  // The process id in the folder's name keeps test runs at the same time from overwriting each
  // other's shots.
  fs::create_directories(shots);
  platform::MachineSettings settings = fixtures::HeadlessSettings();
  // The folder must be set before the machine is built from these settings.
  settings.shots_dir = shots.string();
  fixtures::HeadlessMachine machine(settings);
  fixtures::ScratchDrive drive;
  drive.Write("MOUSE.PCX", HostFile(kDemo / "Mouse.pcx"));
  drive.Write("VBZINE.INF", HostFile(kDemo / "vbzine.inf"));

  gfx::DacPalette dac;
  gfx::Screen screen(2);
  screen.Clear(0);
  // Despite its extension the file is read as a PCX picture. It also supplies the palette.
  screen.LoadPcx(90, 30, drive.Dos("VBZINE.INF"), &dac, nullptr);
  gfx::LinearImage picture(drive.Dos("MOUSE.PCX"), nullptr, nullptr);
  ASSERT_FALSE(gfx::GraphErrorPending());
  // The last argument is the transparent colour: pixels of value 0 are left out of the spans.
  gfx::SpanList* spans = gfx::BuildSpanList(picture, 0, 0, picture.Width, picture.Height, 0);
  auto pointer = std::make_unique<gfx::PointerScreen>(screen, picture, *spans);
  auto mouse = std::make_unique<gfx::Mouse>(*pointer, 0, 0);
  pointer->ShowMouse();

  // A tour over the picture, then a rest in its middle, and the bottom-right
  // corner where the pointer stops with its whole picture on the screen.
  auto move = [](int x, int y) {
    platform::HostMouseMove(x, y);
    // The call after each move gives the mouse its chance to react before the next move or a
    // screenshot.
    platform::InterruptWindow();
  };
  for (const auto& [x, y] : {std::pair{100, 100}, {500, 300}, {639, 200}, {5, 470}}) move(x, y);
  move(300, 200);
  platform::RequestShot("pointer_middle.png");
  move(639, 479);
  platform::RequestShot("pointer_corner.png");

  // The mouse holds a reference to the pointer screen, so it is destroyed first.
  mouse.reset();
  gfx::FreeSpanList(spans);
  pointer.reset();

  for (const char* name : {"pointer_middle.png", "pointer_corner.png"}) {
    // In update mode the new shots replace the golden files before the comparison, which then
    // passes for any picture. That is why the PNGs have to be looked at by hand.
    if (std::getenv("VZ_UPDATE_GOLDEN") != nullptr) {
      fs::copy_file(shots / name, kGolden / name, fs::copy_options::overwrite_existing);
    }
    const platform::Frame shot = ReadFrame(shots / name);
    const platform::Frame golden = ReadFrame(kGolden / name);
    EXPECT_EQ(shot.width, golden.width) << name;
    EXPECT_EQ(shot.height, golden.height) << name;
    // The buffers are compared inside EXPECT_TRUE so that a difference does not print every pixel.
    EXPECT_TRUE(shot.rgb == golden.rgb) << name << " differs from its golden screenshot";
  }
  fs::remove_all(shots);
}

}  // namespace
