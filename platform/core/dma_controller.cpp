// The two 8237 DMA controllers and the page registers.
#include "platform/core/dma_controller.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/address_space.h"
#include "platform/internal/core_parts.h"
#include "platform/internal/dma_request.h"
#include "platform/ports.h"

namespace platform {
namespace {

// Mode register bits 2-3: the transfer type.
constexpr uint8_t TransferTypeMask = 0x0C;
constexpr uint8_t ReadTransfer = 0x08;  // memory to device
constexpr uint8_t AutoInitialise = 0x10;
constexpr uint8_t AddressDecrement = 0x20;

// The current pair moves with the transfers; the base pair keeps the programmed values for an
// auto-initialise reload. Counts hold the number of transfers minus one, so 0 still means one
// transfer.
struct Channel {
  uint8_t mode = 0;
  bool masked = true;
  uint16_t base_address = 0;
  uint16_t current_address = 0;
  uint16_t base_count = 0;
  uint16_t current_count = 0;
  DmaRequester* device = nullptr;
};

// One flip-flop serves the address and count registers of all four channels, so a half-finished
// 16-bit access on one channel shifts the byte order of the next access on another.
struct Controller {
  std::array<Channel, 4> channels;
  bool flip_flop = false;  // false: the next byte is the low byte
  uint8_t status = 0;      // bits 0-3: terminal count reached
  uint8_t command = 0;
};

std::array<Controller, 2> controllers;
std::array<uint8_t, 16> page_registers{};  // ports 80h-8Fh

// Page register port of each channel, minus 80h.
constexpr std::array<uint8_t, 8> PagePort = {0x7, 0x3, 0x1, 0x2, 0xF, 0xB, 0x9, 0xA};

// Channels 0-3 belong to the first controller and 4-7 to the second: channel 6 is
// controllers[1].channels[2]. The caller keeps the number below 8.
Channel& ChannelOf(uint8_t channel) { return controllers[channel >> 2].channels[channel & 3]; }

// Called before channel state is read or changed, so that the attached device can first do the
// transfers still owed under the old state.
void CatchUp(uint8_t channel) {
  if (DmaRequester* device = ChannelOf(channel).device) device->DmaCatchUp();
}

void CatchUpAll(int controller) {
  for (uint8_t c = 0; c < 4; ++c) CatchUp(static_cast<uint8_t>(controller * 4 + c));
}

// The device hears only of the change from masked to open. The new mask is stored before the call,
// because DmaReadBlock returns nothing while the channel is masked.
void SetMask(uint8_t channel, bool masked) {
  Channel& ch = ChannelOf(channel);
  const bool was_masked = ch.masked;
  ch.masked = masked;
  if (was_masked && !masked && ch.device) ch.device->DmaChannelReady();
}

// A 16-bit value takes two reads: with the flip-flop clear, 0x1234 gives 0x34, then 0x12.
uint8_t ReadHalf(Controller& ctl, uint16_t value) {
  const uint8_t byte = ctl.flip_flop ? static_cast<uint8_t>(value >> 8) : value & 0xFF;
  ctl.flip_flop = !ctl.flip_flop;
  return byte;
}

// Each byte changes one half of the base, then the whole base is copied to the current register.
// Even a single byte written therefore discards the progress of the current value.
void WriteHalf(Controller& ctl, uint16_t& base, uint16_t& current, uint8_t value) {
  if (ctl.flip_flop) {
    base = static_cast<uint16_t>((base & 0x00FF) | value << 8);
  } else {
    base = static_cast<uint16_t>((base & 0xFF00) | value);
  }
  current = base;
  ctl.flip_flop = !ctl.flip_flop;
}

// Register index 0..15 of the controller, as the 8-bit controller numbers
// its ports; the 16-bit one sits on every second port from C0h.
class DmaPorts : public PortDevice {
 public:
  explicit DmaPorts(int controller) : index_(controller) {}

  uint8_t Read8(uint16_t port) override {
    if (Unused(port)) return 0xFF;
    Controller& ctl = controllers[index_];
    const int reg = Register(port);
    if (reg < 8) {
      // Even registers are addresses and odd ones counts: register 5 of the second controller is
      // the count of channel 6.
      const uint8_t channel = static_cast<uint8_t>(index_ * 4 + reg / 2);
      CatchUp(channel);
      const Channel& ch = ChannelOf(channel);
      return ReadHalf(ctl, (reg & 1) ? ch.current_count : ch.current_address);
    }
    if (reg == 8) {  // status: terminal counts (cleared by the read), requests
      // Terminal counts that the devices reach while catching up must be in the status before it
      // is copied and cleared.
      CatchUpAll(index_);
      const uint8_t status = ctl.status;
      ctl.status = 0;
      return status;
    }
    if (reg == 15) {  // all masks (the later 8237 variants answer here)
      // The upper four bits read as ones: with only channel 1 open the result is 0xFD.
      uint8_t masks = 0xF0;
      for (int c = 0; c < 4; ++c) masks |= ctl.channels[c].masked ? (1u << c) : 0;
      return masks;
    }
    return 0xFF;
  }

  void Write8(uint16_t port, uint8_t value) override {
    if (Unused(port)) return;
    Controller& ctl = controllers[index_];
    const int reg = Register(port);
    if (reg < 8) {
      const uint8_t channel = static_cast<uint8_t>(index_ * 4 + reg / 2);
      CatchUp(channel);
      Channel& ch = ChannelOf(channel);
      if (reg & 1) {
        WriteHalf(ctl, ch.base_count, ch.current_count, value);
      } else {
        WriteHalf(ctl, ch.base_address, ch.current_address, value);
      }
      return;
    }
    const uint8_t channel = static_cast<uint8_t>(index_ * 4 + (value & 3));
    switch (reg) {
      case 8:
        ctl.command = value;
        break;
      case 10:  // single mask bit
        CatchUp(channel);
        SetMask(channel, value & 0x04);
        break;
      case 11:  // mode
        CatchUp(channel);
        // The low two bits only selected the channel and are not kept.
        ChannelOf(channel).mode = value & 0xFC;
        break;
      case 12:
        ctl.flip_flop = false;
        break;
      case 13:  // master clear: as after a hardware reset
        CatchUpAll(index_);
        // Addresses, counts and modes survive; the masks are set directly since closing a channel
        // notifies no device.
        for (uint8_t c = 0; c < 4; ++c)
          ChannelOf(static_cast<uint8_t>(index_ * 4 + c)).masked = true;
        ctl.flip_flop = false;
        ctl.status = 0;
        ctl.command = 0;
        break;
      case 14:  // clear all masks
        CatchUpAll(index_);
        for (uint8_t c = 0; c < 4; ++c) SetMask(static_cast<uint8_t>(index_ * 4 + c), false);
        break;
      case 15:  // write all masks
        CatchUpAll(index_);
        for (uint8_t c = 0; c < 4; ++c) {
          SetMask(static_cast<uint8_t>(index_ * 4 + c), value & (1u << c));
        }
        break;
      default:  // 9: software request (memory-to-memory only), not modelled
        break;
    }
  }

 private:
  bool Unused(uint16_t port) const { return index_ == 1 && (port & 1); }
  int Register(uint16_t port) const {
    // The second controller's port D6h gives (16h >> 1) = 11, the mode register.
    return index_ == 0 ? port & 0x0F : ((port - 0xC0) >> 1) & 0x0F;
  }
  int index_;
};

class PagePorts : public PortDevice {
 public:
  uint8_t Read8(uint16_t port) override { return page_registers[port & 0x0F]; }
  void Write8(uint16_t port, uint8_t value) override {
    for (uint8_t channel = 0; channel < 8; ++channel) {
      // Addresses are formed from the live page register, so the channel using this port catches
      // up before the new page is stored.
      if (PagePort[channel] == (port & 0x0F)) CatchUp(channel);
    }
    page_registers[port & 0x0F] = value;
  }
};

DmaPorts dma8_ports(0);
DmaPorts dma16_ports(1);
PagePorts page_ports;

uint8_t MemoryByte(uint32_t physical) {
  // The ISA bus reaches 16 MB; only the first MiB is populated.
  if (physical >= AddressSpaceBytes) return 0xFF;
  // Physical 0x12345 becomes 1234:0005.
  return *RealPointer(static_cast<uint16_t>(physical >> 4), physical & 0x0F);
}

}  // namespace

// Resetting the controllers also drops the attached devices, so they have to be attached after
// this call.
void StartDmaController() {
  controllers = {};
  page_registers.fill(0);
  // Channel 4 carries the 8-bit controller's requests and is left open.
  ChannelOf(4).mode = 0xC0;
  ChannelOf(4).masked = false;
  AttachPorts(0x00, 0x0F, &dma8_ports);
  AttachPorts(0xC0, 0xDF, &dma16_ports);
  AttachPorts(0x80, 0x8F, &page_ports);
}

void AttachDmaRequester(uint8_t channel, DmaRequester* device) {
  if (channel < 8) ChannelOf(channel).device = device;
}

// A snapshot after catching up. Unlike a read of the status port, it leaves the terminal count bit
// set.
DmaChannelState DmaChannel(uint8_t channel) {
  channel &= 7;
  CatchUp(channel);
  const Channel& ch = ChannelOf(channel);
  const bool tc = controllers[channel >> 2].status & (1u << (channel & 3));
  return {ch.mode,
          ch.masked,
          page_registers[PagePort[channel]],
          ch.base_address,
          ch.current_address,
          ch.base_count,
          ch.current_count,
          tc};
}

// Channels 5-7 count words: the address is doubled and page bit 0 is dropped, so page 03h with
// address 8000h gives 0x30000. Nothing is caught up here.
uint32_t DmaNextAddress(uint8_t channel) {
  channel &= 7;
  const Channel& ch = ChannelOf(channel);
  const uint32_t page = page_registers[PagePort[channel]];
  if (channel < 4) return page << 16 | ch.current_address;
  return (page & 0xFE) << 16 | uint32_t{ch.current_address} << 1;
}

bool DmaReadCycle(uint8_t channel, uint8_t& value) { return DmaReadBlock(channel, &value, 1) == 1; }

// Returns the number of transfers done, which is below max when a channel without auto-initialise
// reaches terminal count, and 0 when the channel is masked, is channel 4 or is not set to
// memory-to-device.
size_t DmaReadBlock(uint8_t channel, uint8_t* out, size_t max) {
  channel &= 7;
  Channel& ch = ChannelOf(channel);
  if (ch.masked || channel == 4 || (ch.mode & TransferTypeMask) != ReadTransfer) return 0;
  const bool down = ch.mode & AddressDecrement;
  size_t done = 0;
  while (done < max) {
    // One run: up to terminal count and to where the address counter wraps
    // (within its page: the page register does not count).
    size_t run = std::min<size_t>(max - done, size_t{ch.current_count} + 1);
    run = std::min<size_t>(run,
                           down ? size_t{ch.current_address} + 1 : 0x10000u - ch.current_address);
    const uint32_t first = DmaNextAddress(channel);
    const size_t step = channel < 4 ? 1 : 2;
    // Only an ascending run of consecutive bytes wholly inside the populated memory can be copied
    // at once; the loop handles the others and yields FFh beyond it.
    if (!down && step == 1 && first + run <= AddressSpaceBytes) {
      std::memcpy(out + done, RealPointer(static_cast<uint16_t>(first >> 4), first & 0x0F), run);
    } else {
      for (size_t i = 0; i < run; ++i) {
        const uint32_t offset = static_cast<uint32_t>(i * step);
        out[done + i] = MemoryByte(down ? first - offset : first + offset);
      }
    }
    done += run;
    // A full run of 65536 becomes 0 here, which still works: the address has wrapped to where it
    // began, and the count stays at FFFFh, the terminal count.
    const auto moved = static_cast<uint16_t>(run);
    ch.current_address =
        static_cast<uint16_t>(down ? ch.current_address - moved : ch.current_address + moved);
    ch.current_count = static_cast<uint16_t>(ch.current_count - moved);
    // A run never exceeds the count plus one, so FFFFh appears only when the last transfer is
    // done: count 3 less a run of 4.
    if (ch.current_count == 0xFFFF) {  // terminal count
      controllers[channel >> 2].status |= static_cast<uint8_t>(1u << (channel & 3));
      // With auto-initialise the loop goes on, so one call may pass through the buffer repeatedly:
      // base count 3 and max 10 give runs of 4, 4 and 2 if no address wrap splits them.
      if (ch.mode & AutoInitialise) {
        ch.current_address = ch.base_address;
        ch.current_count = ch.base_count;
      } else {
        ch.masked = true;
        break;
      }
    }
  }
  return done;
}

}  // namespace platform
