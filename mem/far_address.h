// Internal to mem/: how a pointer is shown as segment:offset.
#pragma once
#include <string>

#include "platform/address_space.h"

namespace mem {

// A pointer into the emulated address space has its real-mode address. Host
// memory outside it has none; it is shown by its position in the region of
// a known heap that holds it (segment = position / 16, offset = position mod
// 16), and failing that by the low 20 bits of its host address, so the same
// block always prints the same.
platform::FarPointer FarAddressOf(const void* p);
// "9A3C:0010": four capital hex digits each.
std::string FormatFarAddress(const void* p);

}  // namespace mem
