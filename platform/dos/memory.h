// DOS memory blocks (INT 21h 48h/49h/4Ah and the upper-memory link 5802h/
// 5803h) as a typed API.
//
// DOS has free conventional memory below A000h and upper memory blocks in
// C800h..EFFFh, reachable only while the UMB link is on. Beside them lies
// one host block outside the 1 MiB space (its size does not fit BX): it is
// handed out whole, never in part: only a request for exactly its size
// gets it; any other request the arenas cannot serve fails and reports it
// as the largest free block while it is free. The UMB link does
// not affect it, and the register forms never see it. Within the 1 MiB
// space allocation is first fit, low memory first; sizes are in paragraphs
// of 16 bytes, each block preceded by a one-paragraph arena header.
#pragma once
#include <cstdint>

namespace platform {

struct DosBlock {
  uint8_t* data = nullptr;  // first byte of the block
  uint32_t bytes = 0;       // paragraphs x 16
  uint16_t segment = 0;     // 0 for the host block (outside the 1 MiB space)
};

// 0 on success; 8 (not enough memory) with `largest_paragraphs` set to the
// largest block that could be had now (the host block included).
uint16_t DosAllocate(uint32_t paragraphs, DosBlock& block, uint32_t& largest_paragraphs);
// 0 on success; 9 (invalid memory block address) for a block not handed out.
uint16_t DosFree(const DosBlock& block);

// Upper-memory link state: 1 = upper memory blocks are part of the chain.
uint8_t DosGetUmbLink();
void DosSetUmbLink(uint8_t linked);

}  // namespace platform
