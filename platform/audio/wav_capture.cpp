// The machine's audio at the host side: the mix runs at every idle step, and
// with VZ_WAV set its frames go to a 16-bit stereo WAV file whose sizes are
// written when the machine stops.
#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/internal/machine_mix.h"
#include "platform/byte_order.h"
#include "platform/audio/pcm_mix.h"
#include "platform/internal/host_hooks.h"
#include "platform/internal/machine_parts.h"
#include "platform/settings.h"

namespace platform {
namespace {

class WavFile {
 public:
  bool Open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    data_bytes_ = 0;
    WriteHeader();
    return true;
  }
  void Write(const int16_t* frames, size_t count) {
    if (!file_) return;
    if constexpr (std::endian::native == std::endian::little) {
      // The samples are already the file's little-endian 16-bit words.
      std::fwrite(frames, 4, count, file_);
    } else {
      bytes_.resize(count * 4);
      for (size_t i = 0; i < count * 2; ++i) {
        const auto v = static_cast<uint16_t>(frames[i]);
        bytes_[2 * i] = static_cast<unsigned char>(v);
        bytes_[2 * i + 1] = static_cast<unsigned char>(v >> 8);
      }
      std::fwrite(bytes_.data(), 1, bytes_.size(), file_);
    }
    data_bytes_ += static_cast<uint32_t>(count * 4);
  }
  bool Close() {
    if (!file_) return true;
    std::fseek(file_, 0, SEEK_SET);
    WriteHeader();
    const bool ok = std::ferror(file_) == 0;
    return std::fclose(file_) == 0 && ok;
  }

 private:
  void Put32(uint32_t v) {
    uint8_t b[4];
    WriteLe32(b, v);
    std::fwrite(b, 1, 4, file_);
  }
  void Put16(uint16_t v) {
    uint8_t b[2];
    WriteLe16(b, v);
    std::fwrite(b, 1, 2, file_);
  }
  void WriteHeader() {
    std::fwrite("RIFF", 1, 4, file_);
    Put32(36 + data_bytes_);
    std::fwrite("WAVEfmt ", 1, 8, file_);
    Put32(16);
    Put16(1);  // PCM
    Put16(2);  // stereo
    Put32(HostPcmRate);
    Put32(HostPcmRate * 4);
    Put16(4);
    Put16(16);
    std::fwrite("data", 1, 4, file_);
    Put32(data_bytes_);
  }

  std::FILE* file_ = nullptr;
  uint32_t data_bytes_ = 0;
  std::vector<unsigned char> bytes_;
};

WavFile capture;
bool capturing = false;
int capture_listener = 0;
int mix_hook = -1;
std::string capture_path;

// Idle steps come much more often than the mix needs; mixing in steps of a
// few milliseconds keeps its cost per call low and the latency small.
constexpr MachineTicks MixStepTicks = MillisecondsToTicks(4);
MachineTicks last_mix = 0;

void MixNow() {
  const MachineTicks now = Now();
  if (now - last_mix < MixStepTicks && now >= last_mix) return;
  last_mix = now;
  MixDevicePcm(now);
}

}  // namespace

void StartHostAudio() {
  RestartMachineMix();
  last_mix = 0;
  capture_path = Settings().wav_capture;
  if (!capture_path.empty()) {
    capturing = capture.Open(capture_path);
    if (!capturing) {
      std::fprintf(stderr, "vzine: cannot write the audio capture %s\n", capture_path.c_str());
    } else {
      capture_listener =
          AddPcmListener([](const int16_t* frames, size_t count) { capture.Write(frames, count); });
    }
  }
  mix_hook = AddIdleHook(MixNow);
}

void StopHostAudio() {
  if (mix_hook >= 0) RemoveIdleHook(mix_hook);
  mix_hook = -1;
  MixDevicePcm(Now());
  FlushDevicePcm();
  if (capturing) {
    RemovePcmListener(capture_listener);
    if (!capture.Close()) {
      std::fprintf(stderr, "vzine: writing the audio capture %s failed\n", capture_path.c_str());
    }
    capturing = false;
  }
}

}  // namespace platform
