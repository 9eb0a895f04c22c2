// Internal to platform/: the video BIOS (INT 10h) of the card.
#pragma once

namespace platform {

struct Registers;

// AH = 00h set mode (AL; bit 7 keeps video memory), AH = 0Fh get mode
// (AL mode, AH columns, BH page), AH = 4Fh the VESA BIOS extension. Other
// functions do nothing.
void VideoBiosService(Registers& regs, void* buffer);

}  // namespace platform
