// A fresh headless machine in the virtual clock per test, and the INT 10h
// calls the toolkit makes.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/byte_order.h"
#include "platform/registers.h"
#include "platform/settings.h"
#include "tests/support/headless_machine.h"

namespace video_test {

using fixtures::HeadlessSettings;

class VideoMachine : public ::testing::Test {
 protected:
  void SetUp() override { Start(HeadlessSettings()); }
  void TearDown() override { machine_.reset(); }

  // Restarts the machine with other settings.
  void Start(const platform::MachineSettings& settings) {
    machine_.reset();
    machine_.emplace(settings);
  }

  static platform::Registers Int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
                                   void* buffer = nullptr) {
    platform::Registers regs;
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
    platform::CallInt(0x10, regs, buffer);
    return regs;
  }

  static uint16_t Word(const uint8_t* block, size_t at) {
    return platform::ReadLe16(block + at);
  }

 private:
  std::optional<fixtures::HeadlessMachine> machine_;
};

}  // namespace video_test
