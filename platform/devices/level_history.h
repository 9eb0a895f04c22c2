// The output of a step-shaped device (a printer-port DAC, the Sound
// Blaster's DAC pair): the levels its writes set, each from its moment on,
// in whole steps of 1/scale, as the frames of the mix. A frame is the level
// averaged over its span, or weighted by a triangle over the frames on
// either side of its moment, so a write's timing within a frame is kept;
// the sums are whole numbers, scaled once. The changes are kept from the
// oldest span the mix may still ask for.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/machine_time.h"

namespace platform {

// How a triangle frame's exact sum becomes a float: rounded to float and
// then scaled (the printer DAC's), or scaled in double and rounded once
// (the Sound Blaster's). Each device keeps its own, and so its renders'
// bytes.
enum class TriangleRounding { FloatSum, DoubleScale };

template <int Channels, TriangleRounding Rounding = TriangleRounding::FloatSum>
class LevelHistory {
 public:
  using Levels = std::array<int32_t, Channels>;

  LevelHistory(const Levels& initial, int32_t scale)
      : level_(initial), latest_(initial), scale_(scale) {}
  LevelHistory(const LevelHistory&) = delete;  // end_ points into changes_
  LevelHistory& operator=(const LevelHistory&) = delete;

  // Whether a write changes the level is as good as random for music (a
  // mono DAC's byte often stays the same from one sample to the next): the
  // entry is written either way and counted only when it is a change, so
  // that no branch waits on the value. A DAC's every sample comes here, so
  // the common path is a compare, a few stores and an add to one pointer;
  // the full history's path is a tail call, so that it saves no registers.
  void Set(MachineTicks t, const Levels& levels) {
    if (end_ == room_end_) [[unlikely]]
      return GrowAndSet(t, levels);
    *end_ = {t, levels};
    end_ += levels != latest_;
    latest_ = levels;
  }

  // Set for `count` writes in time order, write(i) giving the i-th one's
  // moment and levels: the history's room made once, the loop on locals.
  template <class Write>
  void SetRun(size_t count, Write write) {
    if (static_cast<size_t>(room_end_ - end_) < count) Reserve(this->count() + count);
    Change* end = end_;
    Levels latest = latest_;
    for (size_t i = 0; i < count; ++i) {
      const Change change = write(i);
      *end = change;
      end += change.level != latest;
      latest = change.level;
    }
    end_ = end;
    latest_ = latest;
  }

  // Appends the mean level over each frame first..end - 1, in -1..1
  // (interleaved), on a time line where a frame lasts `frame_units` and a
  // PIT clock `clock_units` (a device's own frames: its ticks per frame and
  // 1; frames at any rate: PitClockHz and the rate). Frames come in
  // increasing order, and the changes no later frame can need are
  // forgotten.
  void AppendFrames(uint64_t first, uint64_t end, uint64_t frame_units, uint64_t clock_units,
                    std::vector<float>& out);
  // The same with each frame the level weighted by a triangle over the
  // frame before and after its moment (AudioDevice::RenderTrianglesAtRate),
  // frames of 1 / rate s. Not mixed with AppendFrames on one history.
  void AppendTriangles(uint64_t first, uint64_t end, uint32_t rate, std::vector<float>& out);

  const Levels& Latest() const { return latest_; }  // the levels of the last Set
  std::optional<MachineTicks> LastChange() const {
    if (end_ != changes_.data()) return end_[-1].time;
    return forgotten_ ? std::optional<MachineTicks>(last_forgotten_) : std::nullopt;
  }

  struct Change {
    MachineTicks time;
    Levels level;
  };

 private:
  void Forget();                 // drops the changes before next_
  void Reserve(size_t changes);  // room for this many in all // drops the changes before next_
  void GrowAndSet(MachineTicks t, const Levels& levels);  // Set with more room past end_
  size_t count() const { return static_cast<size_t>(end_ - changes_.data()); }

  Levels level_;                     // in force before changes_[next_]
  Levels latest_;                    // after the last change
  int32_t scale_;                    // the level of full scale (1.0)
  std::vector<Change> changes_;      // oldest first, the first count() of them
  Change* end_ = nullptr;            // past the last change, in changes_
  Change* room_end_ = nullptr;       // changes_'s end
  size_t next_ = 0;                  // first change not yet applied to level_
  MachineTicks last_forgotten_ = 0;  // the latest change Forget dropped, if forgotten_
  bool forgotten_ = false;
  // AppendTriangles: the rising half of the frame before `rise_frame_`,
  // as 2F times the level's integral weighted by (t - start) / F over it.
  std::array<int64_t, Channels> rise_{};
  uint64_t rise_frame_ = ~uint64_t{0};
};

extern template class LevelHistory<1, TriangleRounding::FloatSum>;
extern template class LevelHistory<2, TriangleRounding::DoubleScale>;

}  // namespace platform
