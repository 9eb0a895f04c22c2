// A fresh machine core per test, in the virtual clock, and small helpers
// for driving the PIC and the timer through their ports.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/cpu.h"
#include "platform/machine.h"
#include "platform/machine_parts.h"
#include "platform/ports.h"
#include "platform/settings.h"

namespace core_test {

inline platform::MachineSettings VirtualSettings() {
  platform::MachineSettings settings;
  settings.headless = true;
  settings.clock = platform::ClockMode::Virtual;
  return settings;
}

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(VirtualSettings()); }
  void TearDown() override { platform::StopCore(); }

  static void Fresh(const platform::MachineSettings& settings) {
    platform::ConfigureMachine(settings);
    platform::ResetCore();
  }

  static void UnmaskIrq(uint8_t line) {
    if (line < 8) {
      platform::Out8(0x21, platform::In8(0x21) & ~(1u << line));
    } else {
      platform::Out8(0xA1, platform::In8(0xA1) & ~(1u << (line - 8)));
      platform::Out8(0x21, platform::In8(0x21) & ~0x04u);
    }
  }

  // Channel 0, low then high byte, in `mode`; the count at once.
  static void ProgramChannel0(uint16_t divisor, uint8_t mode = 3) {
    platform::Out8(0x43, static_cast<uint8_t>(0x30 | (mode << 1)));
    platform::Out8(0x40, divisor & 0xFF);
    platform::Out8(0x40, divisor >> 8);
  }

  static uint8_t ReadIsr(bool slave = false) {
    const uint16_t port = slave ? 0xA0 : 0x20;
    platform::Out8(port, 0x0B);
    const uint8_t isr = platform::In8(port);
    platform::Out8(port, 0x0A);
    return isr;
  }
};

}  // namespace core_test
