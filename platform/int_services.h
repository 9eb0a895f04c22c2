// Software-interrupt services behind CallInt: the BIOS, DOS and driver
// functions the machine offers, installed by their owners (and by tests that
// stand in for one).
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// Software-interrupt services behind CallInt, installed by their owners.
struct Registers;
using IntService = std::function<void(Registers& regs, void* buffer)>;
// Services live from their owner's Start* call to StopMachine: StartCore
// drops them all. A vector without a service returns with carry set and AX
// unchanged.
void RegisterIntService(uint8_t vector, IntService service);

// INT 21h is a sub-dispatch by AH, so several owners each install their
// functions (the core: 25h, 35h, 48h, 49h, 4Ah, 58h, 2Ah, 2Ch, 4Ch). An AH
// without a handler returns carry set and AX = 0001h (invalid function).
void RegisterDosFunction(uint8_t ah, IntService service);

}  // namespace platform
