#include "mem/heap.h"

namespace mem {
namespace {

// 1,000,000 bytes: more than DOS ever has, so DOS answers with its largest
// free block and the request is repeated for exactly that.
constexpr uint32_t WantedParagraphs = 1000000 / 16;

// Upper memory blocks count only while they are linked into the DOS chain:
// link them for the call, then put the link state back.
class UmbLinked {
 public:
  UmbLinked() : saved_(platform::DosGetUmbLink()) { platform::DosSetUmbLink(1); }
  ~UmbLinked() { platform::DosSetUmbLink(saved_); }
  UmbLinked(const UmbLinked&) = delete;
  UmbLinked& operator=(const UmbLinked&) = delete;

 private:
  uint8_t saved_;
};

}  // namespace

DosBlockHeap::DosBlockHeap() {
  platform::DosBlock block;
  uint16_t error = 0;
  {
    UmbLinked link;
    uint32_t largest = 0;
    error = platform::DosAllocate(WantedParagraphs, block, largest);
    if (error != 0 && largest != 0) error = platform::DosAllocate(largest, block, largest);
  }
  if (error != 0 || block.bytes == 0) return;  // DOS has nothing left
  block_ = block;
  InitRegion(block.data, block.bytes);
}

DosBlockHeap::~DosBlockHeap() {
  if (block_.data == nullptr) return;
  RegionStart = nullptr;
  UmbLinked link;
  platform::DosFree(block_);
  block_ = platform::DosBlock{};
}

}  // namespace mem
