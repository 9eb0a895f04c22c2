// Internal to platform/: the VESA BIOS extension of the video card
// (INT 10h AH = 4Fh) and its window-control far routine.
#pragma once

namespace platform {

class VideoCard;
struct Registers;

// AL = function 00h..07h. Success answers AX = 004Fh; a supported function
// that fails answers AH = 01h (03h: not in the current mode); an unknown
// function, or any function on a card without VESA BIOS, leaves AX as it was.
void VesaService(VideoCard& card, Registers& regs, void* buffer);

// The window-control routine of the mode information (far pointer at offset
// 12) and function 4F05h: BH = 0 selects bank DX for window BL, BH = 1
// returns it in DX.
void VesaWindowRoutine(Registers& regs);

// Strings and the mode list that the adapter information points to, in the
// video BIOS area at C000h.
void InstallVideoRom(const VideoCard& card);

}  // namespace platform
