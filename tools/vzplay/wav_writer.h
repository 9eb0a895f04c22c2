// A 16-bit PCM WAV file on the host, written as the frames come.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace vzplay {

class WavWriter {
 public:
  // Creates (replaces) the file; Ok() tells whether that worked.
  WavWriter(const std::string& host_path, uint16_t channels, uint32_t rate_hz);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool Ok() const { return file_.good(); }
  // `count` interleaved samples (frames x channels).
  void Write(const int16_t* samples, size_t count);
  // Fills in the sizes; false when any write failed.
  bool Finish();

 private:
  void WriteHeader();

  std::vector<char> buffer_ = std::vector<char>(1u << 20);  // before file_: it uses it
  std::ofstream file_;
  uint16_t channels_;
  uint32_t rate_hz_;
  uint64_t data_bytes_ = 0;
  bool finished_ = false;
};

}  // namespace vzplay
