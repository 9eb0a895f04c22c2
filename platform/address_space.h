// The 1 MiB real-mode address space, the BIOS data area and far pointers.
//
// System code holds far pointers as ordinary host pointers. Memory of the
// emulated space is one host array, so a pointer into it has a real-mode
// segment:offset; the video windows at A000h/B000h are mapped onto video
// memory through the bank currently selected (see video card).
#pragma once
#include <cstdint>

namespace platform {

constexpr uint32_t AddressSpaceBytes = 1u << 20;

struct FarPointer {
  uint16_t segment = 0;
  uint16_t offset = 0;
  constexpr uint32_t Linear() const { return (uint32_t{segment} << 4) + offset; }
};

// Host pointer to byte seg:off. Segments A000h..AFFFh and B000h..B7FFh
// resolve through the video card's window mapping; all else is plain RAM.
uint8_t* RealPointer(uint16_t segment, uint16_t offset);
inline uint8_t* RealPointer(FarPointer p) { return RealPointer(p.segment, p.offset); }

// Segment:offset of a host pointer into conventional/upper memory,
// normalised to offset < 16; false when it lies outside the emulated space.
bool ToFarPointer(const void* host, FarPointer& out);

// BIOS data area fields the system reads.
uint32_t BiosTickCount();        // 0040:006C, +1 at each IRQ0 of the default divisor
uint16_t& KeyboardBufferHead();  // 0040:001A
uint16_t& KeyboardBufferTail();  // 0040:001C

// The BIOS keyboard buffer: 16 words at 0040:001E..003D used as a ring, as
// the BIOS keeps it; head and tail are offsets relative to segment 0040h.
// It holds 15 keys (one slot stays free to tell full from empty). A key word
// is scan code << 8 | ascii.
bool BiosKeyboardPush(uint16_t key_word);   // false when full
bool BiosKeyboardPop(uint16_t& key_word);   // false when empty
bool BiosKeyboardPeek(uint16_t& key_word);  // as Pop, without taking it

// Far code pointers: entry points such as the VESA window-control routine are
// registered routines at addresses of the emulated space.
struct Registers;
using FarRoutine = void (*)(Registers&);
FarPointer RegisterFarRoutine(FarRoutine routine);
void CallFar(FarPointer entry, Registers& regs);  // unknown address: returns at once

}  // namespace platform
