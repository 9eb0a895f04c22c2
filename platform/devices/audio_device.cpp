// The list of devices that feed the mix, and the level history of the
// step-shaped outputs.
#include "platform/devices/audio_device.h"

#include <algorithm>

namespace platform {
namespace {

std::vector<AttachedAudioDevice> devices;
void (*detach_hook)(AudioDevice*) = nullptr;

// Applied changes are dropped in batches so that Set stays cheap.
constexpr size_t CompactAfter = 4096;

}  // namespace

void AttachAudioDevice(AudioDevice* device) {
  DetachAudioDevice(device);
  devices.push_back({device, Now()});
}

void DetachAudioDevice(AudioDevice* device) {
  const bool attached =
      std::any_of(devices.begin(), devices.end(),
                  [device](const AttachedAudioDevice& d) { return d.device == device; });
  if (attached && detach_hook) detach_hook(device);
  std::erase_if(devices, [device](const AttachedAudioDevice& d) { return d.device == device; });
}

const std::vector<AttachedAudioDevice>& AudioDevices() { return devices; }

void SetAudioDetachHook(void (*hook)(AudioDevice* device)) { detach_hook = hook; }

int64_t LevelHistory::Area(MachineTicks from, MachineTicks to) {
  int64_t area = 0;
  MachineTicks at = from;
  while (next_ < changes_.size() && changes_[next_].time < to) {
    const Change& c = changes_[next_];
    if (c.time > at) {
      area += int64_t{level_} * static_cast<int64_t>(c.time - at);
      at = c.time;
    }
    level_ = c.level;
    ++next_;
  }
  area += int64_t{level_} * static_cast<int64_t>(to - at);
  if (next_ >= CompactAfter) {
    changes_.erase(changes_.begin(), changes_.begin() + static_cast<std::ptrdiff_t>(next_));
    next_ = 0;
  }
  return area;
}

void LevelHistory::AppendFrames(uint64_t first, uint64_t end, uint32_t ticks_per_frame,
                                std::vector<float>& out) {
  if (end <= first) return;
  const float full = float(scale_);
  const float frame_full = float(int64_t{scale_} * ticks_per_frame);
  size_t at = out.size();
  out.resize(at + static_cast<size_t>(end - first));
  uint64_t n = first;
  while (n < end) {
    // Frames before the one the next change falls in hold the level.
    uint64_t held_end = end;
    if (next_ < changes_.size()) held_end = std::min(end, changes_[next_].time / ticks_per_frame);
    if (held_end > n) {
      std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(at), held_end - n,
                  float(level_) / full);
      at += static_cast<size_t>(held_end - n);
      n = held_end;
      continue;
    }
    out[at++] = float(Area(n * ticks_per_frame, (n + 1) * ticks_per_frame)) / frame_full;
    ++n;
  }
}

}  // namespace platform
