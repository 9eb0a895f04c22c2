// A fresh machine core per test, in the virtual clock, and small helpers
// for driving the PIC and the timer through their ports.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cpu.h"
#include "platform/internal/machine_parts.h"
#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/settings.h"
#include "tests/support/headless_machine.h"

namespace core_test {

// Clears every VZ_* variable for the test's lifetime and puts the caller's
// environment back afterwards, so a developer's own settings cannot change
// what a test sees.
class CleanEnvironment {
 public:
  CleanEnvironment() : saved_(Current()) {
    for (const std::string& entry : saved_) unsetenv(Name(entry).c_str());
  }
  ~CleanEnvironment() {
    for (const std::string& entry : Current()) unsetenv(Name(entry).c_str());
    for (const std::string& entry : saved_) {
      setenv(Name(entry).c_str(), entry.substr(entry.find('=') + 1).c_str(), 1);
    }
  }
  CleanEnvironment(const CleanEnvironment&) = delete;
  CleanEnvironment& operator=(const CleanEnvironment&) = delete;

 private:
  static std::vector<std::string> Current() {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
      if (std::string_view(*e).starts_with("VZ_")) entries.emplace_back(*e);
    }
    return entries;
  }
  static std::string Name(const std::string& entry) { return entry.substr(0, entry.find('=')); }

  std::vector<std::string> saved_;
};

inline platform::MachineSettings VirtualSettings() { return fixtures::HeadlessSettings(); }

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(VirtualSettings()); }
  void TearDown() override { platform::StopCore(); }

  static void Fresh(const platform::MachineSettings& settings) {
    fixtures::StartHeadless(settings, fixtures::MachineParts::CoreOnly);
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
