// Internal to gfx/: a PCX file opened through DOS with the toolkit's error
// handling (the caller turns failures into GraphError codes; nothing here
// ends the program), and the palette block at the end of a file.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "gfx/pcx_header.h"
#include "platform/dos/files.h"

namespace gfx {

class PcxFile {
 public:
  PcxFile() = default;
  ~PcxFile() { Close(); }
  PcxFile(const PcxFile&) = delete;
  PcxFile& operator=(const PcxFile&) = delete;

  bool Open(std::string_view name);    // for reading
  bool Create(std::string_view name);  // create or truncate, for writing
  void Close();

  uint32_t Size() const { return size_; }
  bool Seek(uint32_t position);
  // Reads up to count bytes; returns how many came (0 on an error).
  uint32_t Read(void* buffer, uint32_t count);
  // True when all count bytes were written.
  bool Write(const void* buffer, uint32_t count);
  // The 128-byte header, or nothing when the file is shorter.
  std::optional<PcxHeader> ReadHeader();

  // The 769 bytes at size - 769 when the file has room for them after the
  // header. A file too short for that has no palette block.
  std::optional<std::array<uint8_t, PcxPaletteBlockBytes>> ReadTail();

 private:
  platform::DosHandle handle_ = 0;
  bool open_ = false;
  uint32_t size_ = 0;
};

// The tail is a palette block when it starts with the marker 12.
inline bool IsPaletteBlock(const std::optional<std::array<uint8_t, PcxPaletteBlockBytes>>& tail) {
  return tail && (*tail)[0] == PcxPaletteMarker;
}

}  // namespace gfx
