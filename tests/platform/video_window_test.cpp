// The real SDL window. These tests open a window, so they run only when asked
// to (VZ_WINDOW_TEST=1, as tests/scenarios/window_smoke.sh does under Xvfb)
// and a display is there.
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/address_space.h"
#include "platform/cpu.h"
#include "platform/devices/video_card.h"
#include "platform/dos/console.h"
#include "platform/host/host_input.h"
#include "platform/host/internal/display_frame.h"
#include "platform/host/png_file.h"
#include "platform/ports.h"
#include "platform/program.h"
#include "tests/platform/video_machine.h"

namespace {

using video_test::VideoMachine;

bool WindowTestsWanted() {
  const char* wanted = std::getenv("VZ_WINDOW_TEST");
  const char* display = std::getenv("DISPLAY");
  return wanted != nullptr && std::string(wanted) == "1" && display != nullptr && *display != 0;
}

// Lets the window's idle hook run until `done` holds, for at most 2 s of
// host time (the event pump runs every few milliseconds of host time).
template <typename Done>
bool IdleUntil(Done done) {
  for (int i = 0; i < 400; ++i) {
    if (done()) return true;
    platform::Idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

class VideoWindow : public VideoMachine {
 protected:
  void SetUp() override {
    if (!WindowTestsWanted()) GTEST_SKIP() << "set VZ_WINDOW_TEST=1 with a DISPLAY to run";
    dir_ = std::filesystem::temp_directory_path() / ("video_window_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    OpenWindow(1);
  }
  void TearDown() override {
    VideoMachine::TearDown();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  void OpenWindow(int scale) {
    platform::MachineSettings settings = video_test::HeadlessSettings();
    settings.headless = false;
    settings.shots_dir = dir_.string();
    settings.window_scale = scale;
    Start(settings);
    ASSERT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "no SDL window: " << SDL_GetError();
  }

  // A pattern with every colour index, through the DAC ports and window A.
  static void DrawPattern(uint16_t mode) {
    ASSERT_EQ(Int10(0x4F02, mode).ax, 0x004F);
    platform::Out8(0x3C8, 0);
    for (int i = 0; i < 256; ++i) {
      platform::Out8(0x3C9, static_cast<uint8_t>(i & 63));
      platform::Out8(0x3C9, static_cast<uint8_t>((i * 5) & 63));
      platform::Out8(0x3C9, static_cast<uint8_t>(63 - (i >> 2)));
    }
    const platform::VideoMode& shown = platform::ActiveVideoCard()->Mode();
    int bank = -1;
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width; ++x) {
        const uint32_t address = uint32_t(y) * shown.bytes_per_line + x;
        if (int(address >> 16) != bank && mode >= 0x100) {
          bank = int(address >> 16);
          Int10(0x4F05, 0, 0, static_cast<uint16_t>(bank));
        }
        *platform::RealPointer(0xA000, static_cast<uint16_t>(address)) =
            static_cast<uint8_t>((x / 3) ^ (y * 7));
      }
    }
  }

  void ExpectShotEqualsFrame(const std::string& name) {
    platform::Frame expected;
    platform::ComposeFrame(*platform::ActiveVideoCard(), expected);
    platform::RequestShot(name);
    platform::Frame shot;
    std::string error;
    ASSERT_TRUE(platform::ReadPngFile((dir_ / name).string(), shot, error)) << error;
    ASSERT_EQ(shot.width, expected.width);
    ASSERT_EQ(shot.height, expected.height);
    size_t differing = 0;
    for (size_t i = 0; i < shot.rgb.size(); ++i) differing += shot.rgb[i] != expected.rgb[i];
    EXPECT_EQ(differing, 0u);
  }

  static SDL_Window* OurWindow() {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 16 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
    return window;
  }

  std::filesystem::path dir_;
};

TEST_F(VideoWindow, ShotOfThe640By480WindowEqualsTheFrame) {
  DrawPattern(0x101);
  ExpectShotEqualsFrame("mode101.png");
}

TEST_F(VideoWindow, ShotOfADoubledWindowEqualsTheFrame) {
  OpenWindow(2);
  DrawPattern(0x101);
  ExpectShotEqualsFrame("mode101x2.png");
}

TEST_F(VideoWindow, ShotOfMode13hStretchedTo4By3EqualsTheFrame) {
  DrawPattern(0x13);
  ExpectShotEqualsFrame("mode13.png");
}

TEST_F(VideoWindow, KeysAndPointerArriveFromTheWindow) {
  DrawPattern(0x101);
  IdleUntil([] { return false; });  // let the window show the frame
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = SDLK_F1;
  SDL_PushEvent(&event);
  event = {};
  event.type = SDL_TEXTINPUT;
  std::strcpy(event.text.text, "a");
  SDL_PushEvent(&event);
  event = {};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = 320;
  event.motion.y = 100;
  SDL_PushEvent(&event);
  event = {};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = SDL_BUTTON_RIGHT;
  event.button.x = 321;
  event.button.y = 101;
  SDL_PushEvent(&event);

  ASSERT_TRUE(IdleUntil([] { return platform::HostMouse().right; }));
  EXPECT_EQ(platform::HostMouse().x, 321);
  EXPECT_EQ(platform::HostMouse().y, 101);
  ASSERT_TRUE(platform::KeyPressed());
  EXPECT_EQ(platform::ReadKey(), 0);
  EXPECT_EQ(platform::ReadKey(), 0x3B);
  EXPECT_EQ(platform::ReadKey(), 'a');
}

TEST_F(VideoWindow, ShotOfAResizedWindowEqualsTheFrame) {
  DrawPattern(0x101);
  SDL_Window* window = OurWindow();
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 1000, 700);  // one whole scale, black borders around
  // The X server applies the new size in its own time; wait until both the
  // window and its drawable have it, then for frames drawn at that size.
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  ASSERT_TRUE(IdleUntil([window, renderer] {
    int w = 0, h = 0, out_w = 0, out_h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    return w == 1000 && h == 700 && out_w == 1000 && out_h == 700;
  }));
  IdleUntil([] { return false; });
  ExpectShotEqualsFrame("resized.png");
}

TEST_F(VideoWindow, AltEnterTogglesFullscreenAndTypesNothing) {
  DrawPattern(0x101);
  SDL_Window* window = OurWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = SDLK_RETURN;
  event.key.keysym.mod = KMOD_LALT;
  SDL_PushEvent(&event);
  ASSERT_TRUE(
      IdleUntil([window] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }));
  EXPECT_FALSE(platform::KeyPressed());
  SDL_PushEvent(&event);
  ASSERT_TRUE(
      IdleUntil([window] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0; }));
  EXPECT_FALSE(platform::KeyPressed());
  // No shot after the switch: Xvfb has no window manager, and there the GL
  // drawable keeps its first size through fullscreen, so a read-back would
  // test Xvfb rather than the window code.
}

TEST(VideoWindowClose, ClosingTheWindowEndsTheProgramThroughItsExitHandlers) {
  if (!WindowTestsWanted()) GTEST_SKIP() << "set VZ_WINDOW_TEST=1 with a DISPLAY to run";
  setenv("VZ_CLOCK", "virtual", 1);
  bool handler_ran = false;
  char name[] = "video_window_test";
  char* argv[] = {name, nullptr};
  const int code = platform::RunProgram(1, argv, [&] {
    // An exit handler that waits, as stopping the music does, is not cut short.
    platform::AddExitHandler([&] {
      IdleUntil([] { return false; });
      handler_ran = true;
    });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    IdleUntil([] { return false; });
    ADD_FAILURE() << "the program went on after the window was closed";
  });
  unsetenv("VZ_CLOCK");
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(handler_ran);
}

}  // namespace
