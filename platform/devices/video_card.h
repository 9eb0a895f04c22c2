// Internal to platform/: the VGA/VESA card as the BIOS services and the
// display backends see it.
#pragma once
#include <cstdint>

#include "platform/address_space.h"
#include "platform/devices/internal/vga_dac.h"
#include "platform/devices/internal/vga_status.h"
#include "platform/devices/internal/video_memory.h"
#include "platform/devices/internal/video_modes.h"

namespace platform {

struct VideoCardConfig {
  uint32_t video_memory_kb = 1024;
  bool vesa_bios = true;
  uint16_t vesa_version = 0x0200;  // BCD-like: major in the high byte
  WindowLayout windows;            // of the VESA modes
};

class VideoCard {
 public:
  explicit VideoCard(const VideoCardConfig& config);

  const VideoCardConfig& Config() const { return config_; }
  VideoMemory& Memory() { return memory_; }
  const VideoMemory& Memory() const { return memory_; }
  VgaDac& Dac() { return dac_; }
  const VgaDac& Dac() const { return dac_; }
  VgaStatus& Status() { return status_; }

  const VideoMode& Mode() const { return *mode_; }
  // A mode the card can show: known, and its page fits into video memory.
  bool Offers(const VideoMode& mode) const;
  // Sets a mode the card offers; false (nothing changes) otherwise.
  bool SetMode(uint16_t number, bool clear_memory);

  // First pixel shown: display start set by VESA 4F07h.
  uint16_t StartPixel() const { return start_pixel_; }
  uint16_t StartLine() const { return start_line_; }
  void SetDisplayStart(uint16_t pixel, uint16_t line);
  uint32_t DisplayStartAddress() const;

  // The window-control far routine reported in the VESA mode information.
  FarPointer WindowRoutine() const { return window_routine_; }
  void SetWindowRoutine(FarPointer entry) { window_routine_ = entry; }

 private:
  VideoCardConfig config_;
  VideoMemory memory_;
  VgaDac dac_;
  VgaStatus status_;
  const VideoMode* mode_;
  uint16_t start_pixel_ = 0;
  uint16_t start_line_ = 0;
  FarPointer window_routine_;
};

// The card of the running machine; nullptr while it is stopped.
VideoCard* ActiveVideoCard();

}  // namespace platform
