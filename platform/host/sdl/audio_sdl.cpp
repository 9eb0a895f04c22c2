// The live host audio device: the machine's mixed PCM played through SDL.
//
// The device opens the first time an attached audio device changes its
// output, so a program that never makes a sound never opens one. Frames go
// through a ring from the machine's thread (the mix's listener) to SDL's
// audio thread. The two clocks drift apart: when the ring's mean fill grows
// the callback skips a frame now and then, when it shrinks it repeats one, a
// 0.2 % change of speed nobody hears; only a ring that overflows drops a
// whole block. An empty ring while sound plays counts as an underrun and
// plays silence until the ring has filled again.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/pcm_mix.h"
#include "platform/audio/resampler.h"
#include "platform/devices/audio_device.h"
#include "platform/host/sdl/sdl_host.h"
#include "platform/settings.h"

namespace platform {
namespace {

// SDL's buffer: 10 ms at 48 kHz. A whole number of milliseconds: SDL's disk
// driver (the tests' sound card) sleeps whole milliseconds per buffer, and
// 256 frames made it play 7 % fast.
constexpr int kDeviceFrames = 480;
// One frame in this many is taken twice or skipped while the ring is off
// its target.
constexpr size_t kAdjustEvery = 512;
// Device buffers played before the mean fill becomes the reference (~3 s).
constexpr uint64_t kSettleCallbacks = 280;

// The sound libraries behind SDL (ALSA above all) write their own
// complaints to standard error when there is no sound card: eight lines of
// them before the program's one notice. While SDL opens the sound system
// and the device, standard error goes nowhere; what fails is told by the
// notice, with SDL's reason.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) close(nowhere);
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

class LiveAudio {
 public:
  ~LiveAudio() { Close(); }

  // Called by the mix with every new block of host frames.
  void Take(const int16_t* frames, size_t count) {
    if (device_ == 0) {
      if (tried_ || !SomeDeviceHasSounded()) return;
      tried_ = true;
      if (!Open()) return;
    }
    if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
      std::fprintf(stderr, "vzine: the audio device went away; going on silently\n");
      Close();
      return;
    }
    const int16_t* data = frames;
    if (to_device_) {
      std::vector<float> in(count * 2), out;
      for (size_t i = 0; i < count * 2; ++i) in[i] = frames[i] / 32768.0f;
      to_device_->Process(in.data(), count, out);
      converted_.resize(out.size());
      for (size_t i = 0; i < out.size(); ++i) {
        converted_[i] = static_cast<int16_t>(std::clamp(out[i] * 32768.0f, -32768.0f, 32767.0f));
      }
      data = converted_.data();
      count = converted_.size() / 2;
    }
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < count; ++i) {
      if (fill_ == capacity_) {
        // Overflow: the oldest block goes, so the delay cannot grow.
        read_ = (read_ + kDeviceFrames) % capacity_;
        fill_ -= kDeviceFrames;
      }
      ring_[2 * write_] = data[2 * i];
      ring_[2 * write_ + 1] = data[2 * i + 1];
      write_ = (write_ + 1) % capacity_;
      ++fill_;
    }
    primed_ = primed_ || fill_ >= target_;
  }

  uint64_t Underruns() const { return underruns_.load(); }

  void Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

 private:
  static bool SomeDeviceHasSounded() {
    for (const AttachedAudioDevice& d : AudioDevices()) {
      if (d.device->LastChange()) return true;
    }
    return false;
  }

  bool Open() {
    bool opened = false;
    {
      QuietStandardError quiet;
      opened = OpenQuietly();
    }
    if (!opened) std::fprintf(stderr, "vzine: %s; going on silently\n", why_.c_str());
    return opened;
  }

  // Opens the sound system and the device, or says why not in why_.
  bool OpenQuietly() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why_ = std::string("no audio (") + SDL_GetError() + ")";
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(HostPcmRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = [](void* self, Uint8* stream, int bytes) {
      static_cast<LiveAudio*>(self)->Fill(reinterpret_cast<int16_t*>(stream),
                                          static_cast<size_t>(bytes) / 4);
    };
    want.userdata = this;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      why_ = std::string("no audio device (") + SDL_GetError() + ")";
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    // The device's own rate: the mix's 48 kHz is converted here rather than
    // by SDL, with the same resampler as every emulated device.
    if (got.freq != static_cast<int>(HostPcmRate)) {
      to_device_ = std::make_unique<Resampler>(HostPcmRate, got.freq, 2);
    }
    const size_t rate = static_cast<size_t>(got.freq);
    target_ = std::max<size_t>(rate * Settings().audio_lead_ms / 1000, kDeviceFrames);
    capacity_ = std::max<size_t>(rate / 4, target_ * 4);  // at most 250 ms held
    ring_.assign(capacity_ * 2, 0);
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  // SDL's audio thread.
  void Fill(int16_t* out, size_t frames) {
    std::lock_guard lock(mutex_);
    FollowDrift();
    for (size_t i = 0; i < frames; ++i) {
      if (!primed_ || fill_ == 0) {
        if (primed_) ++underruns_;
        primed_ = false;  // wait for the ring to fill again before resuming
        std::fill(out + 2 * i, out + 2 * frames, int16_t{0});
        return;
      }
      out[2 * i] = ring_[2 * read_];
      out[2 * i + 1] = ring_[2 * read_ + 1];
      ++served_;
      const bool adjust = served_ % kAdjustEvery == 0;
      if (adjust && drift_ < 0) continue;  // take this frame twice
      const size_t step = adjust && drift_ > 0 && fill_ > 1 ? 2 : 1;
      read_ = (read_ + step) % capacity_;
      fill_ -= step;
    }
  }

  // The ring's fill swings with the machine's bursts; its mean moves only
  // with the drift between the machine's clock and the card's. The mean a
  // few seconds in is the reference; a mean that strays from it by more than
  // a device buffer turns the correction on until it is back.
  void FollowDrift() {
    mean_fill_ += (static_cast<double>(fill_) - mean_fill_) / 64.0;
    if (!primed_) return;
    ++callbacks_;
    if (callbacks_ == kSettleCallbacks) reference_fill_ = mean_fill_;
    if (callbacks_ < kSettleCallbacks) return;
    const double off = mean_fill_ - reference_fill_;
    if (off > kDeviceFrames) drift_ = 1;
    if (off < -kDeviceFrames) drift_ = -1;
    if (drift_ > 0 && off <= 0) drift_ = 0;
    if (drift_ < 0 && off >= 0) drift_ = 0;
  }

  SDL_AudioDeviceID device_ = 0;
  bool tried_ = false;
  std::string why_;  // why the device did not open
  std::unique_ptr<Resampler> to_device_;
  std::vector<int16_t> converted_;

  std::mutex mutex_;
  std::vector<int16_t> ring_;
  size_t capacity_ = 0, read_ = 0, write_ = 0, fill_ = 0, target_ = 0;
  bool primed_ = false;
  uint64_t served_ = 0;
  double mean_fill_ = 0, reference_fill_ = 0;
  uint64_t callbacks_ = 0;
  int drift_ = 0;  // +1: skip a frame now and then, -1: repeat one
  std::atomic<uint64_t> underruns_{0};
};

std::unique_ptr<LiveAudio> live;
int live_listener = 0;

}  // namespace

namespace sdl {

void StartLiveAudio() {
  live = std::make_unique<LiveAudio>();
  live_listener =
      AddPcmListener([](const int16_t* frames, size_t count) { live->Take(frames, count); });
}

void StopLiveAudio() {
  if (!live) return;
  RemovePcmListener(live_listener);
  live.reset();
}

uint64_t LiveAudioUnderruns() { return live ? live->Underruns() : 0; }

}  // namespace sdl
}  // namespace platform
