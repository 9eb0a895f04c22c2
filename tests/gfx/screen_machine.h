// A fresh headless machine per Screen test, with the video card laid out as
// the case needs, and a window function that counts bank switches.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/graph_error.h"
#include "gfx/screen.h"
#include "platform/address_space.h"
#include "platform/cpu.h"
#include "platform/devices/video_card.h"
#include "platform/machine.h"
#include "platform/registers.h"
#include "platform/settings.h"
#include "tests/support/headless_machine.h"

namespace gfx_test {

struct VideoLayout {
  uint32_t video_kb = 1024;
  uint8_t window_a = 0x07;
  uint8_t window_b = 0x00;
  uint16_t granularity_kb = 64;
  uint16_t size_kb = 64;
  bool vesa = true;
  uint16_t vesa_version = 0x0200;
};

inline void StartMachine(const VideoLayout& layout) {
  platform::MachineSettings settings = fixtures::HeadlessSettings();
  settings.video_memory_kb = layout.video_kb;
  settings.window_a_attributes = layout.window_a;
  settings.window_b_attributes = layout.window_b;
  settings.window_granularity_kb = layout.granularity_kb;
  settings.window_size_kb = layout.size_kb;
  settings.vesa_bios = layout.vesa;
  settings.vesa_version = layout.vesa_version;
  fixtures::StartHeadless(settings);
}

inline uint8_t* VideoMemoryBytes() { return platform::ActiveVideoCard()->Memory().Data(); }
inline uint16_t CardMode() { return platform::ActiveVideoCard()->Mode().number; }

// Stands between the Screen and the card's window function, recording each
// call (window, bank) and whether interrupts were disabled during it.
struct BankSwitch {
  uint8_t window;
  uint16_t bank;
  bool interrupts_enabled;
  bool operator==(const BankSwitch& o) const = default;
};

class BankSwitchRecorder {
 public:
  explicit BankSwitchRecorder(gfx::Screen& screen) : original_(screen.WindowFunction) {
    active_ = this;
    screen.WindowFunction = platform::RegisterFarRoutine(&BankSwitchRecorder::Forward);
  }
  ~BankSwitchRecorder() { active_ = nullptr; }

  std::vector<BankSwitch> calls;

 private:
  static void Forward(platform::Registers& regs) {
    if (active_ == nullptr) return;
    active_->calls.push_back({regs.bl(), regs.dx, platform::InterruptsEnabled()});
    platform::CallFar(active_->original_, regs);
  }

  platform::FarPointer original_;
  static inline BankSwitchRecorder* active_ = nullptr;
};

}  // namespace gfx_test
