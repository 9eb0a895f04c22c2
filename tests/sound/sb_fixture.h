// A machine with a Sound Blaster of chosen base, IRQ, DMA channel and DSP
// version, the outputs registered as at start-up and the DMA ring taken.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "mem/heap.h"
#include "platform/machine.h"
#include "platform/settings.h"
#include "sound/diagnostic_display.h"
#include "sound/dma_ring.h"
#include "sound/out_sb_dma.h"
#include "sound/sb_access.h"
#include "tests/sound/output_fixture.h"
#include "tests/support/test_machine.h"

namespace sound::testing {

struct Card {
  uint16_t version = 0x0302;
  uint16_t base = 0x220;  // 0: no card
  uint8_t irq = 7;
  uint8_t dma = 1;
};

class SbOutputTest : public OutputTest {
 protected:
  static void NoTick() {}

  void UseCard(const Card& card) {
    StopOutput();
    platform::MachineSettings settings = platform::Settings();
    settings.sb_dsp_version = card.version;
    settings.sb_base = card.base;
    settings.sb_irq = card.irq;
    settings.sb_dma = card.dma;
    fixtures::StartHeadless(settings);  // the heap OutputTest chose
    InitOutputs();
    Display().DiagnosticDisplay = false;
    ASSERT_TRUE(AllocateDmaRing());
    SetTickCallback(NoTick, 150);  // as the sequencer runs it
  }

  static std::vector<uint16_t> DspBytes(const platform::PortTrace& trace, uint16_t base = 0x220) {
    std::vector<uint16_t> out;
    for (const auto& a : trace.Writes()) {
      if (a.port == base + 0x0C) out.push_back(a.value);
    }
    return out;
  }

  static std::vector<MixFrame> Frames(size_t count, int16_t a = 4096, int16_t b = -4096) {
    return std::vector<MixFrame>(count, GroupFrame(a, b));
  }
};

}  // namespace sound::testing
