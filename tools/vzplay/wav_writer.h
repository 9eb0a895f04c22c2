// A 16-bit PCM WAV file on the host, written as the frames come. The file
// appears, replacing any old one, only when Finish succeeds.
#pragma once
#include <cstdint>
#include <fstream>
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

  bool Ok() const { return replacement_.Ok() && file_.good(); }
  const std::string& error() const { return error_; }
  // `count` interleaved samples (frames x channels).
  void Write(const int16_t* samples, size_t count);
  // Fills in the sizes and puts the file in place; false (with error()) when
  // any write failed, and then the old file is left as it was.
  bool Finish();

 private:
  void WriteHeader();

  platform::ReplacementFile replacement_;
  std::string path_;
  std::string error_;
  std::vector<char> buffer_ = std::vector<char>(1u << 20);  // before file_: it uses it
  std::ofstream file_;
  uint16_t channels_;
  uint32_t rate_hz_;
  uint64_t data_bytes_ = 0;
};

}  // namespace vzplay
