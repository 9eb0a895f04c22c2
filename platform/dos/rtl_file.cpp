// Untyped and typed files of the run-time library.
#include "platform/dos/rtl_file.h"

#include <algorithm>

#include "platform/dos/internal/io_check.h"

namespace platform {
namespace {

// DOS moves at most 4 GiB - 1 bytes per call; larger transfers go in pieces.
constexpr uint64_t kChunkBytes = 1u << 30;

}  // namespace

File::~File() {
  if (open_) DosClose(handle_);
}

uint16_t File::Reset(uint16_t record_size) {
  // This close goes through the I/O check, so its failure ends the program instead of being
  // returned.
  if (open_) Close();
  // Zero is refused because later calls divide by the record size; an earlier file has been closed
  // by then all the same.
  if (record_size == 0) return DosInvalidAccess;
  if (name_.empty()) return IoFileNotAssigned;
  const uint16_t result = DosOpen(name_, OpenAccess::Read, handle_);
  open_ = result == DosOk;
  record_size_ = record_size;
  return result;
}

uint16_t File::Rewrite(uint16_t record_size) {
  if (open_) Close();
  if (record_size == 0) return DosInvalidAccess;
  if (name_.empty()) return IoFileNotAssigned;
  const uint16_t result = DosCreate(name_, handle_);
  open_ = result == DosOk;
  record_size_ = record_size;
  return result;
}

// Reads in pieces until all bytes have come or one read falls short, which is taken as the end of
// the file. With 128-byte records and 300 bytes left, all 300 land in the buffer but the result is
// 2.
uint32_t File::BlockRead(void* buffer, uint32_t records) {
  if (!open_) IoCheckFailed(IoFileNotOpen, name_);
  // Widened first, since a 32-bit count times a 16-bit size can need 48 bits.
  const uint64_t total = uint64_t{records} * record_size_;
  uint64_t got = 0;
  while (got < total) {
    const auto want = static_cast<uint32_t>(std::min(total - got, kChunkBytes));
    uint32_t done = 0;
    if (const uint16_t error = DosRead(handle_, static_cast<uint8_t*>(buffer) + got, want, done)) {
      IoCheckFailed(error, name_);
    }
    got += done;
    if (done < want) break;
  }
  return static_cast<uint32_t>(got / record_size_);
}

void File::BlockWrite(const void* buffer, uint32_t records) {
  if (!open_) IoCheckFailed(IoFileNotOpen, name_);
  const uint64_t total = uint64_t{records} * record_size_;
  uint64_t put = 0;
  while (put < total) {
    const auto want = static_cast<uint32_t>(std::min(total - put, kChunkBytes));
    uint32_t done = 0;
    if (const uint16_t error =
            DosWrite(handle_, static_cast<const uint8_t*>(buffer) + put, want, done)) {
      IoCheckFailed(error, name_);
    }
    if (done < want) IoCheckFailed(IoDiskWriteError, name_);
    put += done;
  }
}

void File::Read(void* record) {
  // An incomplete last record also counts as 0 records and ends in this error.
  if (BlockRead(record, 1) != 1) IoCheckFailed(IoDiskReadError, name_);
}

void File::Write(const void* record) { BlockWrite(record, 1); }

void File::Seek(uint32_t record) {
  if (!open_) IoCheckFailed(IoFileNotOpen, name_);
  uint32_t position = 0;
  const uint64_t offset = uint64_t{record} * record_size_;
  if (const uint16_t error =
          DosSeek(handle_, static_cast<int64_t>(offset), SeekOrigin::Start, position)) {
    IoCheckFailed(error, name_);
  }
}

uint32_t File::FilePos() {
  if (!open_) IoCheckFailed(IoFileNotOpen, name_);
  uint32_t position = 0;
  // A seek by zero from the current position moves nothing and reports the byte offset.
  if (const uint16_t error = DosSeek(handle_, 0, SeekOrigin::Current, position))
    IoCheckFailed(error, name_);
  return position / record_size_;
}

uint32_t File::FileSize() {
  if (!open_) IoCheckFailed(IoFileNotOpen, name_);
  uint32_t size = 0;
  if (const uint16_t error = DosFileSize(handle_, size)) IoCheckFailed(error, name_);
  return size / record_size_;
}

// Both sides are rounded down to whole records, so an incomplete last one counts as the end: 300
// bytes in 128-byte records give true from record 2 on.
bool File::Eof() { return FilePos() >= FileSize(); }

void File::Close() {
  if (!open_) IoCheckFailed(IoFileNotOpen, name_);
  // Cleared before the close, so that the destructor does not close the handle again after a
  // failure.
  open_ = false;
  if (const uint16_t error = DosClose(handle_)) IoCheckFailed(error, name_);
}

}  // namespace platform
