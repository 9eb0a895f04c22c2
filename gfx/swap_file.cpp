/*
 * Claims a swap file by probing numbered names in order and creating the first one that cannot be
 * opened. Failure reaches the caller both as false and through GraphError.
 */
#include "gfx/swap_file.h"

#include <cstdio>

#include "gfx/graph_error.h"

namespace gfx {

namespace {

constexpr uint32_t SwapNames = 100000;

}  // namespace

std::string SwapFilePrefix(std::string_view directory) {
  std::string prefix(directory);
  if (prefix.empty() || prefix.back() != '\\') prefix += '\\';
  return prefix + "$$$";
}

std::string SwapFileName(std::string_view prefix, uint32_t number) {
  char digits[8];
  // The modulo keeps the number to five digits, so 100000 would wrap to 00000.
  std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(number % SwapNames));
  return std::string(prefix) + digits + ".TMP";
}

bool CreateSwapFile(std::string_view directory, platform::File& file) {
  SetGraphError(GraphCode::None);
  const std::string prefix = SwapFilePrefix(directory);
  for (uint32_t number = 0; number < SwapNames; ++number) {
    const std::string name = SwapFileName(prefix, number);
    platform::File probe;
    probe.Assign(name);
    // Any failed open counts as a free name, not only a missing file; Rewrite then decides.
    if (probe.Reset(1) == 0) {
      probe.Close();
      continue;
    }
    file.Assign(name);
    if (file.Rewrite(1) != 0) {
      SetGraphError(GraphCode::FileError);
      return false;
    }
    return true;
  }
  SetGraphError(GraphCode::FileError);
  return false;
}

}  // namespace gfx
