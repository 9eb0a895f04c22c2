// A machine core with a Sound Blaster of a chosen DSP version, and the
// polled port accesses a program makes to reach its DSP.
#pragma once
#include <vector>

#include "platform/address_space.h"
#include "platform/devices/sound_blaster.h"
#include "tests/platform/core_machine.h"

namespace core_test {

class SbTest : public CoreTest {
 protected:
  static constexpr uint16_t Base = 0x220;

  void SetUp() override {
    CoreTest::SetUp();
    platform::SetSoundBlasterListener(
        [this](const platform::SbDacLevel& level) { levels_.push_back(level); });
  }
  void TearDown() override {
    platform::SetSoundBlasterListener(nullptr);
    CoreTest::TearDown();
  }

  static void Card(uint16_t version, uint16_t base = Base, uint8_t irq = 7, uint8_t dma = 1) {
    platform::MachineSettings settings = VirtualSettings();
    settings.sb_dsp_version = version;
    settings.sb_base = base;
    settings.sb_irq = irq;
    settings.sb_dma = dma;
    Fresh(settings);
  }

  // Polls of base + Eh / base + Ah until AAh, as a reset routine makes them;
  // the number of polls used, or 0 when AAh never came within `polls`.
  static int Reset(uint16_t base = Base, int polls = 100) {
    platform::Out8(base + 6, 1);
    platform::Out8(base + 6, 0);
    for (int i = 1; i <= polls; ++i) {
      platform::In8(base + 0x0E);
      if (platform::In8(base + 0x0A) == 0xAA) return i;
    }
    return 0;
  }

  // The write of a program: wait for bit 7 of the write status to clear.
  static bool Write(uint8_t value, uint16_t base = Base) {
    bool ready = false;
    for (int i = 0; i < 5000 && !ready; ++i) ready = !(platform::In8(base + 0x0C) & 0x80);
    platform::Out8(base + 0x0C, value);
    return ready;
  }

  static uint8_t Read(uint16_t base = Base) {
    for (int i = 0; i < 5000; ++i) {
      if (platform::In8(base + 0x0E) & 0x80) break;
    }
    return platform::In8(base + 0x0A);
  }

  static void WriteMixer(uint8_t reg, uint8_t value) {
    platform::Out8(Base + 4, reg);
    platform::Out8(Base + 5, value);
  }
  static uint8_t ReadMixer(uint8_t reg) {
    platform::Out8(Base + 4, reg);
    return platform::In8(Base + 5);
  }

  // Channel 1 (or `channel` 0..3) reading `bytes` bytes from physical
  // `address` in mode `mode`.
  static void ProgramChannel(uint32_t address, uint32_t bytes, uint8_t mode = 0x58,
                             uint8_t channel = 1) {
    static constexpr uint8_t Page[4] = {0x87, 0x83, 0x81, 0x82};
    platform::Out8(0x0A, channel + 4);
    platform::Out8(0x0C, 0);
    platform::Out8(0x0B, mode + channel);
    platform::Out8(channel * 2, address & 0xFF);
    platform::Out8(channel * 2, (address >> 8) & 0xFF);
    platform::Out8(Page[channel], static_cast<uint8_t>(address >> 16));
    platform::Out8(channel * 2 + 1, (bytes - 1) & 0xFF);
    platform::Out8(channel * 2 + 1, ((bytes - 1) >> 8) & 0xFF);
    platform::Out8(0x0A, channel);
  }

  static uint8_t* Memory(uint32_t physical) {
    return platform::RealPointer(static_cast<uint16_t>(physical >> 4), physical & 0x0F);
  }

  std::vector<platform::SbDacLevel> levels_;
};

}  // namespace core_test
