// The 8259A interrupt controller pair: master on 20h/21h (IRQ0-7), slave on
// A0h/A1h (IRQ8-15) cascaded into the master's line 2.
//
// Modelled: the initialisation words (vector base from ICW2, auto-EOI from
// ICW4), the mask register, non-specific and specific EOI, IRR/ISR reads,
// fully nested priority (0 highest; the slave's lines take line 2's place).
// Not modelled: priority rotation (rotating EOIs act as plain EOIs), special
// mask mode and poll mode.
#pragma once
#include <cstdint>

namespace platform {

// The request registers of the pair as one word: the master's IRR in bits
// 0..7, the slave's in bits 8..15. Inline because the timer raises a request
// at every output sample, and the delivery loop learns from this one load
// that nothing (not even a masked line) is requested.
namespace pic_detail {
extern uint16_t requests;
}

// An edge on line 0..15 (device side; RaiseIrq in cpu.h leads here). Line 2
// is the master's own line 2 as well as the cascade input: the AT's rewiring
// of the bus IRQ2 to IRQ9 is not modelled, so a card on "IRQ 2" reaches
// vector 0Ah, as the sound code expects.
inline void PicRequest(uint8_t line) {
  if (line < 16) pic_detail::requests |= static_cast<uint16_t>(1u << line);
}

// Some request is set on either controller, masked or not. False means
// PicAcknowledge has nothing to give.
inline bool PicAnyRequest() { return pic_detail::requests != 0; }

// The highest-priority request that may be delivered now: moves it from
// request to in-service and returns its vector; -1 when there is none.
int PicAcknowledge();

// Some unmasked request is set (whether or not priority lets it through).
bool PicUnmaskedRequest();

struct PicState {
  uint8_t irr;  // interrupt request register
  uint8_t isr;  // in-service register
  uint8_t imr;  // mask register
  uint8_t vector_base;
};
PicState PicRegisters(bool slave);

}  // namespace platform
