#include "tools/vzplay/wav_writer.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

namespace vzplay {
namespace {

// RIFF fields are little-endian whatever the host is.
void Put16(std::vector<char>& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::vector<char>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<uint16_t>(v >> 16));
}
void PutTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

WavWriter::WavWriter(const std::string& host_path, uint16_t channels, uint32_t rate_hz)
    : replacement_(host_path), path_(host_path), channels_(channels), rate_hz_(rate_hz) {
  if (!replacement_.Ok()) {
    error_ = "cannot create " + replacement_.error();
    return;
  }
  // Large writes: a render produces megabytes in 1/50 s pieces.
  file_.rdbuf()->pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  file_.open(replacement_.TemporaryPath(), std::ios::binary | std::ios::trunc);
  if (!file_) error_ = "cannot create " + host_path;
  if (file_) WriteHeader();
}

// A writer dropped before Finish leaves no file behind (the render failed).
WavWriter::~WavWriter() = default;

void WavWriter::WriteHeader() {
  // Sizes beyond 4 GiB cannot be stored; such a file keeps the largest.
  const uint32_t data =
      data_bytes_ > 0xFFFFFFF0u ? 0xFFFFFFF0u : static_cast<uint32_t>(data_bytes_);
  std::vector<char> h;
  PutTag(h, "RIFF");
  Put32(h, 36 + data);
  PutTag(h, "WAVE");
  PutTag(h, "fmt ");
  Put32(h, 16);
  Put16(h, 1);  // PCM
  Put16(h, channels_);
  Put32(h, rate_hz_);
  Put32(h, rate_hz_ * channels_ * 2u);
  Put16(h, static_cast<uint16_t>(channels_ * 2u));
  Put16(h, 16);
  PutTag(h, "data");
  Put32(h, data);
  file_.write(h.data(), static_cast<std::streamsize>(h.size()));
}

void WavWriter::Write(const int16_t* samples, size_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    file_.write(reinterpret_cast<const char*>(samples), static_cast<std::streamsize>(count * 2));
    data_bytes_ += count * 2;
    return;
  }
  std::vector<char> bytes(count * 2);
  for (size_t i = 0; i < count; ++i) {
    const auto v = static_cast<uint16_t>(samples[i]);
    bytes[2 * i] = static_cast<char>(v & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(v >> 8);
  }
  file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  data_bytes_ += bytes.size();
}

bool WavWriter::Finish() {
  if (!Ok()) {
    if (error_.empty()) error_ = "cannot write " + path_ + ": " + std::strerror(errno);
    return false;
  }
  file_.seekp(0);
  WriteHeader();
  file_.close();
  if (file_.fail()) {
    error_ = "cannot write " + path_ + ": " + std::strerror(errno);
    return false;
  }
  if (!replacement_.Commit()) {
    error_ = "cannot write " + replacement_.error();
    return false;
  }
  return true;
}

}  // namespace vzplay
