// The real-mode address space, the BIOS data area and its keyboard buffer.
#include "platform/address_space.h"

#include <bit>
#include <cstring>

#include "platform/internal/core_parts.h"
#include "platform/internal/host_hooks.h"
#include "platform/zero_pages.h"

namespace platform {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the emulated memory is little-endian and read in place");

// Segment FFFFh reaches 64 KiB - 16 bytes past 1 MiB (the 286's A20 line is
// open), so every segment:offset has a byte behind it.
constexpr uint32_t ReachableBytes = AddressSpaceBytes + 0xFFF0;

alignas(16) uint8_t memory[ReachableBytes];
VideoWindowMapper video_mapper = nullptr;

constexpr uint32_t VideoWindowsStart = 0xA0000;
constexpr uint32_t VideoWindowsEnd = 0xB8000;  // B800h text memory is plain RAM

// BIOS data area, offsets from 0040:0000.
constexpr uint32_t BiosData = 0x400;
constexpr uint16_t KeyHead = 0x1A;
constexpr uint16_t KeyTail = 0x1C;
constexpr uint16_t KeyBufferFirst = 0x1E;
constexpr uint16_t KeyBufferEnd = 0x3E;  // one past the last word
constexpr uint16_t TickCount = 0x6C;
constexpr uint16_t KeyBufferStartField = 0x80;  // AT BIOS: the ring's bounds
constexpr uint16_t KeyBufferEndField = 0x82;

uint16_t& BiosWord(uint16_t offset) {
  return *reinterpret_cast<uint16_t*>(memory + BiosData + offset);
}

uint16_t NextKeySlot(uint16_t slot) {
  slot = static_cast<uint16_t>(slot + 2);
  return slot >= KeyBufferEnd ? KeyBufferFirst : slot;
}

bool ValidKeySlot(uint16_t slot) {
  return slot >= KeyBufferFirst && slot < KeyBufferEnd && (slot & 1) == 0;
}

}  // namespace

void ResetAddressSpace() {
  ZeroPages(memory, sizeof memory);  // most of it is never used by a run
  video_mapper = nullptr;
  BiosWord(KeyHead) = KeyBufferFirst;
  BiosWord(KeyTail) = KeyBufferFirst;
  BiosWord(KeyBufferStartField) = KeyBufferFirst;
  BiosWord(KeyBufferEndField) = KeyBufferEnd;
}

void SetVideoWindowMapper(VideoWindowMapper mapper) { video_mapper = mapper; }

uint8_t* RealPointer(uint16_t segment, uint16_t offset) {
  const uint32_t linear = FarPointer{segment, offset}.Linear();
  if (video_mapper && linear >= VideoWindowsStart && linear < VideoWindowsEnd) {
    return video_mapper(segment, offset);
  }
  return memory + linear;
}

bool ToFarPointer(const void* host, FarPointer& out) {
  const auto* byte = static_cast<const uint8_t*>(host);
  if (byte < memory || byte >= memory + AddressSpaceBytes) return false;
  const auto linear = static_cast<uint32_t>(byte - memory);
  out = {static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 0xF)};
  return true;
}

uint32_t BiosTickCount() {
  uint32_t ticks;
  std::memcpy(&ticks, memory + BiosData + TickCount, sizeof ticks);
  return ticks;
}

uint16_t& KeyboardBufferHead() { return BiosWord(KeyHead); }
uint16_t& KeyboardBufferTail() { return BiosWord(KeyTail); }

// Head or tail outside the ring (the program wrote nonsense into the BIOS
// data area) count as an empty buffer and are reset, instead of letting a
// push or pop write outside the ring.
bool BiosKeyboardPush(uint16_t key_word) {
  uint16_t& head = BiosWord(KeyHead);
  uint16_t& tail = BiosWord(KeyTail);
  if (!ValidKeySlot(head) || !ValidKeySlot(tail)) head = tail = KeyBufferFirst;
  const uint16_t next = NextKeySlot(tail);
  if (next == head) return false;
  BiosWord(tail) = key_word;
  tail = next;
  return true;
}

bool BiosKeyboardPeek(uint16_t& key_word) {
  uint16_t& head = BiosWord(KeyHead);
  uint16_t& tail = BiosWord(KeyTail);
  if (!ValidKeySlot(head) || !ValidKeySlot(tail)) head = tail = KeyBufferFirst;
  if (head == tail) return false;
  key_word = BiosWord(head);
  return true;
}

bool BiosKeyboardPop(uint16_t& key_word) {
  if (!BiosKeyboardPeek(key_word)) return false;
  uint16_t& head = BiosWord(KeyHead);
  head = NextKeySlot(head);
  return true;
}

}  // namespace platform
