/*
 * Manages the heap blocks behind a sample's header. AllocateSampleData spreads the bytes over the
 * blocks, SetHeader copies the caller's header and takes the blocks over, and At and Span find a
 * position again by dividing by the block size. Block sizes are not stored but worked out from
 * Length, so Length and the three pointers must change together.
 */
#include "player/sample.h"

#include <algorithm>
#include <new>

#include "mem/heap.h"
#include "player/heap_string.h"

namespace player {
namespace {

// Read when SetHeader runs; changing it later leaves samples already set as they are.
bool halve_samples = false;

// The allocator hands out whole 8-byte granules.
constexpr uint32_t Granules(uint32_t bytes) { return (bytes + 7) & ~7u; }

// Loops shorter than this are left alone by Halve: halving would make them
// audibly coarse.
constexpr int32_t ShortLoopLimit = 2000;
constexpr int32_t HalveMinimumLength = 128;

}  // namespace

void SetHalveSamples(bool on) { halve_samples = on; }
bool HalveSamples() { return halve_samples; }

int8_t* SampleHeader::Block(int index) const {
  switch (index) {
    case 0:
      return Data;
    case 1:
      return DataHigh;
    case 2:
      return DataTop;
    default:
      return nullptr;
  }
}

uint32_t SampleHeader::BlockBytes(int32_t length, int index) {
  // A length of 70,000 gives 65,520 bytes for block 0, 4,480 for block 1 and 0 for block 2.
  const int64_t rest = int64_t{length} - int64_t{index} * SampleBlockBytes;
  if (rest <= 0) return 0;
  return static_cast<uint32_t>(std::min<int64_t>(rest, SampleBlockBytes));
}

int8_t SampleHeader::At(uint32_t position) const {
  return Block(static_cast<int>(position / SampleBlockBytes))[position % SampleBlockBytes];
}

const int8_t* SampleHeader::Span(uint32_t position, uint32_t& run) const {
  run = 0;
  if (Length <= 0 || position >= static_cast<uint32_t>(Length)) return nullptr;
  const int index = static_cast<int>(position / SampleBlockBytes);
  const uint32_t offset = position % SampleBlockBytes;
  const int8_t* block = Block(index);
  if (block == nullptr) return nullptr;
  // Position 65,000 of 70,000 bytes gives a run of 520; the caller asks again at 65,520 for the
  // next block.
  run = BlockBytes(Length, index) - offset;
  return block + offset;
}

bool AllocateSampleData(SampleHeader& header, int32_t length, mem::Heap* heap) {
  mem::Heap& from = heap != nullptr ? *heap : mem::DataMemory();
  int8_t** blocks[SampleBlockCount] = {&header.Data, &header.DataHigh, &header.DataTop};
  for (int i = 0; i < SampleBlockCount; ++i) {
    *blocks[i] = nullptr;
    const uint32_t bytes = SampleHeader::BlockBytes(length, i);
    if (bytes == 0) continue;
    void* block = nullptr;
    from.GetMem(block, static_cast<uint16_t>(bytes));
    if (block == nullptr) {
      // Gives back the blocks taken before the failing one, with the sizes they were requested
      // with.
      for (int k = i - 1; k >= 0; --k) {
        void* taken = *blocks[k];
        if (taken != nullptr)
          from.FreeMem(taken, static_cast<uint16_t>(SampleHeader::BlockBytes(length, k)));
        *blocks[k] = nullptr;
      }
      header.Length = length;
      return false;
    }
    *blocks[i] = static_cast<int8_t*>(block);
  }
  header.Length = length;
  return true;
}

void FreeSampleData(SampleHeader& header) {
  int8_t** blocks[SampleBlockCount] = {&header.Data, &header.DataHigh, &header.DataTop};
  for (int i = SampleBlockCount - 1; i >= 0; --i) {
    if (*blocks[i] == nullptr) continue;
    void* block = *blocks[i];
    // The size comes from header.Length, which must therefore still describe the blocks as they
    // are held.
    mem::DataMemory().FreeMem(block,
                              static_cast<uint16_t>(SampleHeader::BlockBytes(header.Length, i)));
    *blocks[i] = nullptr;
  }
}

Sample::~Sample() {
  DisposeHeapString(Name);
  FreeData();
}

void Sample::SetName(std::string_view text) {
  DisposeHeapString(Name);
  Name = NewHeapString(text);
}

std::string Sample::NameText() const { return HeapStringText(Name); }

bool Sample::SetHeader(const SampleHeader* header) {
  // The old header and its blocks go first, so `header` must not point at this sample's own
  // Header.
  FreeData();
  if (header == nullptr) return true;
  void* block = nullptr;
  mem::DataMemory().GetMem(block, sizeof(SampleHeader));
  if (block == nullptr) {
    // The blocks were handed over: without a header to hold them they go
    // back at once rather than leak.
    SampleHeader orphan = *header;
    FreeSampleData(orphan);
    return false;
  }
  Header = new (block) SampleHeader(*header);
  // Equal base and rate make a correction of 1. This must precede Halve, which doubles PitchBase:
  // a doubled 0 would stay 0 and then be replaced by the plain default.
  if (Header->PitchBase == 0) {
    Header->PitchBase = DefaultPitch;
    Header->PitchRate = DefaultPitch;
  }
  if (HalveSamples()) Halve();
  return true;
}

void Sample::FreeData() {
  if (Header == nullptr) return;
  // The blocks go before the header, since their pointers and sizes are read from it.
  FreeSampleData(*Header);
  Header->~SampleHeader();
  void* block = Header;
  mem::DataMemory().FreeMem(block, sizeof(SampleHeader));
  Header = nullptr;
}

// Averages neighbouring bytes into the lower half, then gives back what the
// shorter sample no longer needs. Samples of several blocks are halved
// whole: the averaging runs across the block boundaries, and the data keeps
// the block layout of its new length.
void Sample::Halve() {
  SampleHeader* h = Header;
  if (h == nullptr || h->Data == nullptr || h->Length <= HalveMinimumLength) return;
  // A LoopLength of 0 is not a short loop, so samples without a loop are still halved.
  if (h->LoopLength >= 1 && h->LoopLength < ShortLoopLimit) return;
  const int32_t old_length = h->Length;
  // An odd length drops its last byte: 201 becomes 100.
  const int32_t new_length = old_length / 2;
  for (int32_t i = 0; i < new_length; ++i) {
    // Working in place is possible because byte i is written after bytes 2i and 2i + 1 are read,
    // and later steps read only beyond it.
    const auto sum = static_cast<int16_t>(h->At(2 * i) + h->At(2 * i + 1));
    // The division rounds towards zero: -3 and -4 give -3.
    const auto average = static_cast<int8_t>(sum / 2);
    h->Block(i / SampleBlockBytes)[i % SampleBlockBytes] = average;
  }
  int8_t** blocks[SampleBlockCount] = {&h->Data, &h->DataHigh, &h->DataTop};
  for (int k = 0; k < SampleBlockCount; ++k) {
    if (*blocks[k] == nullptr) continue;
    // Both sizes are rounded up so that the tail starts on a granule. Halving 70,000 bytes to
    // 35,000 frees 30,520 bytes of block 0 and all 4,480 of block 1, whose pointer then becomes
    // nil.
    const uint32_t kept = Granules(SampleHeader::BlockBytes(new_length, k));
    const uint32_t held = Granules(SampleHeader::BlockBytes(old_length, k));
    if (kept >= held) continue;
    void* tail = *blocks[k] + kept;
    mem::DataMemory().FreeMem(tail, static_cast<uint16_t>(held - kept));
    if (kept == 0) *blocks[k] = nullptr;
  }
  h->Length = new_length;
  h->LoopStart /= 2;
  h->LoopLength /= 2;
  // Half as many bytes now cover the same sound, so the correction doubles: 8192/8192 becomes
  // 16384/8192.
  h->PitchBase = static_cast<uint16_t>(h->PitchBase * 2);
}

}  // namespace player
