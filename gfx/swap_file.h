// Swap files of the SwapImage: "$$$" + five digits + ".TMP" in the directory
// named by the environment variable "TMP", the first free number taken.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/rtl_file.h"

namespace gfx {

// The directory followed by "$$$" when it ends with a backslash, by "\$$$"
// otherwise (so an empty directory is the root of the current drive).
std::string SwapFilePrefix(std::string_view directory);
// prefix + the number in five digits + ".TMP".
std::string SwapFileName(std::string_view prefix, uint32_t number);

// Sets GraphError to 0, then tries 00000 .. 99999 in order: a name that
// opens for reading is taken and skipped; the first that does not is
// created with record size 1 into `file`. A failed create, or all 100000
// names taken, gives GraphError 5 and false.
bool CreateSwapFile(std::string_view directory, platform::File& file);

}  // namespace gfx
