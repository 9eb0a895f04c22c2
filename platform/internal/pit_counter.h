// Internal to platform/: one 8254 counter as a function of machine time (the
// timer in core/, the speaker gate in devices/). Nothing ticks; output and
// count are computed from when the present count began.
#pragma once
#include <cstdint>

#include "platform/machine_time.h"

namespace platform {

class PitCounter {
 public:
  // Mode and byte access from a control word (bits 5..1 of it, shifted down).
  void Program(uint8_t access, uint8_t mode, MachineTicks now);
  // One byte to the counter's data port; a count complete takes effect as
  // the mode says. Returns true when a count was completed.
  bool WriteByte(uint8_t value, MachineTicks now);
  uint8_t ReadByte(MachineTicks now);
  void Latch(MachineTicks now);        // counter latch command
  void LatchStatus(MachineTicks now);  // read-back status
  void SetGate(bool gate, MachineTicks now);

  // Applies a count written while running (modes 2, 3) once its reload time
  // has come.
  void Refresh(MachineTicks now) {
    if (pending_ && now >= pending_at_) {
      start_ = pending_at_;
      reload_ = pending_;
      pending_ = 0;
    }
  }

  bool Output(MachineTicks t) const;
  // How many clocks t of [from, to) have Output(t) true.
  uint32_t HighClocks(MachineTicks from, MachineTicks to) const;
  uint16_t Count(MachineTicks t) const;

  // The next time after `now` at which the output rises to end a count
  // (the IRQ0 edge for channel 0); false when none will come.
  bool NextTerminal(MachineTicks now, MachineTicks& when) const;

  uint8_t Mode() const { return mode_; }
  uint32_t Reload() const { return reload_; }
  bool Loaded() const { return loaded_; }
  MachineTicks Start() const { return start_; }
  bool Gate() const { return gate_; }
  bool PeriodicAndRunning() const { return Periodic() && Running(); }

 private:
  bool Periodic() const { return mode_ == 2 || mode_ == 3; }
  bool Running() const { return loaded_ && (gate_ || !Periodic()) && !paused_; }
  MachineTicks Elapsed(MachineTicks t) const { return t > start_ ? t - start_ : 0; }
  void Load(uint32_t count, MachineTicks now);

  uint8_t mode_ = 3;
  uint8_t access_ = 3;  // 1 low byte, 2 high byte, 3 low then high
  uint32_t reload_ = 65536;
  bool loaded_ = false;
  MachineTicks start_ = 0;
  uint32_t pending_ = 0;  // count taking effect at pending_at_, 0 = none
  MachineTicks pending_at_ = 0;
  bool gate_ = true;
  bool paused_ = false;  // mode 0/4 with the gate low: counting held
  MachineTicks paused_elapsed_ = 0;
  bool triggered_ = false;  // modes 1 and 5: a gate edge started the count

  bool write_high_next_ = false;
  uint8_t write_low_ = 0;
  bool read_high_next_ = false;
  bool latched_ = false;
  uint16_t latch_ = 0;
  bool status_latched_ = false;
  uint8_t status_ = 0;
};

// Channel 2 as it is now (a copy), for the speaker model: its output at any
// later time under the present programming is the copy's Output.
PitCounter Channel2Counter();

}  // namespace platform
