/*
 * Zeroes a block by dropping its whole pages with madvise and clearing only the ragged ends by
 * hand.
 */
#include "platform/zero_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace platform {

void ZeroPages(void* p, size_t bytes) {
  static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<uintptr_t>(p);
  const uintptr_t end = begin + bytes;
  // With 4096-byte pages, 0x3000 bytes at 0x1100 give first 0x2000 and last 0x4000, leaving 0xF00
  // bytes before and 0x100 after.
  const uintptr_t first = (begin + page - 1) & ~(page - 1);
  const uintptr_t last = end & ~(page - 1);
  // Small blocks, and a kernel that refuses: cleared by hand.
  if (first >= last || madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0) {
    std::memset(p, 0, bytes);
    return;
  }
  std::memset(p, 0, first - begin);
  std::memset(reinterpret_cast<void*>(last), 0, end - last);
}

}  // namespace platform
