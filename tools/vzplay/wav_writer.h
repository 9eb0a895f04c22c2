// A 16-bit PCM WAV file on the host, written as the frames come. A file
// appears, replacing any old one, only when Finish succeeds; "-" writes to
// standard output instead.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/replacement_file.h"

namespace vzplay {

class WavWriter {
 public:
  // Starts the new file; Ok() tells whether that worked, error() why not.
  WavWriter(const std::string& host_path, uint16_t channels, uint32_t rate_hz);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool Ok() const { return file_ != nullptr && error_.empty(); }
  const std::string& error() const { return error_; }
  // `count` interleaved samples (frames x channels).
  void Write(const int16_t* samples, size_t count);
  // Fills in the sizes (when the output can seek back) and puts a file in
  // place; false (with error()) when any write failed, and then an old file
  // is left as it was.
  bool Finish();

 private:
  void WriteHeader(uint64_t data_bytes);
  void WriteFailed();

  std::optional<platform::ReplacementFile> replacement_;  // none for standard output
  std::string path_;
  std::string error_;
  std::FILE* file_ = nullptr;
  bool seekable_ = false;
  long header_at_ = 0;  // where the header lies in a seekable output
  uint16_t channels_;
  uint32_t rate_hz_;
  uint64_t data_bytes_ = 0;
  // Written before it is read: left uninitialised, so that its pages are
  // only touched as the stream reaches them.
  static constexpr size_t kBufferBytes = size_t{1} << 16;
  std::unique_ptr<char[]> buffer_{new char[kBufferBytes]};
};

}  // namespace vzplay
