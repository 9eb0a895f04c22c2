// DMA playback of the Sound Blaster DSP, in machine time.
#include <algorithm>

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

uint64_t SbPlayback::PeriodsEndedBy(MachineTicks until) const {
  // The last period index k with PeriodTime(k) <= until.
  if (until < epoch_) return 0;
  const uint64_t period = 256u - time_constant_;
  return ((until - epoch_ + 1) * MicrosPerSecond - 1) / (period * PitClockHz);
}

// The bytes of the periods due, pulled from the channel in runs (up to the
// block's end, a stall, or the run buffer's size) and handed to the DAC as
// one run of levels each.
void SbPlayback::Advance(MachineTicks until) {
  const uint64_t per_period = stereo_frames_ ? 2 : 1;
  const bool stereo = stereo_frames_ || mixer_stereo_;
  // A period in millionths of a PIT clock.
  const uint64_t period_units = (256u - time_constant_) * uint64_t{PitClockHz};
  // Bytes of period periods_ already taken: a stereo frame can straddle the
  // end of an auto-initialised block, its second byte the next block's first.
  uint32_t phase = 0;
  while (active_ && !stalled_) {
    const uint64_t due = PeriodsEndedBy(until);
    const uint64_t bytes_due = (due - periods_) * per_period + (phase ? per_period - phase : 0);
    if (bytes_due == 0) break;
    const uint64_t want = std::min<uint64_t>(bytes_due, RunBytes);
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(want, block_bytes_ - done_));
    const size_t got = DmaReadBlock(dma_channel_, run_bytes_.data(), chunk);
    // The time of period periods_, and the count in a local: the stores of
    // the levels could alias a member.
    uint64_t periods = periods_;
    MachineTicks time = PeriodTime(periods);
    // Each period's time from its index (a product and a division by a
    // constant), so that no period waits for the one before.
    const MachineTicks epoch = epoch_;
    auto next_period = [&] {
      ++periods;
      time = epoch + periods * period_units / MicrosPerSecond;
    };
    size_t levels = 0;
    SbLevel* out = run_levels_.data();
    const uint8_t* bytes = run_bytes_.data();
    if (!stereo) {
      for (size_t i = 0; i < got; ++i) {
        next_period();
        out[levels++] = {time, bytes[i], bytes[i]};
      }
      if (got > 0) left_ = right_ = bytes[got - 1];
    } else if (stereo_frames_) {
      // Two bytes a period, the level pair complete at the right one.
      size_t i = 0;
      auto one_byte = [&] {
        if (phase == 0) next_period();
        phase ^= 1;
        const bool right = byte_count_ & 1;
        (right ? right_ : left_) = bytes[i];
        ++byte_count_;
        if (right) out[levels++] = {time, left_, right_};
        ++i;
      };
      // Byte by byte until a period starts on a left byte; then whole
      // periods, a left and a right byte each, with the same levels.
      while (i < got && (phase != 0 || (byte_count_ & 1) != 0)) one_byte();
      const size_t pairs = (got - i) / 2;
      for (size_t p = 0; p < pairs; ++p, i += 2) {
        next_period();
        out[levels++] = {time, bytes[i], bytes[i + 1]};
      }
      if (pairs > 0) {
        left_ = bytes[i - 2];
        right_ = bytes[i - 1];
        byte_count_ += static_cast<uint32_t>(2 * pairs);
      }
      while (i < got) one_byte();
    } else {
      // The mixer's stereo switch: the bytes alternate between the channels.
      uint32_t count = byte_count_;
      uint8_t left = left_, right = right_;
      for (size_t i = 0; i < got; ++i) {
        next_period();
        (count & 1 ? right : left) = bytes[i];
        ++count;
        out[levels++] = {time, left, right};
      }
      byte_count_ = count;
      left_ = left;
      right_ = right;
    }
    periods_ = periods;
    if (!stereo) byte_count_ += static_cast<uint32_t>(got);
    done_ += static_cast<uint32_t>(got);
    SbOutputRun(run_levels_.data(), levels);
    if (got < chunk) {
      stalled_ = true;
      return;
    }
    if (done_ >= block_bytes_) EndBlock();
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
