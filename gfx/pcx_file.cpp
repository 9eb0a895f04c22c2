/*
 * Wraps one DOS file handle and reports failures as false, zero or an empty optional. ReadHeader
 * and ReadTail each seek before reading and so move the file position; a caller must seek back to
 * the image data after ReadTail, as LoadPcx does.
 */
#include "gfx/pcx_file.h"

namespace gfx {

bool PcxFile::Open(std::string_view name) {
  if (platform::DosOpen(name, platform::OpenAccess::Read, handle_) != platform::DosOk) {
    return false;
  }
  open_ = true;
  // A file whose size cannot be had still counts as open; with size 0, ReadTail finds no palette
  // block.
  if (platform::DosFileSize(handle_, size_) != platform::DosOk) size_ = 0;
  return true;
}

bool PcxFile::Create(std::string_view name) {
  if (platform::DosCreate(name, handle_) != platform::DosOk) return false;
  open_ = true;
  // Write does not update size_, so Size stays 0 for a created file.
  size_ = 0;
  return true;
}

void PcxFile::Close() {
  if (!open_) return;
  platform::DosClose(handle_);
  open_ = false;
}

bool PcxFile::Seek(uint32_t position) {
  uint32_t at = 0;
  return platform::DosSeek(handle_, position, platform::SeekOrigin::Start, at) == platform::DosOk;
}

uint32_t PcxFile::Read(void* buffer, uint32_t count) {
  uint32_t done = 0;
  if (platform::DosRead(handle_, buffer, count, done) != platform::DosOk) return 0;
  return done;
}

bool PcxFile::Write(const void* buffer, uint32_t count) {
  uint32_t done = 0;
  // A short write counts as failure even when DOS reports no error.
  return platform::DosWrite(handle_, buffer, count, done) == platform::DosOk && done == count;
}

std::optional<PcxHeader> PcxFile::ReadHeader() {
  PcxHeaderBytesArray bytes{};
  if (!Seek(0) || Read(bytes.data(), PcxHeaderBytes) != PcxHeaderBytes) return std::nullopt;
  return ParsePcxHeader(bytes);
}

// The toolkit reads the byte at size - 769; a block that would overlap the
// header (or start before the file) cannot be one.
std::optional<std::array<uint8_t, PcxPaletteBlockBytes>> PcxFile::ReadTail() {
  // The smallest size that passes is 128 + 769 = 897 bytes, which also keeps the unsigned
  // subtraction below from wrapping.
  if (size_ < PcxHeaderBytes + PcxPaletteBlockBytes) return std::nullopt;
  std::array<uint8_t, PcxPaletteBlockBytes> tail{};
  if (!Seek(size_ - PcxPaletteBlockBytes) ||
      Read(tail.data(), PcxPaletteBlockBytes) != PcxPaletteBlockBytes) {
    return std::nullopt;
  }
  return tail;
}

}  // namespace gfx
