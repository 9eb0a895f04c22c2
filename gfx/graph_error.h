// The toolkit's one-byte error code and its message table.
//
// Every toolkit operation that can fail stores its code; nothing clears an
// earlier code except TakeGraphError and the few operations that say so.
#pragma once
#include <cstdint>
#include <string_view>

namespace gfx {

enum class GraphCode : uint8_t {
  None = 0,
  Incompatible = 1,  // no VESA BIOS, or the current-mode query failed
  ModeUnusable = 2,  // the chosen mode is not usable
  NoMemory = 3,      // not enough heap memory
  DiskFull = 4,      // not enough disk space, or a write error
  FileError = 5,     // a file cannot be opened or created
  BadFormat = 6,     // a file is not in the expected format
  NoMouse = 7,       // no mouse driver
  Undefined = 255,   // set-mode call failed, or no usable window layout (-1)
};

// Messages are stored cut to this many characters.
constexpr std::size_t GraphMessageCapacity = 36;

void SetGraphError(GraphCode code);
uint8_t GraphErrorCode();  // the stored code, left as it is

// The two access functions of the application.
bool GraphErrorPending();  // a non-zero code is stored
uint8_t TakeGraphError();  // returns the code and clears it

// The table entry of a code taken as a signed byte (255 selects -1). Codes
// outside -1 .. 7 have no entry and give an empty text.
std::string_view GraphErrorMessage(uint8_t code);

}  // namespace gfx
