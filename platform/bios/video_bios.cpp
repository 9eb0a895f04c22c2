#include "platform/internal/video_bios.h"

#include "platform/devices/video_card.h"
#include "platform/internal/vesa_bios.h"
#include "platform/registers.h"

namespace platform {

namespace {

void SetBiosMode(VideoCard& card, Registers& regs) {
  constexpr uint8_t KeepMemory = 0x80;
  const uint8_t mode = regs.al() & 0x7F;
  // Only the BIOS modes: the VESA numbers do not fit into AL. An unknown mode
  // leaves the current one, as a BIOS that lacks it does.
  card.SetMode(mode, (regs.al() & KeepMemory) == 0);
}

void GetBiosMode(const VideoCard& card, Registers& regs) {
  const VideoMode& mode = card.Mode();
  // A VESA mode reports the low byte of its number.
  regs.set_al(static_cast<uint8_t>(mode.number));
  regs.set_ah(static_cast<uint8_t>(mode.graphics ? mode.width / 8 : mode.width));
  regs.bx &= 0x00FF;  // BH = active display page 0
}

}  // namespace

void VideoBiosService(Registers& regs, void* buffer) {
  VideoCard* card = ActiveVideoCard();
  if (card == nullptr) return;
  switch (regs.ah()) {
    case 0x00:
      SetBiosMode(*card, regs);
      break;
    case 0x0F:
      GetBiosMode(*card, regs);
      break;
    case 0x4F:
      VesaService(*card, regs, buffer);
      break;
    default:
      break;
  }
}

}  // namespace platform
