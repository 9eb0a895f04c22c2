// DOS memory arenas and the INT 21h functions 48h, 49h, 4Ah and 58h.
#include "platform/dos/memory.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/address_space.h"
#include "platform/int_services.h"
#include "platform/internal/core_parts.h"
#include "platform/internal/host_hooks.h"
#include "platform/registers.h"
#include "platform/settings.h"

namespace platform {
namespace {

constexpr uint16_t DosOk = 0;
constexpr uint16_t DosInvalidFunction = 1;
constexpr uint16_t DosNoMemory = 8;
constexpr uint16_t DosBadBlock = 9;

constexpr uint16_t ConventionalEnd = 0xA000;
constexpr uint16_t UpperStart = 0xC800;
constexpr uint16_t UpperEnd = 0xF000;

// A block of an arena: its data segment and size; the arena header paragraph
// sits just below `segment`. Blocks tile their arena without gaps.
struct Block {
  uint16_t segment;
  uint32_t paragraphs;
  bool used;
};

struct Arena {
  bool upper;
  std::vector<Block> blocks;
};

struct DosMemory {
  std::vector<Arena> arenas;  // conventional first, then the UMBs upward
  uint8_t umb_link = 0;
  uint32_t host_paragraphs = 0;
  std::unique_ptr<uint8_t[]> host_block;  // allocated while handed out
};

DosMemory dos;

Arena MakeArena(uint16_t first_segment, uint32_t paragraphs, bool upper) {
  // The first paragraph holds the arena header of the single free block.
  return {upper, {{static_cast<uint16_t>(first_segment + 1), paragraphs - 1, false}}};
}

bool Searched(const Arena& arena) { return !arena.upper || dos.umb_link == 1; }

uint32_t LargestFree() {
  uint32_t largest = 0;
  for (const Arena& arena : dos.arenas) {
    if (!Searched(arena)) continue;
    for (const Block& b : arena.blocks) {
      if (!b.used) largest = std::max(largest, b.paragraphs);
    }
  }
  return largest;
}

// Splits `blocks[index]` after `paragraphs`: the rest, less its header,
// becomes a free block of its own.
void Split(std::vector<Block>& blocks, size_t index, uint32_t paragraphs) {
  Block& b = blocks[index];
  if (b.paragraphs <= paragraphs) return;
  const Block rest{static_cast<uint16_t>(b.segment + paragraphs + 1), b.paragraphs - paragraphs - 1,
                   false};
  b.paragraphs = paragraphs;
  blocks.insert(blocks.begin() + static_cast<long>(index) + 1, rest);
}

// Joins the free block at `index` with free neighbours.
void Merge(std::vector<Block>& blocks, size_t index) {
  if (index + 1 < blocks.size() && !blocks[index + 1].used) {
    blocks[index].paragraphs += 1 + blocks[index + 1].paragraphs;
    blocks.erase(blocks.begin() + static_cast<long>(index) + 1);
  }
  if (index > 0 && !blocks[index - 1].used) {
    blocks[index - 1].paragraphs += 1 + blocks[index].paragraphs;
    blocks.erase(blocks.begin() + static_cast<long>(index));
  }
}

// First fit, low memory first. Returns the segment, or 0.
uint16_t AllocateInArenas(uint32_t paragraphs) {
  for (Arena& arena : dos.arenas) {
    if (!Searched(arena)) continue;
    for (size_t i = 0; i < arena.blocks.size(); ++i) {
      if (arena.blocks[i].used || arena.blocks[i].paragraphs < paragraphs) continue;
      Split(arena.blocks, i, paragraphs);
      arena.blocks[i].used = true;
      return arena.blocks[i].segment;
    }
  }
  return 0;
}

// The used block at `segment`, searched in every arena (a block stays
// reachable for its owner when the link is switched off afterwards).
bool FindUsed(uint16_t segment, Arena*& arena_out, size_t& index_out) {
  for (Arena& arena : dos.arenas) {
    for (size_t i = 0; i < arena.blocks.size(); ++i) {
      if (arena.blocks[i].used && arena.blocks[i].segment == segment) {
        arena_out = &arena;
        index_out = i;
        return true;
      }
    }
  }
  return false;
}

uint16_t FreeSegment(uint16_t segment) {
  Arena* arena;
  size_t index;
  if (!FindUsed(segment, arena, index)) return DosBadBlock;
  arena->blocks[index].used = false;
  Merge(arena->blocks, index);
  return DosOk;
}

// 4Ah: grows into a free block that follows, or shrinks and frees the rest.
uint16_t Resize(uint16_t segment, uint32_t paragraphs, uint32_t& largest) {
  Arena* arena;
  size_t index;
  if (!FindUsed(segment, arena, index)) return DosBadBlock;
  std::vector<Block>& blocks = arena->blocks;
  uint32_t available = blocks[index].paragraphs;
  const bool next_free = index + 1 < blocks.size() && !blocks[index + 1].used;
  if (next_free) available += 1 + blocks[index + 1].paragraphs;
  if (paragraphs > available) {
    largest = available;
    return DosNoMemory;
  }
  if (next_free) {
    blocks[index].paragraphs = available;
    blocks.erase(blocks.begin() + static_cast<long>(index) + 1);
  }
  if (blocks[index].paragraphs > paragraphs) {
    Split(blocks, index, paragraphs);
    Merge(blocks, index + 1);
  }
  return DosOk;
}

void Fail(Registers& regs, uint16_t error) {
  regs.ax = error;
  regs.carry = true;
}

void AllocateFunction(Registers& regs, void*) {  // 48h: BX paragraphs
  if (const uint16_t segment = AllocateInArenas(regs.bx)) {
    regs.ax = segment;
    regs.carry = false;
    return;
  }
  regs.bx = static_cast<uint16_t>(std::min<uint32_t>(LargestFree(), 0xFFFF));
  Fail(regs, DosNoMemory);
}

void FreeFunction(Registers& regs, void*) {  // 49h: ES segment
  const uint16_t error = FreeSegment(regs.es);
  regs.carry = error != DosOk;
  if (error) regs.ax = error;
}

void ResizeFunction(Registers& regs, void*) {  // 4Ah: ES segment, BX paragraphs
  uint32_t largest = 0;
  const uint16_t error = Resize(regs.es, regs.bx, largest);
  regs.carry = error != DosOk;
  if (error) regs.ax = error;
  if (error == DosNoMemory) regs.bx = static_cast<uint16_t>(std::min<uint32_t>(largest, 0xFFFF));
}

void StrategyFunction(Registers& regs, void*) {  // 58h: 02h get, 03h set link
  if (regs.al() == 0x02) {
    regs.set_al(dos.umb_link);
    regs.carry = false;
  } else if (regs.al() == 0x03 && regs.bx <= 1) {
    dos.umb_link = static_cast<uint8_t>(regs.bx);
    regs.carry = false;
  } else {
    Fail(regs, DosInvalidFunction);  // allocation strategy 00h/01h not offered
  }
}

}  // namespace

void StartDosMemory(const MachineSettings& settings) {
  dos = DosMemory{};
  const uint32_t conventional = std::min<uint32_t>(settings.dos_free_kb, 600) * 64;
  if (conventional > 1) {
    dos.arenas.push_back(
        MakeArena(static_cast<uint16_t>(ConventionalEnd - conventional), conventional, false));
  }
  uint32_t segment = UpperStart;
  for (const uint32_t kb : settings.umb_kb) {
    const uint32_t paragraphs = kb * 64;
    if (paragraphs < 2 || segment + paragraphs > UpperEnd) continue;  // settings check the sum
    dos.arenas.push_back(MakeArena(static_cast<uint16_t>(segment), paragraphs, true));
    segment += paragraphs;
  }
  dos.host_paragraphs = settings.host_block_mb * 65536;
  RegisterDosFunction(0x48, AllocateFunction);
  RegisterDosFunction(0x49, FreeFunction);
  RegisterDosFunction(0x4A, ResizeFunction);
  RegisterDosFunction(0x58, StrategyFunction);
}

void StopDosMemory() { dos = DosMemory{}; }

uint16_t DosAllocate(uint32_t paragraphs, DosBlock& block, uint32_t& largest_paragraphs) {
  if (!dos.host_block && dos.host_paragraphs > 0 && paragraphs == dos.host_paragraphs) {
    // Not value-initialised: untouched pages of the host block cost nothing.
    dos.host_block.reset(new uint8_t[size_t{dos.host_paragraphs} * 16]);
    block = {dos.host_block.get(), dos.host_paragraphs * 16, 0};
    return DosOk;
  }
  if (paragraphs <= 0xFFFF) {
    if (const uint16_t segment = AllocateInArenas(paragraphs)) {
      Arena* arena;
      size_t index;
      FindUsed(segment, arena, index);
      block = {RealPointer(segment, 0), arena->blocks[index].paragraphs * 16, segment};
      return DosOk;
    }
  }
  largest_paragraphs = LargestFree();
  if (!dos.host_block) largest_paragraphs = std::max(largest_paragraphs, dos.host_paragraphs);
  return DosNoMemory;
}

uint16_t DosFree(const DosBlock& block) {
  if (block.data && block.data == dos.host_block.get()) {
    dos.host_block.reset();
    return DosOk;
  }
  if (block.segment == 0) return DosBadBlock;
  return FreeSegment(block.segment);
}

uint8_t DosGetUmbLink() { return dos.umb_link; }
void DosSetUmbLink(uint8_t linked) { dos.umb_link = linked ? 1 : 0; }

}  // namespace platform
