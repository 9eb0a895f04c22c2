// DMA playback of the Sound Blaster DSP, in machine time.
#include "platform/devices/internal/sb_card.h"

namespace platform {
namespace {

// A sample period of time constant tc lasts (256 - tc) microseconds.
constexpr uint64_t MicrosPerSecond = 1'000'000;

}  // namespace

void SbPlayback::Reset(const SbConfig& config) {
  Stop();
  // Detaches from the old channel first, because the assignment below wipes dma_channel_.
  AttachDmaRequester(dma_channel_, nullptr);
  *this = SbPlayback{};
  dma_channel_ = config.dma;
  AttachDmaRequester(dma_channel_, this);
}

void SbPlayback::Stop() {
  if (event_) CancelEvent(event_);
  event_ = 0;
  active_ = false;
  stalled_ = false;
  high_speed_ = false;
}

// Counts from epoch_ on every call and multiplies before dividing, so rounding does not add up
// over the periods. With time constant 156 a period is 100 microseconds, and index 50 lies 5000
// microseconds after epoch_.
MachineTicks SbPlayback::PeriodTime(uint64_t index) const {
  const uint64_t period = 256u - time_constant_;
  return epoch_ + index * period * PitClockHz / MicrosPerSecond;
}

void SbPlayback::SetTimeConstant(uint8_t tc) {
  // Periods already past are played at the old rate; only then may epoch_ restart for the new one.
  Advance(Now());
  time_constant_ = tc;
  epoch_ = Now();
  periods_ = 0;
  Reschedule();
}

void SbPlayback::Start(uint32_t bytes, bool auto_initialise, bool high_speed, bool stereo_frames) {
  Advance(Now());
  if (event_) CancelEvent(event_);
  event_ = 0;
  active_ = true;
  stalled_ = false;
  auto_initialise_ = auto_initialise;
  high_speed_ = high_speed;
  stereo_frames_ = stereo_frames;
  mixer_stereo_ = !stereo_frames && SbMixerStereo();
  exit_after_block_ = false;
  block_bytes_ = bytes;
  done_ = 0;
  // Unlike done_, this count runs on across auto-initialised blocks, so left and right keep
  // alternating after a block of odd length.
  byte_count_ = 0;
  epoch_ = Now();
  periods_ = 0;
  Reschedule();
}

void SbPlayback::DmaChannelReady() {
  if (!active_ || !stalled_) return;
  stalled_ = false;
  // The waiting time is not made up: the next byte is due one full period after the channel opens.
  epoch_ = Now();
  periods_ = 0;
  Reschedule();
}

// One byte from the channel into the DAC; false when the channel gives none.
bool SbPlayback::TakeByte(MachineTicks when) {
  uint8_t value;
  if (!DmaReadCycle(dma_channel_, value)) {
    stalled_ = true;
    return false;
  }
  const bool right = (stereo_frames_ || mixer_stereo_) && (byte_count_ & 1);
  if (stereo_frames_ || mixer_stereo_) {
    (right ? right_ : left_) = value;
  } else {
    left_ = right_ = value;
  }
  ++byte_count_;
  ++done_;
  // A stereo frame goes out once, with its right byte; otherwise each byte gives a new level.
  if (!stereo_frames_ || right) SbOutput(when, left_, right_);
  if (done_ >= block_bytes_) EndBlock();
  return true;
}

void SbPlayback::EndBlock() {
  ++blocks_ended_;
  done_ = 0;
  if (!auto_initialise_ || exit_after_block_) {
    active_ = false;
    high_speed_ = false;
    auto_initialise_ = false;
  }
  SbRaiseIrq8();
}

void SbPlayback::Advance(MachineTicks until) {
  while (active_ && !stalled_) {
    const MachineTicks when = PeriodTime(periods_ + 1);
    if (when > until) break;
    ++periods_;
    const int bytes = stereo_frames_ ? 2 : 1;
    // A block of odd length ends on a left byte, so active_ is tested before each byte.
    for (int i = 0; i < bytes && active_; ++i) {
      if (!TakeByte(when)) return;
    }
  }
}

void SbPlayback::Reschedule() {
  if (event_) CancelEvent(event_);
  event_ = 0;
  if (!active_ || stalled_) return;
  const uint32_t per_period = stereo_frames_ ? 2 : 1;
  // Rounded up: 5 bytes left in stereo frames need 3 periods.
  const uint64_t periods_left = (block_bytes_ - done_ + per_period - 1) / per_period;
  event_ = ScheduleAt(PeriodTime(periods_ + periods_left), [this] {
    event_ = 0;
    Advance(Now());
    Reschedule();
  });
}

}  // namespace platform
