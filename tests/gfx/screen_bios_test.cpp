// Init's failure paths against a stand-in video BIOS whose functions can be
// made to fail one by one. It replaces the card's INT 10h service until the
// next machine start.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/graph_error.h"
#include "gfx/screen.h"
#include "platform/int_services.h"
#include "platform/registers.h"
#include "tests/gfx/screen_machine.h"

namespace {

struct FakeBios {
  bool fail_info = false;       // 4F00h
  bool fail_current = false;    // 4F03h
  bool fail_mode_info = false;  // 4F01h
  bool fail_set = false;        // 4F02h
  uint16_t version = 0x0200;
  uint16_t memory_64k = 16;
  uint8_t current_mode = 0x03;
  std::vector<std::string> calls;

  void Install() {
    platform::RegisterIntService(0x10, [this](platform::Registers& regs, void* buffer) {
      Serve(regs, static_cast<uint8_t*>(buffer));
    });
  }

  void Serve(platform::Registers& regs, uint8_t* block) {
    constexpr uint16_t kOk = 0x004F, kFailed = 0x014F;
    char name[16];
    std::snprintf(name, sizeof name, "%04X", regs.ax);
    calls.push_back(name);
    switch (regs.ax) {
      case 0x4F00:
        if (fail_info) {
          regs.ax = kFailed;
          return;
        }
        std::memset(block, 0, 256);
        std::memcpy(block, "VESA", 4);
        block[4] = version & 0xFF;
        block[5] = version >> 8;
        block[18] = memory_64k & 0xFF;
        block[19] = memory_64k >> 8;
        regs.ax = kOk;
        return;
      case 0x4F01:
        if (fail_mode_info) {
          std::memset(block, 0xFF, 256);  // what a failed call may leave
          regs.ax = kFailed;
          return;
        }
        std::memset(block, 0, 256);
        block[0] = 0x1B;
        block[2] = 0x07;  // window A reads and writes
        block[4] = 64;    // granularity KB
        block[6] = 64;    // window size KB
        block[9] = 0xA0;  // A000h
        block[16] = 640 & 0xFF;
        block[17] = 640 >> 8;
        regs.ax = kOk;
        return;
      case 0x4F02:
        regs.ax = fail_set ? kFailed : kOk;
        return;
      case 0x4F03:
        regs.ax = fail_current ? kFailed : kOk;
        regs.bx = current_mode;
        return;
      default:
        if (regs.ah() == 0x00) calls.back() = "set " + std::to_string(regs.al());
        return;
    }
  }
};

struct FailureCase {
  const char* name;
  bool FakeBios::*fail;
  uint8_t code;
  bool mode_restored;  // Done sets the saved mode back
};

TEST(ScreenBios, EachFailingCallGivesItsCode) {
  const FailureCase cases[] = {
      {"4F00h", &FakeBios::fail_info, 1, false},
      {"4F03h", &FakeBios::fail_current, 1, false},
      {"4F01h", &FakeBios::fail_mode_info, 2, true},
      {"4F02h", &FakeBios::fail_set, 255, true},
  };
  for (const FailureCase& c : cases) {
    gfx_test::StartMachine({});
    FakeBios bios;
    bios.*c.fail = true;
    bios.Install();
    {
      gfx::Screen screen(2);
      EXPECT_EQ(gfx::TakeGraphError(), c.code) << c.name;
    }
    const bool restored = !bios.calls.empty() && bios.calls.back() == "set 3";
    EXPECT_EQ(restored, c.mode_restored) << c.name;
  }
}

TEST(ScreenBios, CallOrderOfASuccessfulInit) {
  gfx_test::StartMachine({});
  FakeBios bios;
  bios.Install();
  {
    gfx::Screen screen(2);
    EXPECT_EQ(gfx::TakeGraphError(), 0);
    EXPECT_EQ(screen.VideoMemory, 1024);
    EXPECT_EQ(screen.ModeSet, 0x1Fu);  // 1280 x 1024 is skipped for its size
    bios.calls.push_back("done");
  }
  // Adapter, current mode, ProbeModes' four queries (13h is built in and
  // 1280 x 1024 does not fit), the mode's own query, set mode; Done sets
  // mode 3 again.
  EXPECT_EQ(bios.calls, (std::vector<std::string>{"4F00", "4F03", "4F01", "4F01", "4F01", "4F01",
                                                  "4F01", "4F02", "done", "set 3"}));
}

// Before VESA 1.2 the memory word is not read: 4 MB are assumed.
TEST(ScreenBios, OldBiosAssumesFourMegabytes) {
  gfx_test::StartMachine({});
  FakeBios bios;
  bios.version = 0x0101;
  bios.memory_64k = 0;
  bios.Install();
  gfx::Screen screen(2);
  EXPECT_EQ(screen.VesaVersion, 11);
  EXPECT_EQ(screen.VideoMemory, 4096);
  EXPECT_EQ(screen.PageCount, 1);
  EXPECT_EQ(screen.ModeSet, 0x3Fu);
}

}  // namespace
