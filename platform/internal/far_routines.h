// Internal to platform/: addresses in the ROM area for code that lives in
// C++. Interrupt handlers get one so that DOS 35h can return a far pointer
// for a vector and 25h can take one back; far routines get one for CallFar.
#pragma once
#include "platform/address_space.h"
#include "platform/cpu.h"

namespace platform {

// The same handler always gets the same address; nullptr is 0000:0000.
FarPointer AddressOfHandler(InterruptHandler handler);
// The handler at `address`, or nullptr when no handler has that address.
InterruptHandler HandlerAt(FarPointer address);

// Vectors in the DOS 25h/35h form. An address that is none of our handlers
// is kept as given and delivers as a bare iret.
FarPointer GetIntVecAddress(uint8_t vector);
void SetIntVecAddress(uint8_t vector, FarPointer address);

}  // namespace platform
