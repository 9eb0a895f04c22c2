/*
 * Keeps a palette table and the VGA DAC in step by changing the table and sending the same entries
 * to the ports. Block changes and fades go through WriteDacRange, single colours through
 * WriteDacEntry, and both poll the retrace bit before sending colour bytes. ReadDac goes the other
 * way, from the DAC into the table.
 */
#include "gfx/dac_palette.h"

#include <array>
#include <cstring>

#include "platform/ports.h"

namespace gfx {

namespace {

constexpr uint16_t DacReadIndexPort = 0x3C7;
constexpr uint16_t DacWriteIndexPort = 0x3C8;
constexpr uint16_t DacDataPort = 0x3C9;
constexpr uint16_t InputStatusPort = 0x3DA;
constexpr uint8_t RetraceBit = 0x08;

// Hardware waits are bounded: a card that never shows the retrace bit costs
// this many reads per wait, then the write goes ahead untimed.
constexpr uint32_t MaxRetracePolls = 1u << 22;

bool InRetrace() { return (platform::In8(InputStatusPort) & RetraceBit) != 0; }

void WaitWhileRetrace() {
  for (uint32_t i = 0; i < MaxRetracePolls && InRetrace(); ++i) {
  }
}

// Returns at once if a retrace is already under way, so catching the start of one needs
// WaitWhileRetrace first.
void WaitForRetrace() {
  for (uint32_t i = 0; i < MaxRetracePolls && !InRetrace(); ++i) {
  }
}

}  // namespace

void DacPalette::SetColor(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  Palette::SetColor(index, r, g, b);
  WriteDacEntry(index, r, g, b);
}

void DacPalette::ClearRange(uint8_t start, uint8_t end) {
  const int count = BlockEntries(start, start, end);
  // Without a table nothing is sent either, because the zeros for the DAC are read from the table
  // just cleared.
  if (Table == nullptr || count == 0) return;
  std::memset(Table + EntryOffset(start), 0, EntryOffset(count));
  WriteDacRange(start, start, end, Table);
}

void DacPalette::SetRange(uint8_t first, uint8_t start, uint8_t end, const uint8_t* source) {
  const int count = BlockEntries(first, start, end);
  if (count == 0) return;
  // A missing table skips only this copy; the DAC still receives the colours from source.
  if (Table != nullptr)
    std::memmove(Table + EntryOffset(first), source + EntryOffset(start), EntryOffset(count));
  WriteDacRange(first, start, end, source);
}

void DacPalette::FadeRange(uint8_t first, uint8_t start, uint8_t end, const uint8_t* target,
                           uint16_t steps) {
  // With no table there are no starting colours to blend from, so the target is set in one go.
  if (steps <= 1 || Table == nullptr) {
    SetRange(first, start, end, target);
    return;
  }
  if (end < start) return;
  const int n = end - start;
  std::array<uint8_t, PaletteTableBytes> work{};
  for (int k = 1; k <= steps; ++k) {
    for (int j = 0; j <= n; ++j) {
      // The cast wraps the index to stay within 256 entries: first = 250 and j = 10 read entry 4.
      const uint8_t* from = Table + EntryOffset(static_cast<uint8_t>(first + j));
      const uint8_t* to = target + EntryOffset(start + j);
      for (int c = 0; c < 3; ++c) {
        // Each step blends from the unchanged table, so rounding does not build up: 10 to 20 in 4
        // steps gives 12, 15, 17, 20. At k = steps the result is exactly the target.
        work[EntryOffset(j) + c] = static_cast<uint8_t>(from[c] + (to[c] - from[c]) * k / steps);
      }
    }
    WriteDacRange(first, 0, static_cast<uint8_t>(n), work.data());
  }
  const int count = BlockEntries(first, start, end);
  std::memmove(Table + EntryOffset(first), target + EntryOffset(start), EntryOffset(count));
}

void DacPalette::WriteDacEntry(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  WaitForRetrace();
  platform::Out8(DacWriteIndexPort, index);
  platform::Out8(DacDataPort, r);
  platform::Out8(DacDataPort, g);
  platform::Out8(DacDataPort, b);
}

// The index goes out first; the burst waits for a whole retrace to begin, so
// it never starts in the tail of one already under way.
void DacPalette::WriteDacRange(uint8_t first, uint8_t start, uint8_t end, const uint8_t* table) {
  if (end < start) return;
  platform::Out8(DacWriteIndexPort, first);
  WaitWhileRetrace();
  WaitForRetrace();
  // end + 1 is computed as int, so end = 255 gives 256 instead of wrapping to 0.
  for (std::size_t i = EntryOffset(start); i < EntryOffset(end + 1); ++i)
    platform::Out8(DacDataPort, table[i]);
}

void DacPalette::ReadDac() {
  // One index is enough, as the DAC moves to the next entry after every three data reads.
  platform::Out8(DacReadIndexPort, 0);
  for (int i = 0; i < PaletteTableBytes; ++i) {
    const uint8_t value = platform::In8(DacDataPort);
    if (Table != nullptr) Table[i] = value;
  }
}

}  // namespace gfx
