#include "platform/internal/pit_counter.h"

#include <algorithm>

namespace platform {

void PitCounter::Program(uint8_t access, uint8_t mode, MachineTicks now) {
  access_ = access;
  mode_ = mode > 5 ? mode - 4 : mode;  // 6 and 7 are aliases of 2 and 3
  loaded_ = false;                     // waits for its count
  pending_ = 0;
  paused_ = false;
  triggered_ = false;
  write_high_next_ = false;
  read_high_next_ = false;
  latched_ = false;
  start_ = now;
}

void PitCounter::Load(uint32_t count, MachineTicks now) {
  if (loaded_ && Periodic()) {
    // Running in mode 2 or 3: the new count is taken at the next reload.
    Refresh(now);
    pending_ = count;
    pending_at_ = start_ + (Elapsed(now) / reload_ + 1) * reload_;
    return;
  }
  const bool was_loaded = loaded_;
  reload_ = count;
  loaded_ = true;
  if ((mode_ == 1 || mode_ == 5) && was_loaded) return;  // waits for a trigger
  start_ = now;
  paused_ = false;
  triggered_ = false;
  if (mode_ == 0 || mode_ == 4) {
    paused_ = !gate_;
    paused_elapsed_ = 0;
  }
}

bool PitCounter::WriteByte(uint8_t value, MachineTicks now) {
  uint16_t count;
  switch (access_) {
    case 1:
      count = value;
      break;
    case 2:
      count = static_cast<uint16_t>(value << 8);
      break;
    default:
      if (!write_high_next_) {
        write_low_ = value;
        write_high_next_ = true;
        return false;
      }
      write_high_next_ = false;
      count = static_cast<uint16_t>(write_low_ | (value << 8));
      break;
  }
  Load(count == 0 ? 65536u : count, now);
  return true;
}

void PitCounter::Latch(MachineTicks now) {
  if (latched_) return;  // a second latch before the read is ignored
  latch_ = Count(now);
  latched_ = true;
  read_high_next_ = false;
}

void PitCounter::LatchStatus(MachineTicks now) {
  if (status_latched_) return;
  status_ = static_cast<uint8_t>((Output(now) ? 0x80 : 0) | (loaded_ ? 0 : 0x40) | (access_ << 4) |
                                 (mode_ << 1));
  status_latched_ = true;
}

uint8_t PitCounter::ReadByte(MachineTicks now) {
  if (status_latched_) {
    status_latched_ = false;
    return status_;
  }
  const uint16_t value = latched_ ? latch_ : Count(now);
  uint8_t byte;
  if (access_ == 1) {
    byte = value & 0xFF;
    latched_ = false;
  } else if (access_ == 2) {
    byte = value >> 8;
    latched_ = false;
  } else {
    byte = read_high_next_ ? value >> 8 : value & 0xFF;
    if (read_high_next_) latched_ = false;
    read_high_next_ = !read_high_next_;
  }
  return byte;
}

void PitCounter::SetGate(bool gate, MachineTicks now) {
  Refresh(now);
  if (gate == gate_) return;
  gate_ = gate;
  if (mode_ == 0 || mode_ == 4) {
    // The gate holds and releases the count.
    if (!gate) {
      paused_elapsed_ = Elapsed(now);
      paused_ = true;
    } else if (paused_) {
      paused_ = false;
      start_ = now - paused_elapsed_;
    }
    return;
  }
  if (gate && loaded_) {
    // A rising gate restarts modes 2 and 3 and triggers modes 1 and 5.
    start_ = now;
    pending_ = 0;
    triggered_ = true;
  }
}

bool PitCounter::Output(MachineTicks t) const {
  if (!loaded_) return mode_ != 0;
  if (Periodic() && !gate_) return true;
  const MachineTicks elapsed = paused_ ? paused_elapsed_ : Elapsed(t);
  switch (mode_) {
    case 0:
      return elapsed >= reload_;
    case 1:
      return !triggered_ || elapsed >= reload_;
    case 2:
      return elapsed % reload_ != reload_ - 1;
    case 3:
      return elapsed % reload_ < (reload_ + 1) / 2;
    default:  // 4, 5: one clock low at the terminal count
      return (mode_ == 5 && !triggered_) || elapsed != reload_;
  }
}

uint32_t PitCounter::HighClocks(MachineTicks from, MachineTicks to) const {
  const auto clocks = static_cast<uint32_t>(to - from);
  // A level that cannot change: not loaded, a periodic mode with its gate
  // low, or a one-shot held by its gate.
  if (!loaded_ || (Periodic() && !gate_) || paused_) return Output(from) ? clocks : 0;
  // The one-shot modes change once in a count, at start + reload (reload is
  // at least 1, so the count has begun by then).
  const MachineTicks terminal = start_ + reload_;
  const auto from_terminal = [&] {
    const MachineTicks high_from = std::max(from, terminal);
    return high_from < to ? static_cast<uint32_t>(to - high_from) : 0u;
  };
  switch (mode_) {
    case 0:
      return from_terminal();
    case 1:
      return triggered_ ? from_terminal() : clocks;
    case 4:
    case 5:
      if (mode_ == 5 && !triggered_) return clocks;
      return clocks - (terminal >= from && terminal < to ? 1 : 0);
    default: {  // the periodic modes: clock by clock
      uint32_t high = 0;
      for (MachineTicks t = from; t < to; ++t) high += Output(t) ? 1 : 0;
      return high;
    }
  }
}

uint16_t PitCounter::Count(MachineTicks t) const {
  if (!loaded_) return static_cast<uint16_t>(reload_);
  const MachineTicks elapsed = paused_ ? paused_elapsed_ : Elapsed(t);
  if (mode_ == 2) return static_cast<uint16_t>(reload_ - elapsed % reload_);
  if (mode_ == 3) {
    // Counts down by two through each half of the square wave.
    const MachineTicks half = (reload_ + 1) / 2;
    const MachineTicks phase = elapsed % reload_;
    return static_cast<uint16_t>(reload_ - 2 * (phase < half ? phase : phase - half));
  }
  // One-shot modes count on through zero, wrapping at 16 bits.
  return static_cast<uint16_t>(reload_ - elapsed);
}

bool PitCounter::NextTerminal(MachineTicks now, MachineTicks& when) const {
  if (!Running()) return false;
  if (Periodic()) {
    when = start_ + (Elapsed(now) / reload_ + 1) * reload_;
    return true;
  }
  if (mode_ == 0 || mode_ == 4) {
    when = start_ + reload_;
    return when > now;
  }
  return false;  // modes 1 and 5 need a gate edge, which channel 0 never gets
}

}  // namespace platform
