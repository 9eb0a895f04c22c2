// Timer ports 40h-43h, channel 0's interrupt and system control port 61h.
#include "platform/core/pit.h"

#include <array>

#include "platform/cpu.h"
#include "platform/internal/clock.h"
#include "platform/internal/core_parts.h"
#include "platform/internal/pit_counter.h"
#include "platform/ports.h"

namespace platform {
namespace {

std::array<PitCounter, 3> counters;
EventId channel0_event = 0;
MachineTicks channel0_due = 0;  // when channel0_event is to run
// Channel 0 counted in mode 2 or 3 when channel0_event was scheduled. Every
// write to channel 0 reschedules and its gate stays high, so this holds
// until the event runs.
bool channel0_periodic = false;
uint8_t control_port_b = 0;  // port 61h bits 0..3 as last written
std::function<void(const SpeakerWrite&)> speaker_listener;

// DRAM refresh requests toggle port 61h bit 4 every 15.08 microseconds.
constexpr MachineTicks RefreshToggleTicks = 18;

void ScheduleChannel0();

void Channel0Terminal() {
  channel0_event = 0;
  PitCounter& counter = counters[0];
  counter.Refresh(Now());
  RaiseIrq(0);
  // On time the programming is the one this terminal count was found under
  // (or the count that took effect at it): the next comes one period on.
  if (channel0_periodic && Now() == channel0_due) {
    channel0_due += counter.Reload();
    channel0_event = ScheduleCall(channel0_due, Channel0Terminal);
    return;
  }
  ScheduleChannel0();
}

void ScheduleChannel0() {
  if (channel0_event) CancelEvent(channel0_event);
  channel0_event = 0;
  channel0_periodic = counters[0].PeriodicAndRunning();
  if (counters[0].NextTerminal(Now(), channel0_due)) {
    channel0_event = ScheduleCall(channel0_due, Channel0Terminal);
  }
}

void NotifySpeaker(uint16_t port, uint8_t value) {
  if (speaker_listener) speaker_listener({Now(), port, value});
}

class TimerPorts : public PortDevice {
 public:
  uint8_t Read8(uint16_t port) override {
    if (port == 0x43) return 0xFF;  // the control register cannot be read
    PitCounter& counter = counters[port - 0x40];
    counter.Refresh(Now());
    return counter.ReadByte(Now());
  }

  void Write8(uint16_t port, uint8_t value) override {
    if (port == 0x43) {
      WriteControl(value);
    } else {
      counters[port - 0x40].WriteByte(value, Now());
      if (port == 0x40) ScheduleChannel0();
      if (port == 0x42) NotifySpeaker(port, value);
    }
  }

 private:
  static void WriteControl(uint8_t value) {
    const uint8_t channel = value >> 6;
    if (channel == 3) {
      ReadBack(value);
      return;
    }
    PitCounter& counter = counters[channel];
    counter.Refresh(Now());
    const uint8_t access = (value >> 4) & 3;
    if (access == 0) {
      counter.Latch(Now());
    } else {
      counter.Program(access, (value >> 1) & 7, Now());
      if (channel == 0) ScheduleChannel0();
    }
    if (channel == 2) NotifySpeaker(0x43, value);
  }

  // 8254 read-back: bit 5 clear latches counts, bit 4 clear latches status,
  // bits 1..3 select channels 0..2.
  static void ReadBack(uint8_t value) {
    for (int channel = 0; channel < 3; ++channel) {
      if (!(value & (2 << channel))) continue;
      counters[channel].Refresh(Now());
      if (!(value & 0x20)) counters[channel].Latch(Now());
      if (!(value & 0x10)) counters[channel].LatchStatus(Now());
    }
  }
};

class SystemControlPort : public PortDevice {
 public:
  uint8_t Read8(uint16_t) override {
    const bool refresh = (Now() / RefreshToggleTicks) & 1;
    return static_cast<uint8_t>((control_port_b & 0x0F) | (refresh ? 0x10 : 0) |
                                (Channel2Output(Now()) ? 0x20 : 0));
  }
  void Write8(uint16_t port, uint8_t value) override {
    control_port_b = value & 0x0F;  // bits 4..7 are status, read-only
    counters[2].SetGate(value & 0x01, Now());
    NotifySpeaker(port, value);
  }
};

TimerPorts timer_ports;
SystemControlPort system_control_port;

}  // namespace

void StartPit() {
  counters = {};
  channel0_event = 0;
  control_port_b = 0;
  speaker_listener = nullptr;
  // As the BIOS leaves the timer: channel 0 in mode 3 at divisor 65536
  // (18.2 Hz), channel 1 refreshing DRAM every 18 clocks, channel 2 in
  // mode 3 with its gate off.
  const uint16_t counts[3] = {0, 18, 1331};
  for (uint8_t channel = 0; channel < 3; ++channel) {
    counters[channel].Program(3, channel == 1 ? 2 : 3, 0);
    counters[channel].WriteByte(counts[channel] & 0xFF, 0);
    counters[channel].WriteByte(counts[channel] >> 8, 0);
  }
  counters[2].SetGate(false, 0);
  ScheduleChannel0();
  AttachPorts(0x40, 0x43, &timer_ports);
  AttachPorts(0x61, 0x61, &system_control_port);
}

void StopPit() {
  if (channel0_event) CancelEvent(channel0_event);
  channel0_event = 0;
  speaker_listener = nullptr;
}

PitCounter Channel2Counter() {
  counters[2].Refresh(Now());
  return counters[2];
}

void SetSpeakerListener(std::function<void(const SpeakerWrite&)> listener) {
  speaker_listener = std::move(listener);
}

Channel2State CurrentChannel2() {
  const PitCounter& c = counters[2];
  return {c.Mode(), c.Reload(), c.Loaded(), c.Start(), c.Gate(), (control_port_b & 0x02) != 0};
}

bool Channel2Output(MachineTicks t) {
  counters[2].Refresh(t);
  return counters[2].Output(t);
}

}  // namespace platform
