// The read-only DOS file stream the loaders read from.
//
// As the run-time library's stream object: once Status is not Ok every
// further operation does nothing (a read then fills its buffer with zeros),
// until Reset clears the error. ErrorInfo holds the DOS error code of the
// failed call, or 0 when a read found the file too short.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/dos/files.h"

namespace player {

enum class StreamStatus : int16_t {
  Ok = 0,
  Error = -1,
  InitError = -2,  // the open failed
  ReadError = -3,  // a read failed or came up short
  WriteError = -4,
};

class FileStream {
 public:
  FileStream() = default;
  explicit FileStream(std::string_view name) { Open(name); }
  ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  void Open(std::string_view name);  // read-only
  void Close();

  void Read(void* buffer, uint32_t count);
  void Seek(uint32_t position);
  uint32_t Position();
  uint32_t Size();
  void Reset();  // clears Status and ErrorInfo

  // Puts the stream into the error state a failed call would leave: a
  // container that passed over a damaged member gives its error back.
  void Fail(StreamStatus status, uint16_t info);

  bool IsOpen() const { return open_; }
  StreamStatus Status = StreamStatus::Ok;
  uint16_t ErrorInfo = 0;

 private:
  platform::DosHandle handle_ = 0;
  bool open_ = false;
};

}  // namespace player
