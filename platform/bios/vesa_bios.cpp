#include "platform/internal/vesa_bios.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/devices/video_card.h"
#include "platform/registers.h"

namespace platform {

namespace {

constexpr uint16_t Success = 0x004F;
constexpr uint16_t Failed = 0x014F;
constexpr uint16_t InvalidInMode = 0x034F;

// Adapter information block (4F00h): 256 bytes, or 512 when the caller asks
// for VBE 2.0 information by putting "VBE2" into it. Little-endian words;
// far pointers as offset word, then segment word.
namespace adapter {
constexpr size_t Signature = 0;      // "VESA"
constexpr size_t Version = 4;        // minor byte, then major byte
constexpr size_t OemString = 6;      // far pointer to a zero-terminated name
constexpr size_t Capabilities = 10;  // 32 bits: 0 = fixed 6-bit DAC
constexpr size_t ModeList = 14;      // far pointer to mode numbers ending in FFFFh
constexpr size_t TotalMemory = 18;   // 64 KB units
constexpr size_t OemRevision = 20;   // VBE 2.0 from here on
constexpr size_t Vendor = 22;
constexpr size_t Product = 26;
constexpr size_t ProductRevision = 30;
constexpr size_t Bytes = 256;
constexpr size_t Vbe2Bytes = 512;
}  // namespace adapter

// Mode information block (4F01h): 256 bytes, little-endian.
namespace mode_info {
constexpr size_t Attributes = 0;         // word
constexpr size_t WindowAAttributes = 2;  // byte
constexpr size_t WindowBAttributes = 3;  // byte
constexpr size_t Granularity = 4;        // word, KB
constexpr size_t WindowSize = 6;         // word, KB
constexpr size_t WindowASegment = 8;     // word
constexpr size_t WindowBSegment = 10;    // word
constexpr size_t WindowFunction = 12;    // far pointer
constexpr size_t BytesPerLine = 16;      // word
constexpr size_t Width = 18;             // word
constexpr size_t Height = 20;            // word
constexpr size_t CharWidth = 22;         // byte
constexpr size_t CharHeight = 23;        // byte
constexpr size_t Planes = 24;            // byte
constexpr size_t BitsPerPixel = 25;      // byte
constexpr size_t Banks = 26;             // byte
constexpr size_t MemoryModel = 27;       // byte: 4 = packed pixel
constexpr size_t BankSize = 28;          // byte, KB
constexpr size_t ImagePages = 29;        // byte: pages that fit, minus one
constexpr size_t Reserved1 = 30;         // byte: always 1
constexpr size_t Bytes = 256;
}  // namespace mode_info

// Mode attributes: supported, optional information present, colour, graphics.
constexpr uint16_t ModeAttributes = 0x001B;
constexpr uint8_t PackedPixel = 4;

// Where the adapter information's strings and mode list live (video BIOS area).
constexpr uint16_t RomSegment = 0xC000;
constexpr uint16_t OemOffset = 0x0040;
constexpr uint16_t VendorOffset = 0x0060;
constexpr uint16_t ProductOffset = 0x0070;
constexpr uint16_t RevisionOffset = 0x0090;
constexpr uint16_t ModeListOffset = 0x0100;

constexpr std::string_view OemName = "VZ VGA/VESA BIOS";
constexpr std::string_view VendorName = "VZ";
constexpr std::string_view ProductName = "VZ 256-colour VGA";
constexpr std::string_view RevisionName = "1.0";

void Put16(uint8_t* block, size_t at, uint16_t value) {
  block[at] = static_cast<uint8_t>(value);
  block[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutFar(uint8_t* block, size_t at, FarPointer p) {
  Put16(block, at, p.offset);
  Put16(block, at + 2, p.segment);
}

void PutString(uint16_t offset, std::string_view text) {
  uint8_t* rom = RealPointer(RomSegment, offset);
  std::memcpy(rom, text.data(), text.size());
  rom[text.size()] = 0;
}

void AdapterInfo(const VideoCard& card, Registers& regs, uint8_t* block) {
  const bool vbe2 = card.Config().vesa_version >= 0x0200;
  const bool wants_vbe2 = std::memcmp(block, "VBE2", 4) == 0;
  std::memset(block, 0, vbe2 && wants_vbe2 ? adapter::Vbe2Bytes : adapter::Bytes);
  std::memcpy(block + adapter::Signature, "VESA", 4);
  Put16(block, adapter::Version, card.Config().vesa_version);
  PutFar(block, adapter::OemString, {RomSegment, OemOffset});
  PutFar(block, adapter::ModeList, {RomSegment, ModeListOffset});
  Put16(block, adapter::TotalMemory, static_cast<uint16_t>(card.Config().video_memory_kb / 64));
  if (vbe2) {
    Put16(block, adapter::OemRevision, 0x0100);
    PutFar(block, adapter::Vendor, {RomSegment, VendorOffset});
    PutFar(block, adapter::Product, {RomSegment, ProductOffset});
    PutFar(block, adapter::ProductRevision, {RomSegment, RevisionOffset});
  }
  regs.ax = Success;
}

void ModeInfo(const VideoCard& card, Registers& regs, uint8_t* block) {
  const VideoMode* mode = FindVideoMode(regs.cx & 0x01FF);
  if (mode == nullptr || !mode->graphics || !card.Offers(*mode)) {
    regs.ax = Failed;
    return;
  }
  const WindowLayout& windows = IsVesaMode(*mode) ? card.Config().windows : WindowLayout{};
  std::memset(block, 0, mode_info::Bytes);
  Put16(block, mode_info::Attributes, ModeAttributes);
  if (IsVesaMode(*mode)) {
    block[mode_info::WindowAAttributes] = windows.attributes[0];
    block[mode_info::WindowBAttributes] = windows.attributes[1];
    Put16(block, mode_info::Granularity, static_cast<uint16_t>(windows.granularity_bytes / 1024));
    Put16(block, mode_info::WindowSize, static_cast<uint16_t>(windows.size_bytes / 1024));
    Put16(block, mode_info::WindowASegment, windows.segments[0]);
    Put16(block, mode_info::WindowBSegment, windows.segments[1]);
  } else {
    // Mode 13h: one 64 KB window at A000h, read and write.
    block[mode_info::WindowAAttributes] = 0x07;
    Put16(block, mode_info::Granularity, 64);
    Put16(block, mode_info::WindowSize, 64);
    Put16(block, mode_info::WindowASegment, 0xA000);
  }
  PutFar(block, mode_info::WindowFunction, card.WindowRoutine());
  Put16(block, mode_info::BytesPerLine, mode->bytes_per_line);
  Put16(block, mode_info::Width, mode->width);
  Put16(block, mode_info::Height, mode->height);
  block[mode_info::CharWidth] = 8;
  block[mode_info::CharHeight] = mode->char_height;
  block[mode_info::Planes] = 1;
  block[mode_info::BitsPerPixel] = 8;
  block[mode_info::Banks] = 1;
  block[mode_info::MemoryModel] = PackedPixel;
  block[mode_info::BankSize] = 0;
  // Mode 13h shows the first 64 KB only: one page, as on the VGA.
  const uint32_t pages = IsVesaMode(*mode) ? card.Memory().Size() / PageBytes(*mode) : 1;
  block[mode_info::ImagePages] = static_cast<uint8_t>(std::min<uint32_t>(pages, 256) - 1);
  block[mode_info::Reserved1] = 1;
  regs.ax = Success;
}

void SetMode(VideoCard& card, Registers& regs) {
  constexpr uint16_t KeepMemory = 0x8000;
  constexpr uint16_t LinearFrameBuffer = 0x4000;  // this card has none
  if ((regs.bx & LinearFrameBuffer) != 0) {
    regs.ax = Failed;
    return;
  }
  const bool clear = (regs.bx & KeepMemory) == 0;
  regs.ax = card.SetMode(regs.bx & 0x01FF, clear) ? Success : Failed;
}

void WindowControl(VideoCard& card, Registers& regs) {
  if (!card.Mode().graphics) {
    regs.ax = InvalidInMode;
    return;
  }
  const uint8_t window = regs.bl();
  if (window > 1 || !card.Memory().WindowPresent(static_cast<Window>(window))) {
    regs.ax = Failed;
    return;
  }
  switch (regs.bh()) {
    case 0:
      card.Memory().SelectBank(static_cast<Window>(window), regs.dx);
      regs.ax = Success;
      break;
    case 1:
      regs.dx = card.Memory().Bank(static_cast<Window>(window));
      regs.ax = Success;
      break;
    default:
      regs.ax = Failed;
      break;
  }
}

void DisplayStart(VideoCard& card, Registers& regs) {
  if (!card.Mode().graphics) {
    regs.ax = InvalidInMode;
    return;
  }
  switch (regs.bl()) {
    case 0x00:
    case 0x80:  // VBE 2.0: during the vertical retrace; the frame shows it alike
      card.SetDisplayStart(regs.cx, regs.dx);
      regs.ax = Success;
      break;
    case 0x01:
      regs.bx = 0;
      regs.cx = card.StartPixel();
      regs.dx = card.StartLine();
      regs.ax = Success;
      break;
    default:
      regs.ax = Failed;
      break;
  }
}

}  // namespace

void VesaService(VideoCard& card, Registers& regs, void* buffer) {
  if (!card.Config().vesa_bios) return;
  auto* block = static_cast<uint8_t*>(buffer);
  switch (regs.al()) {
    case 0x00:
      if (block == nullptr) {
        regs.ax = Failed;
      } else {
        AdapterInfo(card, regs, block);
      }
      break;
    case 0x01:
      if (block == nullptr) {
        regs.ax = Failed;
      } else {
        ModeInfo(card, regs, block);
      }
      break;
    case 0x02:
      SetMode(card, regs);
      break;
    case 0x03:
      regs.bx = card.Mode().number;
      regs.ax = Success;
      break;
    case 0x05:
      WindowControl(card, regs);
      break;
    case 0x07:
      DisplayStart(card, regs);
      break;
    default:
      break;  // not supported: AL stays the function number
  }
}

void VesaWindowRoutine(Registers& regs) {
  if (VideoCard* card = ActiveVideoCard()) WindowControl(*card, regs);
}

void InstallVideoRom(const VideoCard& card) {
  PutString(OemOffset, OemName);
  PutString(VendorOffset, VendorName);
  PutString(ProductOffset, ProductName);
  PutString(RevisionOffset, RevisionName);
  uint16_t at = ModeListOffset;
  for (const VideoMode& mode : VideoModes()) {
    if (!IsVesaMode(mode) || !card.Offers(mode)) continue;
    uint8_t* entry = RealPointer(RomSegment, at);
    Put16(entry, 0, mode.number);
    at += 2;
  }
  Put16(RealPointer(RomSegment, at), 0, 0xFFFF);
}

}  // namespace platform
