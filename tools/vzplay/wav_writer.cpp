#include "tools/vzplay/wav_writer.h"

#include <fcntl.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>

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

// The largest data size a header can hold. A stream that cannot seek back
// keeps it: "as long as the stream", as streaming WAV writers mark it.
constexpr uint64_t kLargestData = 0xFFFFFFFFu - 36;

}  // namespace

WavWriter::WavWriter(const std::string& host_path, uint16_t channels, uint32_t rate_hz)
    : path_(host_path == "-" ? "standard output" : host_path),
      channels_(channels),
      rate_hz_(rate_hz) {
  if (host_path == "-") {
    file_ = stdout;
  } else {
    std::error_code ignored;
    if (std::filesystem::is_directory(host_path, ignored)) {
      error_ = "cannot create " + host_path + ": " + std::strerror(EISDIR);
      return;
    }
    replacement_.emplace(host_path);
    if (!replacement_->Ok()) {
      error_ = "cannot create " + replacement_->error();
      return;
    }
    file_ = std::fopen(replacement_->TemporaryPath().c_str(), "wb");
    if (file_ == nullptr) {
      error_ = "cannot create " + host_path + ": " + std::strerror(errno);
      return;
    }
  }
  // Large writes: a render produces megabytes in 1/50 s pieces. 64 KB a
  // write costs no more than larger ones and stays in the cache.
  std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferBytes);
  // The sizes are filled in at the end where the WAV began: a standard
  // output that already holds bytes keeps them. One opened for appending
  // (">>") writes at its end whatever the position says, so it is treated
  // as a stream that cannot seek back.
  const long start = std::ftell(file_);
  const int flags = fcntl(fileno(file_), F_GETFL);
  seekable_ = start >= 0 && flags != -1 && (flags & O_APPEND) == 0;
  if (seekable_) header_at_ = start;
  WriteHeader(seekable_ ? 0 : kLargestData);
}

// A writer dropped before Finish leaves no file behind (the render failed).
WavWriter::~WavWriter() {
  if (file_ != nullptr && file_ != stdout) std::fclose(file_);
}

void WavWriter::WriteFailed() {
  if (error_.empty()) error_ = "cannot write " + path_ + ": " + std::strerror(errno);
}

void WavWriter::WriteHeader(uint64_t data_bytes) {
  // Sizes beyond 4 GiB cannot be stored; such a file keeps the largest.
  const uint32_t data =
      static_cast<uint32_t>(data_bytes > kLargestData ? kLargestData : data_bytes);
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
  if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) WriteFailed();
}

void WavWriter::Write(const int16_t* samples, size_t count) {
  if (!Ok()) return;
  data_bytes_ += count * 2;
  if constexpr (std::endian::native == std::endian::little) {
    if (std::fwrite(samples, 2, count, file_) != count) WriteFailed();
    return;
  }
  std::vector<char> bytes(count * 2);
  for (size_t i = 0; i < count; ++i) {
    const auto v = static_cast<uint16_t>(samples[i]);
    bytes[2 * i] = static_cast<char>(v & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(v >> 8);
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) WriteFailed();
}

bool WavWriter::Finish() {
  if (!Ok()) return false;
  if (seekable_) {
    if (std::fseek(file_, header_at_, SEEK_SET) != 0) {
      WriteFailed();
    } else {
      WriteHeader(data_bytes_);
    }
  }
  if (std::fflush(file_) != 0) WriteFailed();
  if (file_ != stdout) {
    if (std::fclose(file_) != 0) WriteFailed();
    file_ = nullptr;
  }
  if (!error_.empty()) return false;
  if (replacement_ && !replacement_->Commit()) {
    error_ = "cannot write " + replacement_->error();
    return false;
  }
  return true;
}

}  // namespace vzplay
