/*
 * Wraps a DOS file handle so that loaders can make a run of calls and check Status once at the
 * end. Each operation passes its DOS error to Fail, and later reads, seeks and queries then skip
 * DOS. Closing depends on open_ alone, so a failed stream still gives its handle back.
 */
#include "player/file_stream.h"

#include <cstring>

namespace player {

FileStream::~FileStream() { Close(); }

void FileStream::Fail(StreamStatus status, uint16_t info) {
  if (Status != StreamStatus::Ok) return;  // the first error is the one kept
  Status = status;
  ErrorInfo = info;
}

void FileStream::Open(std::string_view name) {
  // Reopening releases the earlier handle first, then clears its error, which would otherwise hide
  // the result of this open.
  Close();
  Reset();
  const uint16_t error = platform::DosOpen(name, platform::OpenAccess::Read, handle_);
  if (error != platform::DosOk) {
    Fail(StreamStatus::InitError, error);
    return;
  }
  open_ = true;
}

void FileStream::Close() {
  if (!open_) return;
  platform::DosClose(handle_);
  open_ = false;
}

void FileStream::Read(void* buffer, uint32_t count) {
  if (count == 0) return;  // nothing to read or to fill (an empty table may have no buffer)
  if (Status == StreamStatus::Ok) {
    uint32_t done = 0;
    const uint16_t error = platform::DosRead(handle_, buffer, count, done);
    if (error != platform::DosOk) {
      Fail(StreamStatus::ReadError, error);
    } else if (done < count) {
      Fail(StreamStatus::ReadError, 0);
    } else {
      return;
    }
  }
  // Reached on an earlier error, a failed read or a short one. Bytes a short read did deliver are
  // cleared too, so callers never see a partly filled buffer.
  std::memset(buffer, 0, count);
}

void FileStream::Seek(uint32_t position) {
  if (Status != StreamStatus::Ok) return;
  uint32_t at = 0;
  const uint16_t error = platform::DosSeek(handle_, position, platform::SeekOrigin::Start, at);
  if (error != platform::DosOk) Fail(StreamStatus::Error, error);
}

uint32_t FileStream::Position() {
  if (Status != StreamStatus::Ok) return 0;
  uint32_t at = 0;
  const uint16_t error = platform::DosSeek(handle_, 0, platform::SeekOrigin::Current, at);
  if (error != platform::DosOk) Fail(StreamStatus::Error, error);
  return at;
}

uint32_t FileStream::Size() {
  if (Status != StreamStatus::Ok) return 0;
  uint32_t size = 0;
  const uint16_t error = platform::DosFileSize(handle_, size);
  if (error != platform::DosOk) Fail(StreamStatus::Error, error);
  return size;
}

void FileStream::Reset() {
  Status = StreamStatus::Ok;
  ErrorInfo = 0;
}

}  // namespace player
