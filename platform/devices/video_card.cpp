/*
 * Owns the machine's one video card and connects it to the rest of the machine. Starting builds
 * the card from the settings, then hands raw pointers to its DAC and status register to the port
 * table and routes window accesses and INT 10h to it; stopping takes the pointers back before the
 * card is freed. A mode change picks an entry of the mode table and sets up the memory windows to
 * match.
 */
#include "platform/devices/video_card.h"

#include <memory>

#include "platform/int_services.h"
#include "platform/internal/host_hooks.h"
#include "platform/internal/machine_parts.h"
#include "platform/internal/vesa_bios.h"
#include "platform/internal/video_bios.h"
#include "platform/settings.h"

namespace platform {

namespace {

std::unique_ptr<VideoCard> active_card;

// The BIOS window layout of mode 13h: one 64 KB window at A000h onto the
// start of video memory, no banks.
WindowLayout LinearLayout() {
  WindowLayout layout;
  layout.attributes = {0x07, 0x00};
  layout.segments = {0xA000, 0x0000};
  layout.banked = false;
  return layout;
}

uint8_t* MapVideoWindow(uint16_t segment, uint16_t offset) {
  if (active_card) return active_card->Memory().Map(segment, offset);
  // No card: the windows hold nothing, but a pointer into them stays backed.
  static uint8_t open_bus[2 * 64 * 1024];
  // With 128 KB behind it, even the highest offset leaves 64 KB that can be reached from the
  // pointer.
  return open_bus + offset;
}

}  // namespace

// The card comes up in text mode 03h. That number is in the mode table, so mode_ is not null from
// the start.
VideoCard::VideoCard(const VideoCardConfig& config)
    : config_(config), memory_(config.video_memory_kb * 1024), mode_(FindVideoMode(0x03)) {}

bool VideoCard::Offers(const VideoMode& mode) const {
  if (IsVesaMode(mode) && !config_.vesa_bios) return false;
  return PageBytes(mode) <= memory_.Size();
}

bool VideoCard::SetMode(uint16_t number, bool clear_memory) {
  const VideoMode* mode = FindVideoMode(number);
  // Every check comes before the first change, so a refused mode leaves the old one fully in
  // force.
  if (mode == nullptr || !Offers(*mode)) return false;
  mode_ = mode;
  start_pixel_ = 0;
  start_line_ = 0;
  // Text modes close the windows and return early: video memory keeps its contents even when
  // clear_memory is set.
  if (!mode->graphics) {
    memory_.SetWindowsEnabled(false);
    return true;
  }
  // Setting the layout also puts both windows back on bank 0.
  memory_.SetLayout(IsVesaMode(*mode) ? config_.windows : LinearLayout());
  memory_.SetWindowsEnabled(true);
  if (clear_memory) memory_.Fill(0);
  return true;
}

void VideoCard::SetDisplayStart(uint16_t pixel, uint16_t line) {
  start_pixel_ = pixel;
  start_line_ = line;
}

uint32_t VideoCard::DisplayStartAddress() const {
  return uint32_t{start_line_} * mode_->bytes_per_line + start_pixel_;
}

VideoCard* ActiveVideoCard() { return active_card.get(); }

void StartVideoCard() {
  const MachineSettings& settings = Settings();
  VideoCardConfig config;
  config.video_memory_kb = settings.video_memory_kb;
  config.vesa_bios = settings.vesa_bios;
  config.vesa_version = settings.vesa_version;
  config.windows =
      WindowLayoutFromSettings(settings.window_a_attributes, settings.window_b_attributes,
                               settings.window_granularity_kb, settings.window_size_kb);
  active_card = std::make_unique<VideoCard>(config);
  VideoCard& card = *active_card;
  card.SetWindowRoutine(RegisterFarRoutine(VesaWindowRoutine));
  InstallVideoRom(card);
  AttachPorts(VgaDac::MaskPort, VgaDac::DataPort, &card.Dac());
  AttachPorts(VgaStatus::Port, VgaStatus::Port, &card.Status());
  SetVideoWindowMapper(MapVideoWindow);
  RegisterIntService(0x10, VideoBiosService);
}

void StopVideoCard() {
  if (!active_card) return;
  // The mapper and both port handlers go while the card still exists, since the port table holds
  // pointers into it.
  SetVideoWindowMapper(nullptr);
  DetachPorts(&active_card->Dac());
  DetachPorts(&active_card->Status());
  active_card.reset();
}

}  // namespace platform
