#include "platform/internal/far_routines.h"

#include <cstddef>
#include <vector>

#include "platform/internal/core_parts.h"

namespace platform {
namespace {

// Entry points lie in the BIOS ROM segment, 16 bytes apart, from F000:1000;
// up to 3840 of them fit. Handlers and routines share the numbering, so an
// address names exactly one of them.
constexpr uint16_t RomSegment = 0xF000;
constexpr uint16_t FirstOffset = 0x1000;
constexpr uint16_t EntrySpacing = 16;
constexpr size_t MaxEntries = (0x10000 - FirstOffset) / EntrySpacing;

struct RomEntry {
  InterruptHandler handler = nullptr;
  FarRoutine routine = nullptr;
};

std::vector<RomEntry> entries;

FarPointer EntryAddress(size_t index) {
  return {RomSegment, static_cast<uint16_t>(FirstOffset + index * EntrySpacing)};
}

// Index of the entry at `address`, or -1. Any segment:offset naming the same
// linear address is accepted.
long EntryIndex(FarPointer address) {
  const uint32_t base = FarPointer{RomSegment, FirstOffset}.Linear();
  const uint32_t linear = address.Linear();
  if (linear < base || (linear - base) % EntrySpacing != 0) return -1;
  const size_t index = (linear - base) / EntrySpacing;
  return index < entries.size() ? static_cast<long>(index) : -1;
}

FarPointer AddEntry(const RomEntry& entry) {
  if (entries.size() >= MaxEntries) return {};  // ROM area full: 0000:0000
  entries.push_back(entry);
  return EntryAddress(entries.size() - 1);
}

}  // namespace

void ResetFarRoutines() { entries.clear(); }

FarPointer AddressOfHandler(InterruptHandler handler) {
  if (!handler) return {};
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].handler == handler) return EntryAddress(i);
  }
  return AddEntry({handler, nullptr});
}

InterruptHandler HandlerAt(FarPointer address) {
  const long index = EntryIndex(address);
  return index < 0 ? nullptr : entries[index].handler;
}

FarPointer RegisterFarRoutine(FarRoutine routine) {
  if (!routine) return {};
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].routine == routine) return EntryAddress(i);
  }
  return AddEntry({nullptr, routine});
}

void CallFar(FarPointer entry, Registers& regs) {
  const long index = EntryIndex(entry);
  if (index >= 0 && entries[index].routine) entries[index].routine(regs);
  InterruptWindow();
}

}  // namespace platform
