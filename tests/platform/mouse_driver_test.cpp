// The INT 33h driver: its functions, and the event handler called from the
// mouse interrupt at interrupt windows with the host mouse's changes.
#include "platform/devices/mouse_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/address_space.h"
#include "platform/cpu.h"
#include "platform/host/host_input.h"
#include "platform/host/internal/display_geometry.h"
#include "platform/registers.h"
#include "tests/support/headless_machine.h"

namespace {

// Injects host mouse events and INT 33h calls, then compares the registers an installed handler
// was called with. Int33 makes the driver calls, and RecordingHandler appends one Call per event
// to the shared list that the tests read. The MouseDriver fixture first brings the pointer, the
// counters and the list to a known state. Host events stay queued until an interrupt window, so a
// test opens one before it looks at the list. The later tests repeat this for scaled windows and
// for a machine without the driver.
struct Call {
  uint16_t conditions, buttons, x, y, mickeys_x, mickeys_y;
  bool interrupts_enabled;
  bool operator==(const Call&) const = default;
};

// Global because the handler is a plain function with no access to the fixture; the fixture's
// constructor empties it before each test.
std::vector<Call> calls;

// Copies the registers as the driver passes them: conditions in AX, buttons in BX, position in CX
// and DX, motion in SI and DI. The interrupt flag is sampled here because it has to be seen from
// inside the handler.
void RecordingHandler(platform::Registers& regs) {
  calls.push_back(
      {regs.ax, regs.bx, regs.cx, regs.dx, regs.si, regs.di, platform::InterruptsEnabled()});
}

// ES:DX carries the handler address for 0Ch and 14h. Function 04h takes its y from the same DX, so
// a call without a handler passes y = 0. BX is not set here.
platform::Registers Int33(uint16_t ax, uint16_t cx = 0, platform::FarPointer handler = {}) {
  platform::Registers regs;
  regs.ax = ax;
  regs.cx = cx;
  regs.es = handler.segment;
  regs.dx = handler.offset;
  platform::CallInt(0x33, regs);
  return regs;
}

class MouseDriver : public ::testing::Test {
 protected:
  // The host pointer starts at (320, 240) and the counters at 0.
  MouseDriver() {
    // The order matters: the window delivers the move to (320, 240), and 0Bh then reads the
    // counters, which clears them. Without that read the first test motion would include the way
    // to the start position.
    Int33(0x00);
    platform::HostMouseMove(320, 240);
    platform::InterruptWindow();
    Int33(0x0B);
    calls.clear();
  }
  // Installs the recording handler for `mask`.
  void Install(uint16_t mask = 0x7F) {
    // The address is kept in the fixture so that the exchange test can compare it with what the
    // driver returns.
    handler = platform::RegisterFarRoutine(&RecordingHandler);
    Int33(0x0C, mask, handler);
  }

  // A member, so the machine is already running when the constructor body makes its first INT 33h
  // call.
  fixtures::HeadlessMachine machine;
  platform::FarPointer handler;
};

TEST_F(MouseDriver, ResetReportsADriverWithTwoButtons) {
  const platform::Registers regs = Int33(0x00);
  EXPECT_EQ(regs.ax, 0xFFFF);
  EXPECT_EQ(regs.bx, 2);
}

// Function 14h installs the new pair and hands back the previous one: mask in CX, address in
// ES:DX. Two exchanges in a row show that the second pair was really stored.
TEST_F(MouseDriver, ExchangeReturnsTheOldHandlerAndMask) {
  Install(0x05);
  const platform::FarPointer other = platform::RegisterFarRoutine([](platform::Registers&) {});
  platform::Registers regs = Int33(0x14, 0x7F, other);
  EXPECT_EQ(regs.cx, 0x05);
  EXPECT_EQ(regs.es, handler.segment);
  EXPECT_EQ(regs.dx, handler.offset);
  regs = Int33(0x14, 0x05, handler);
  EXPECT_EQ(regs.cx, 0x7F);
  EXPECT_EQ(regs.dx, other.offset);
  // A reset removes the handler.
  Int33(0x00);
  // After a reset an exchange finds mask 0 and a null address, so all three registers come back as
  // 0.
  regs = Int33(0x14, 0, {});
  EXPECT_EQ(regs.cx, 0);
  EXPECT_EQ(regs.es, 0);
  EXPECT_EQ(regs.dx, 0);
}

// The window opened while interrupts are off must deliver nothing, and the event must not be lost
// either. Leaving the inner scope turns interrupts on again, which delivers the call with no
// further InterruptWindow.
TEST_F(MouseDriver, HandlerRunsAtTheNextInterruptWindowWithInterruptsOff) {
  Install();
  {
    platform::InterruptsDisabled off;
    platform::HostMouseMove(330, 235);
    platform::InterruptWindow();
    EXPECT_TRUE(calls.empty()) << "no handler while the program has interrupts off";
  }
  ASSERT_EQ(calls.size(), 1u);
  // From (320, 240) to (330, 235) is +10 and -5 mickeys. The counters are unsigned registers, so
  // -5 needs the cast to compare as FFFBh.
  EXPECT_EQ(calls[0], (Call{0x01, 0, 330, 235, 10, static_cast<uint16_t>(-5), false}));
}

TEST_F(MouseDriver, ButtonsGiveTheirConditionBitsAndState) {
  // All four changes wait for a single window. They must still arrive as four calls in order, with
  // the button state of their own moment: left down 1, both down 3, right alone 2, none 0.
  Install();
  platform::HostMouseButton(false, true);
  platform::HostMouseButton(true, true);
  platform::HostMouseButton(false, false);
  platform::HostMouseButton(true, false);
  platform::InterruptWindow();
  std::vector<uint16_t> conditions, buttons;
  for (const Call& c : calls) {
    conditions.push_back(c.conditions);
    buttons.push_back(c.buttons);
  }
  EXPECT_EQ(conditions, (std::vector<uint16_t>{0x02, 0x08, 0x04, 0x10}));
  EXPECT_EQ(buttons, (std::vector<uint16_t>{1, 3, 2, 0}));
}

TEST_F(MouseDriver, TheMaskChoosesTheEventsThatCallTheHandler) {
  // The move and the release happen too, but their bits are not in the mask, so one call is left
  // of three events.
  Install(platform::MouseLeftPressed);
  platform::HostMouseMove(10, 10);
  platform::HostMouseButton(false, true);
  platform::HostMouseButton(false, false);
  platform::InterruptWindow();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].conditions, platform::MouseLeftPressed);
}

TEST_F(MouseDriver, MotionCountersAddUpUntilReadAndTheReadResetsThem) {
  Install();
  platform::HostMouseMove(300, 250);
  platform::InterruptWindow();
  platform::HostMouseMove(310, 260);
  platform::InterruptWindow();
  ASSERT_EQ(calls.size(), 2u);
  // Calling the handler does not clear the counters; the second call reports the sum of both
  // moves. Vertically that is +10 and +10.
  EXPECT_EQ(static_cast<int16_t>(calls[1].mickeys_x), -10);  // -20, then +10
  EXPECT_EQ(static_cast<int16_t>(calls[1].mickeys_y), 20);
  platform::Registers regs = Int33(0x0B);
  EXPECT_EQ(static_cast<int16_t>(regs.cx), -10);
  EXPECT_EQ(static_cast<int16_t>(regs.dx), 20);
  // A second 0Bh with no motion in between shows that the first one cleared the counters.
  regs = Int33(0x0B);
  EXPECT_EQ(regs.cx, 0);
  EXPECT_EQ(regs.dx, 0);
}

TEST_F(MouseDriver, MotionOfTheNextPacketCountsFromAPositionTheProgramSet) {
  Install();
  platform::HostMouseMove(639, 100);
  platform::InterruptWindow();
  // Clears the motion to x = 639, so that the next packet holds nothing but the way from the
  // position set below.
  Int33(0x0B);
  Int33(0x04, 624);  // the program's pointer stopped at x = 624 (DX = 0)
  platform::HostMouseMove(600, 100);
  platform::InterruptWindow();
  ASSERT_EQ(calls.size(), 2u);
  // Motion is measured from the set position (624, 0), not from the last host position (639, 100):
  // 600 - 624 = -24 and 100 - 0 = 100. Measured from the host position it would be -39 and 0.
  EXPECT_EQ(static_cast<int16_t>(calls[1].mickeys_x), -24);
  EXPECT_EQ(calls[1].mickeys_y, 100);
  const platform::Registers position = Int33(0x03);
  EXPECT_EQ(position.cx, 600);
  EXPECT_EQ(position.dx, 100);
}

TEST_F(MouseDriver, AHostFasterThanTheProgramMergesMotionAndKeepsEveryButtonChange) {
  Install();
  {
    platform::InterruptsDisabled off;
    // A thousand moves collapse into one motion event with the last position, x = 359. Button
    // changes cannot be merged without losing a click, so the press and the release stay separate
    // calls after it.
    for (int x = 0; x < 1000; ++x) platform::HostMouseMove(x % 640, 7);
    platform::HostMouseButton(false, true);
    platform::HostMouseButton(false, false);
  }
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].conditions, 0x01);
  EXPECT_EQ(calls[0].x, 999 % 640);
  EXPECT_EQ(calls[1].conditions, 0x02);
  EXPECT_EQ(calls[2].conditions, 0x04);
}

// The output size of a window; the name becomes part of the test name and of the failure messages.
struct WindowCase {
  const char* name;
  int out_w, out_h;
};

class MouseDriverWindow : public MouseDriver, public ::testing::WithParamInterface<WindowCase> {};

// A point of the window over the middle of screen pixel (px, py) reaches the
// handler as that pixel, whatever the window's size.
TEST_P(MouseDriverWindow, EveryWindowSizeGivesTheSameScreenPositions) {
  Install();
  const WindowCase& c = GetParam();
  const platform::PixelRect rect = platform::FrameRect(c.out_w, c.out_h, 640, 480);
  const int points[][2] = {{0, 0}, {639, 479}, {320, 240}, {17, 401}, {600, 3}};
  for (const auto& p : points) {
    // Works in half pixels to hit the middle: with rect.w = 1280 and pixel 17 the offset is 35 *
    // 1280 / 1280 = 35, within the two output columns 34 and 35. PixelUnder has to undo this
    // scaling.
    const int out_x = rect.x + (2 * p[0] + 1) * rect.w / (2 * 640);
    const int out_y = rect.y + (2 * p[1] + 1) * rect.h / (2 * 480);
    const platform::FramePixel pixel = platform::PixelUnder(rect, 640, 480, out_x, out_y);
    platform::HostMouseMove(pixel.x, pixel.y);
    platform::InterruptWindow();
    // Calls pile up over the points, so the last one is compared; this check keeps back() from
    // being used on an empty list.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().x, p[0]) << c.name;
    EXPECT_EQ(calls.back().y, p[1]) << c.name;
  }
}

// Covers whole-number scales and two sizes whose shape is not 4:3, where the picture cannot fill
// the window undistorted.
INSTANTIATE_TEST_SUITE_P(Windows, MouseDriverWindow,
                         ::testing::Values(WindowCase{"Scale1", 640, 480},
                                           WindowCase{"Scale2", 1280, 960},
                                           WindowCase{"Scale3", 1920, 1440},
                                           WindowCase{"FullScreen1080p", 1920, 1080},
                                           WindowCase{"FullScreenLaptop", 1366, 768}),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses no fixture, since MouseDriver would start a machine with the default settings.
TEST(MouseDriverAbsent, NoDriverLeavesInt33Unanswered) {
  platform::MachineSettings s = fixtures::HeadlessSettings();
  s.mouse_driver = false;
  fixtures::HeadlessMachine machine(s);
  const platform::Registers regs = Int33(0x00);
  // AX goes in as 0 and comes back as 0, where a present driver answers FFFFh.
  EXPECT_EQ(regs.ax, 0);
  platform::HostMouseMove(5, 5);  // the host mouse goes nowhere
  platform::InterruptWindow();
}

}  // namespace
