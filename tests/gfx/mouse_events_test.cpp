// The Mouse over a 640 x 480 Screen, driven as a user drives it: the host
// mouse moves and clicks, the driver's interrupt calls the event handler,
// and the application reads the queue.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gfx/graph_error.h"
#include "gfx/linear_image.h"
#include "gfx/mouse.h"
#include "gfx/pointer_screen.h"
#include "gfx/screen.h"
#include "gfx/span_list.h"
#include "mem/heap.h"
#include "platform/address_space.h"
#include "platform/cpu.h"
#include "platform/devices/video_card.h"
#include "platform/host/host_input.h"
#include "platform/int_services.h"
#include "platform/machine_time.h"
#include "platform/registers.h"
#include "tests/support/headless_machine.h"

namespace {

// Tests that search the screen for the pointer rely on nothing else being drawn in this colour.
constexpr uint8_t kPointerColour = 9;

platform::MachineSettings Settings(bool two_windows = true) {
  platform::MachineSettings s = fixtures::HeadlessSettings();
  if (!two_windows) s.window_b_attributes = 0;
  return s;
}

// Holds a machine, a screen and a visible mouse pointer for each test. A test calls Build itself,
// so it can first choose the picture size or restart the machine with other settings.
class MouseTest : public ::testing::Test {
 protected:
  // The order matters: the pointer takes references to the screen, picture and spans, and the
  // mouse one to the pointer. Constructors report failure through the pending graphics error,
  // which is why it is checked after them. A failed assertion leaves only Build, not the test that
  // called it.
  void Build(uint16_t w = 16, uint16_t h = 16, uint16_t hot_x = 0, uint16_t hot_y = 0) {
    screen = std::make_unique<gfx::Screen>(2);
    ASSERT_FALSE(gfx::GraphErrorPending());
    picture = std::make_unique<gfx::LinearImage>();
    uint8_t error = 0;
    picture->Width = w;
    picture->Height = h;
    picture->Allocate(w, h, error);
    ASSERT_EQ(error, 0);
    picture->Clear(kPointerColour);
    spans = gfx::BuildSpanList(*picture, 0, 0, w, h, 0);
    pointer = std::make_unique<gfx::PointerScreen>(*screen, *picture, *spans);
    mouse = std::make_unique<gfx::Mouse>(*pointer, hot_x, hot_y);
    ASSERT_FALSE(gfx::GraphErrorPending());
    pointer->ShowMouse();
  }
  void TearDown() override {
    // The mouse goes first, so that no driver interrupt can reach its handler while the objects
    // behind it are being taken down.
    mouse.reset();
    gfx::FreeSpanList(spans);
    pointer.reset();
    picture.reset();
    screen.reset();
  }

  // One user action, then an interrupt window for the driver's interrupt.
  //   move X Y | press | release | rpress | rrelease | wait MS
  void Act(const std::string& actions) {
    std::istringstream in(actions);
    std::string op;
    while (in >> op) {
      if (op == "move") {
        int x = 0, y = 0;
        in >> x >> y;
        platform::HostMouseMove(x, y);
      } else if (op == "press" || op == "release") {
        platform::HostMouseButton(false, op == "press");
      } else if (op == "rpress" || op == "rrelease") {
        platform::HostMouseButton(true, op == "rpress");
      } else if (op == "wait") {
        int ms = 0;
        in >> ms;
        platform::WaitUntil(platform::Now() + platform::MillisecondsToTicks(ms));
      } else {
        FAIL() << "unknown action " << op;
      }
      // Lets the handler run after every single action. Without it several actions could reach the
      // handler as one, and the queue would show fewer events than the string has words.
      platform::InterruptWindow();
    }
  }

  // Every unread event as "kind/button@x,y".
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    while (mouse->HasEvent()) {
      mouse->NextEvent();
      const gfx::MouseEvent& e = *mouse->Current;
      out.push_back(std::to_string(e.Kind) + "/" + std::to_string(e.Button) + "@" +
                    std::to_string(e.X) + "," + std::to_string(e.Y));
    }
    return out;
  }
  // Empties the queue just as Events does, so a test can examine a given event through only one of
  // the two.
  std::vector<int> Kinds() {
    std::vector<int> kinds;
    while (mouse->HasEvent()) {
      mouse->NextEvent();
      kinds.push_back(mouse->Current->Kind);
    }
    return kinds;
  }

  // Reads the card's memory directly and not through the screen, so it leaves the mapped bank
  // alone and sees the pointer as drawn. The pixel (320, 240) is byte 240 x 640 + 320 = 153920.
  uint8_t ScreenPixel(int x, int y) {
    const auto& card = *platform::ActiveVideoCard();
    return card.Memory().Data()[y * 640 + x];
  }

  // Declared first, so it is constructed before the other members and destroyed after them.
  fixtures::HeadlessMachine machine{Settings()};
  std::unique_ptr<gfx::Screen> screen;
  std::unique_ptr<gfx::LinearImage> picture;
  gfx::SpanList* spans = nullptr;
  std::unique_ptr<gfx::PointerScreen> pointer;
  std::unique_ptr<gfx::Mouse> mouse;
};

TEST_F(MouseTest, StartsAtTheCentreWithTheLimitsOfItsPicture) {
  Build();
  EXPECT_EQ(mouse->Buttons, 2);
  EXPECT_EQ(mouse->X, 320);
  EXPECT_EQ(mouse->Y, 240);
  EXPECT_EQ(mouse->MinX, 0);
  // The limits keep the whole picture visible: 640 - 16 = 624 across and 480 - 16 = 464 down.
  EXPECT_EQ(mouse->MaxX, 624);
  EXPECT_EQ(mouse->MinY, 0);
  EXPECT_EQ(mouse->MaxY, 464);
  EXPECT_EQ(ScreenPixel(320, 240), kPointerColour);
  EXPECT_EQ(ScreenPixel(335, 255), kPointerColour);
  EXPECT_FALSE(mouse->HasEvent());
}

// As the cases show, kind 1 is a press, 2 a release, 3 the second press of a double click, 4 an
// event during a drag and 5 the release that ends one.
struct EventCase {
  const char* name;
  const char* actions;
  std::vector<int> kinds;
};

class MouseEventKinds : public MouseTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(MouseEventKinds, UserActionsQueueTheseKinds) {
  Build();
  // Moves without a button queue nothing, so this only fixes the starting point.
  Act("move 100 100");
  Act(GetParam().actions);
  EXPECT_EQ(Kinds(), GetParam().kinds);
}

// A BIOS tick lasts about 55 ms, so the wait of 400 ms is about 7 ticks, too long for a double
// click. In the case with both buttons, the right press queues 4 for the left drag and then 1 for
// itself, and its release queues 4 and 2.
INSTANTIATE_TEST_SUITE_P(
    Sequences, MouseEventKinds,
    ::testing::Values(
        EventCase{"Click", "press release", {1, 2}},
        EventCase{"DoubleClickWithinTheTime", "press release press release", {1, 2, 3, 2}},
        EventCase{"SecondPressTooLate", "press release wait 400 press release", {1, 2, 1, 2}},
        EventCase{"ThirdPressStartsAgain", "press release press release press", {1, 2, 3, 2, 1}},
        EventCase{"HoldingAfterADoubleClickIsNoDrag",
                  "press release press move 120 120 move 130 130",
                  {1, 2, 3}},
        EventCase{"DragAndItsEnd", "press move 110 110 move 120 120 release", {1, 4, 4, 5}},
        // Every event while the left button is held is part of its drag,
        // the other button's press and release included.
        EventCase{"DragEndsOnlyWithItsButton",
                  "press move 110 110 rpress rrelease release",
                  {1, 4, 4, 1, 4, 2, 5}},
        EventCase{"MovingWithoutButtonsQueuesNothing", "move 200 200 move 300 10", {}},
        EventCase{"DragThroughTheOrigin", "press move 0 0 move 5 5 release", {1, 4, 4, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MouseTest, InputScriptClicksAndDoubleClicksArriveAsTheirKinds) {
  // The restart must come before Build, because the screen and mouse have to be set up on the
  // machine that plays the script.
  machine.Restart(Settings(), "mouse 100 100\ndblclick 100 100\nwait 500\nclick 200 150\n");
  Build();
  for (int i = 0; i < 1000; ++i) {
    platform::Idle();
    platform::InterruptWindow();
  }
  EXPECT_EQ(Events(), (std::vector<std::string>{"1/0@100,100", "2/0@100,100", "3/0@100,100",
                                                "2/0@100,100", "1/0@200,150", "2/0@200,150"}));
}

TEST_F(MouseTest, EventsCarryButtonPositionAndState) {
  Build();
  Act("move 50 60 rpress move 70 80 rrelease");
  EXPECT_EQ(Events(), (std::vector<std::string>{"1/1@50,60", "4/1@70,80", "5/1@70,80"}));
  Act("press");
  mouse->NextEvent();
  // The right button is up again, so only bit 0, the left button, is set.
  EXPECT_EQ(mouse->Current->ButtonState, 1);
  EXPECT_EQ(&*mouse->Current, &mouse->Queue[4]);  // the first event went to entry 1
}

// The position 0,0 is an ordinary one: a drag that starts there, or returns there, must neither be
// lost nor end early.
TEST_F(MouseTest, DragAtTheOriginBehavesAsAnywhereElse) {
  Build();
  Act("move 0 0 press move 3 0 move 0 0 release");
  EXPECT_EQ(Events(), (std::vector<std::string>{"1/0@0,0", "4/0@3,0", "4/0@0,0", "5/0@0,0"}));
}

TEST_F(MouseTest, TheEighthUnreadEventIsDroppedAndItsStateBitKept) {
  Build();
  Act("move 10 10");
  // Seven events fill the queue: press, release, double click, release,
  // press, release, double click.
  Act("press release press release press release press");
  EXPECT_EQ(mouse->ButtonState, 1);
  Act("release");  // the eighth: no room
  EXPECT_EQ(mouse->ButtonState, 1) << "a dropped release leaves the button down";
  mouse->NextEvent();  // room for one
  // The handler compares the driver's buttons with the state it kept. That state still has the
  // left button down, so a mere move now yields the missed release.
  Act("move 20 20");   // the next driver event reports the release
  std::vector<int> kinds = Kinds();
  // Six of the first seven events are left, and the late release comes last.
  EXPECT_EQ(kinds, (std::vector<int>{2, 3, 2, 1, 2, 3, 2}));
  EXPECT_EQ(mouse->ButtonState, 0);
  EXPECT_EQ(mouse->X, 20) << "the pointer moves while the queue is full";
}

TEST_F(MouseTest, AFloodOfHostEventsNeverOverrunsTheQueue) {
  Build();
  // No interrupt window opens inside the loop, so the host events pile up before the handler gets
  // to see any.
  for (int i = 0; i < 500; ++i) {
    platform::HostMouseMove(i % 600, i % 400);
    platform::HostMouseButton(i % 3 == 0, i % 2 == 0);
  }
  platform::HostMouseButton(false, false);
  platform::HostMouseButton(true, false);
  platform::InterruptWindow();
  // Reading the kinds also empties the queue, which makes the room the next move needs.
  EXPECT_EQ(Kinds().size(), 7u);
  // The last state arrives once there is room.
  Act("move 5 5");
  EXPECT_EQ(mouse->X, 5);
  EXPECT_EQ(mouse->ButtonState, 0) << "every button is up at the end of the flood";
}

TEST_F(MouseTest, DoubleClickTimeIsCountedInBiosTicksAcrossMidnight) {
  Build();
  // The BIOS keeps its tick count here as four bytes, lowest first.
  uint8_t* ticks = platform::RealPointer(0x40, 0x6C);
  auto set_ticks = [&](uint32_t t) {
    for (int i = 0; i < 4; ++i) ticks[i] = static_cast<uint8_t>(t >> (8 * i));
  };
  set_ticks(0x1800AE);  // the last ticks of a day
  Act("press release");
  // Only 3 ticks have really passed, but the count has dropped from 0x1800AE to 1, and such a pair
  // is taken as two single clicks.
  set_ticks(1);  // past midnight: the count starts again
  Act("press release");
  EXPECT_EQ(Kinds(), (std::vector<int>{1, 2, 1, 2}));
  set_ticks(100);
  Act("press release");
  set_ticks(105);
  Act("press release");
  EXPECT_EQ(Kinds(), (std::vector<int>{1, 2, 3, 2})) << "5 ticks later is still a double click";
}

struct LimitCase {
  uint16_t w, h, hot_x, hot_y;
  int min_x, max_x, min_y, max_y;
};

class MouseLimits : public MouseTest, public ::testing::WithParamInterface<LimitCase> {};

// The hot spot ranges from its own offset to the screen size less the picture size plus that
// offset. With a picture of 16 and an offset of 8 that is 8 to 640 - 16 + 8 = 632 across, and up
// to 472 down.
TEST_P(MouseLimits, TheHotSpotStaysWhereThePictureFitsOnTheScreen) {
  const LimitCase& c = GetParam();
  Build(c.w, c.h, c.hot_x, c.hot_y);
  Act("move 639 479");
  EXPECT_EQ(mouse->X, c.max_x);
  EXPECT_EQ(mouse->Y, c.max_y);
  // PointerX is the left edge of the picture, so it lies hot_x to the left of the mouse position.
  EXPECT_EQ(pointer->PointerX, c.max_x - c.hot_x);
  Act("move 0 0");
  EXPECT_EQ(mouse->X, c.min_x);
  EXPECT_EQ(mouse->Y, c.min_y);
  // Back from an edge the pointer is at once where the host pointer is.
  Act("move 639 479 move 300 200");
  EXPECT_EQ(mouse->X, std::clamp(300, c.min_x, c.max_x));
  EXPECT_EQ(mouse->Y, std::clamp(200, c.min_y, c.max_y));
}

INSTANTIATE_TEST_SUITE_P(Pictures, MouseLimits,
                         ::testing::Values(LimitCase{16, 16, 0, 0, 0, 624, 0, 464},
                                           LimitCase{32, 8, 0, 0, 0, 608, 0, 472},
                                           LimitCase{16, 16, 8, 8, 8, 632, 8, 472},
                                           LimitCase{1, 1, 0, 0, 0, 639, 0, 479}));

TEST_F(MouseTest, SlowAndFastHostMotionEndAtTheSamePlace) {
  Build();
  for (int x = 320; x <= 420; ++x) Act("move " + std::to_string(x) + " 240");
  EXPECT_EQ(mouse->X, 420);
  {
    // The program has interrupts off while the host pointer races on.
    platform::InterruptsDisabled off;
    // The steps of 3 from 420 end at 21, since 18 is below the limit. That last position is the
    // one the mouse must reach, with y 240 - 5 = 235.
    for (int x = 420; x >= 20; x -= 3) platform::HostMouseMove(x, 240 - x / 4);
    // The handler cannot run inside this block, so the mouse still has its old position.
    EXPECT_EQ(mouse->X, 420);
  }
  platform::InterruptWindow();
  EXPECT_EQ(mouse->X, 21);
  EXPECT_EQ(mouse->Y, 240 - 21 / 4);
  EXPECT_EQ(ScreenPixel(21, 240 - 21 / 4), kPointerColour);
}

TEST_F(MouseTest, AMouseInterruptAtShowMouseLeavesNoGhostPointer) {
  Build();
  pointer->HideMouse();
  // The host mouse moves and its interrupt is due at the next window, which
  // ShowMouse's own taking away of interrupts opens.
  platform::HostMouseMove(200, 200);
  pointer->ShowMouse();
  EXPECT_EQ(ScreenPixel(200, 200), kPointerColour);
  pointer->HideMouse();
  size_t left = 0;
  // The whole screen is searched, since a leftover could lie at the old place as well as the new
  // one.
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) left += ScreenPixel(x, y) == kPointerColour;
  }
  EXPECT_EQ(left, 0u) << "pixels of the pointer stayed behind";
}

TEST_F(MouseTest, ButtonCountsOtherThanTwoOrThreeStillServeTwoButtons) {
  // A driver that answers the reset with 5 buttons.
  platform::RegisterIntService(0x33, [](platform::Registers& r, void*) {
    if (r.ax == 0) {
      r.ax = 0xFFFF;
      r.bx = 5;
    }
  });
  Build();
  EXPECT_EQ(mouse->Buttons, 0xFF);
  // Eight bits are set but only the lowest two count, giving two presses and a state of 3.
  mouse->HandleDriverEvent(0xFF, 0, 0);  // every bit of the state byte down
  EXPECT_EQ(Kinds(), (std::vector<int>{1, 1}));
  EXPECT_EQ(mouse->ButtonState, 3);
}

TEST_F(MouseTest, WithoutADriverNothingIsInstalled) {
  machine.Restart([] {
    platform::MachineSettings s = Settings();
    s.mouse_driver = false;
    return s;
  }());
  // Build cannot be used here: it asserts that no graphics error is pending, and this test expects
  // one.
  screen = std::make_unique<gfx::Screen>(2);
  picture = std::make_unique<gfx::LinearImage>();
  uint8_t error = 0;
  picture->Width = picture->Height = 4;
  picture->Allocate(4, 4, error);
  spans = gfx::BuildSpanList(*picture, 0, 0, 4, 4, 0);
  pointer = std::make_unique<gfx::PointerScreen>(*screen, *picture, *spans);
  mouse = std::make_unique<gfx::Mouse>(*pointer, 0, 0);
  EXPECT_EQ(mouse->Buttons, 0);
  // Taking the error also clears it, so it does not reach the next test.
  EXPECT_EQ(gfx::TakeGraphError(), 7);
}

TEST_F(MouseTest, DoneGivesTheDriverItsOldHandlerBack) {
  Build();
  mouse.reset();
  platform::Registers regs;
  // The exchange returns the previous event mask in CX and the handler's address in ES:DX.
  regs.ax = 0x14;  // exchange: what is installed now?
  platform::CallInt(0x33, regs);
  EXPECT_EQ(regs.cx, 0);  // the reset left no handler, and Done put that back
  EXPECT_EQ(regs.es, 0);
  EXPECT_EQ(regs.dx, 0);
}

TEST_F(MouseTest, TheHandlerKeepsOffTheMainHeapAndTheScreensBanks) {
  // With one window the foreground and the interrupt handler share the same bank, so the handler
  // has to put back whatever it changes.
  machine.Restart(Settings(/*two_windows=*/false));
  Build();
  ASSERT_FALSE(screen->TwoWindows);
  // The foreground has drawn at the bottom of the screen: bank 4 is mapped.
  screen->PutPixel(0, 479, 1);
  const uint16_t bank = screen->Bank[0];
  ASSERT_EQ(bank, 4);
  // Every byte of the main heap is taken.
  std::vector<std::pair<void*, uint16_t>> taken;
  // Asks for the same size until it fails, then halves it, down to 8 bytes. The sizes are kept
  // because FreeMem needs them again.
  for (uint16_t size = 65520; size >= 8;) {
    void* block = nullptr;
    mem::ObjectMemory().GetMem(block, size);
    if (block != nullptr) {
      taken.emplace_back(block, size);
    } else {
      size /= 2;
    }
  }
  const uint32_t avail = mem::ObjectMemory().MemAvail();
  Act("move 30 40");
  EXPECT_EQ(ScreenPixel(30, 40), kPointerColour) << "the pointer moved without main-heap memory";
  EXPECT_NE(ScreenPixel(320, 240), kPointerColour);
  EXPECT_EQ(mem::ObjectMemory().MemAvail(), avail);
  // The old pointer place is in bank 2 and the new one in bank 0, so the handler had to leave bank
  // 4 and return to it.
  EXPECT_EQ(screen->Bank[0], bank);
  EXPECT_FALSE(gfx::GraphErrorPending());
  for (auto& [block, size] : taken) mem::ObjectMemory().FreeMem(block, size);
}

}  // namespace
