// Internal to platform/: the pieces StartCore/StopCore put together, in the
// order machine.cpp calls them.
#pragma once
#include <cstdint>

namespace platform {

struct MachineSettings;

void ResetAddressSpace();  // zeroed memory, interrupt table, BIOS data area
void ResetFarRoutines();
void ResetPorts();  // every claim dropped
void ResetCpu();    // interrupts enabled, every vector cleared
void StartPic();    // the PIC pair as the BIOS leaves it, on 20h/21h, A0h/A1h
void StartPit();    // timer at divisor 65536, port 61h
void StopPit();
void StartDmaController();  // both 8237s masked, page registers 0
void StartSoundBlaster();   // the card of the VZ_SB_* settings, if any
void StopSoundBlaster();
void MoveSoundBlaster(uint8_t irq, uint8_t dma);  // the idle card onto other lines
void StartBiosTimer();                            // INT 08h and the default IRQ handlers
void StartIntServices();  // drops every service, installs INT 21h sub-dispatch
void StartDosMemory(const MachineSettings& settings);
void StopDosMemory();

// The CPU side of a window: delivers every interrupt the PIC lets through
// while the interrupt flag is set. Machine time does not move here.
void DeliverInterrupts();
// An unmasked request is waiting that cannot be delivered now (interrupts
// disabled, a higher-priority handler in service, or nesting at its limit).
bool InterruptRequestWaiting();

}  // namespace platform
