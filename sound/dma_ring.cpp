// DMA controller programming and the ring's place in memory.
#include "sound/dma_ring.h"

#include <cstring>

#include "platform/dos/memory.h"
#include "platform/ports.h"
#include "sound/output_device.h"
#include "sound/timer.h"

namespace sound {
namespace {

constexpr uint8_t PageRegister8[4] = {0x87, 0x83, 0x81, 0x82};
constexpr uint8_t PageRegister16[4] = {0, 0x8B, 0x89, 0x8A};  // channels 4..7

void Out16Bytes(uint16_t port, uint16_t value) {
  platform::Out8(port, static_cast<uint8_t>(value));
  platform::Out8(port, static_cast<uint8_t>(value >> 8));
}

}  // namespace

DmaRingState state::ring;

void ProgramDma(uint8_t channel, uint8_t mode, uint8_t page, uint16_t address, uint16_t count) {
  if (channel == 2 || channel == 4 || channel > 7) return;
  if (channel < 4) {
    platform::Out8(0x0A, static_cast<uint8_t>(channel + 4));
    platform::Out8(0x0C, 0);
    platform::Out8(0x0B, static_cast<uint8_t>(mode + channel));
    Out16Bytes(static_cast<uint16_t>(channel * 2), address);
    platform::Out8(PageRegister8[channel], page);
    Out16Bytes(static_cast<uint16_t>(channel * 2 + 1), count);
    platform::Out8(0x0A, channel);
    return;
  }
  // 16-bit channels address words: the page's bit 0 becomes the word
  // address's top bit. The count goes out unchanged.
  const uint8_t c = static_cast<uint8_t>(channel - 4);
  const uint16_t word_address = static_cast<uint16_t>((page & 1) * 0x8000 + address / 2);
  platform::Out8(0xD4, static_cast<uint8_t>(c + 4));
  platform::Out8(0xD8, 0);
  platform::Out8(0xD6, static_cast<uint8_t>(mode + c));
  Out16Bytes(static_cast<uint16_t>(0xC0 + 4 * c), word_address);
  platform::Out8(PageRegister16[c], static_cast<uint8_t>(page & 0xFE));
  Out16Bytes(static_cast<uint16_t>(0xC2 + 4 * c), count);
  platform::Out8(0xD4, c);
}

void ProgramDmaBuffer(uint8_t channel, uint8_t mode, platform::FarPointer buffer, uint16_t length) {
  uint32_t page = buffer.segment / 0x1000;
  const uint32_t address = uint32_t{buffer.offset} + (buffer.segment & 0x0FFF);
  if (address > 0xFFFF) ++page;  // the carry into the page
  ProgramDma(channel, mode, static_cast<uint8_t>(page), static_cast<uint16_t>(address),
             static_cast<uint16_t>(length - 1));
}

bool AllocateDmaRing() {
  Timer().TickCallback = NoTick;
  SetBufferSource(nullptr);
  if (Ring().Allocated) return true;
  // The ring comes from DOS's conventional memory, which the DMA controller
  // reaches (the program's heap lies outside the 1 MiB space here). Twice
  // the ring's size always holds a ring that crosses no 64 KB page: at most
  // one page boundary falls inside, and one side of it is long enough.
  constexpr uint32_t paragraphs = (2 * DmaRingBytes + 15) / 16;
  const uint8_t saved_link = platform::DosGetUmbLink();
  platform::DosSetUmbLink(0);
  uint32_t largest = 0;
  platform::DosBlock block;
  const bool ok = platform::DosAllocate(paragraphs, block, largest) == 0;
  platform::DosSetUmbLink(saved_link);
  if (!ok) return false;
  Ring().Block = block;
  uint32_t linear = uint32_t{block.segment} * 16;
  if ((linear & 0xFFFF) + DmaRingBytes > 0x10000) linear = (linear | 0xFFFF) + 1;
  Ring().DmaRing = {static_cast<uint16_t>((linear >> 16) * 0x1000),
                    static_cast<uint16_t>(linear & 0xFFFF)};
  Ring().DmaWritePointer = Ring().DmaRing;
  Ring().DmaRingEnd = uint32_t{Ring().DmaRing.offset} + DmaRingBytes;
  Ring().Allocated = true;
  return true;
}

bool DmaRingAllocated() { return Ring().Allocated; }

void ResetDmaRingContents() {
  Ring().DmaWritePointer = Ring().DmaRing;
  if (!Ring().Allocated) return;
  std::memset(platform::RealPointer(Ring().DmaRing), 0x80, DmaRingBytes);
}

}  // namespace sound
