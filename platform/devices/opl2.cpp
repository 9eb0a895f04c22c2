// The AdLib card: a YM3812 (OPL2) at 388h (address, and status when read)
// and 389h (data), emulated by AdPlug's port of the MAME YM3812 core at the
// chip's own rate (the 14.318 MHz clock / 288: exactly 24 PIT clocks a
// frame), followed by the card's output low-pass.
//
// The chip needs time after each write: 12 of its clocks (about 3.3 us)
// after an address write and 84 (about 23 us) after a data write before it
// takes the next one; a write that comes sooner is lost, as on the card.
// Programs make that time by reading the status port, and each such ISA
// read takes about one PIT clock (0.84 us), so the model counts reads as
// well as machine time.
#include <adplug/emuopl.h>

#include <cmath>
#include <deque>
#include <memory>

#include "platform/devices/audio_device.h"
#include "platform/devices/internal/biquad.h"
#include "platform/devices/internal/sound_parts.h"
#include "platform/ports.h"

namespace platform {
namespace {

constexpr uint32_t OplTicksPerFrame = 24;  // 49,716 frames a second
constexpr uint32_t OplRate = PitClockHz / OplTicksPerFrame;
constexpr MachineTicks AddressRecoveryTicks = 4;  // 3.3 us
constexpr MachineTicks DataRecoveryTicks = 28;    // 23 us
// The card's output filter: two two-pole sections at 6 kHz. The chip's
// sample images and the aliases of a carrier above hearing lie beyond it.
constexpr double CardCornerHz = 6000;
// Full scale of the chip's 16-bit output for one operator at full level.
constexpr float OplScale = 1.0f / 8192.0f;

class Opl2 : public PortDevice, public AudioDevice {
 public:
  Opl2() {
    // A fourth-order Butterworth as two sections.
    filter_[0] = LowPassBiquad(CardCornerHz, OplRate, 0.5412);
    filter_[1] = LowPassBiquad(CardCornerHz, OplRate, 1.3066);
  }

  uint8_t Read8(uint16_t) override {
    ++reads_since_write_;
    // No timer is started by anything this machine runs, so no flag is set;
    // an OPL2 reads 06h in its unused low bits.
    return 0x06;
  }

  void Write8(uint16_t port, uint8_t value) override {
    const MachineTicks now = Now();
    const MachineTicks waited = now - last_write_ + reads_since_write_;
    const bool ready = waited >= recovery_;
    reads_since_write_ = 0;
    last_write_ = now;
    if (!ready) {
      ++lost_writes_;
      return;
    }
    if (port == 0x388) {
      address_ = value;
      recovery_ = AddressRecoveryTicks;
    } else {
      writes_.push_back({now, address_, value});
      last_change_ = now;
      recovery_ = DataRecoveryTicks;
    }
  }

  uint32_t TicksPerFrame() const override { return OplTicksPerFrame; }
  // Only a chip nobody has written to is sure to be silent.
  bool HoldsLevel() const override { return !last_change_ && writes_.empty(); }
  std::optional<MachineTicks> LastChange() const override { return last_change_; }
  // The one carrier's level, a tone's strength, carries the music: at the
  // card's own line level it is 17 to 18 dB below a printer-port DAC's
  // swing on the same song (RMS over the demo songs), so the mix lifts it
  // by 16 dB, to within about 2 dB of that: the carrier's level steps are
  // logarithmic, so its peaks stand higher, and at the reader's volume of
  // 127 the loudest demo song then reaches 96 % of full scale.
  float MixGain() const override { return 6.3f; }

  void Render(uint64_t first, uint64_t end, std::vector<float>& out) override {
    // A chip nobody has written to since power-on is silent: no need to run it.
    if (!last_change_ && writes_.empty()) {
      out.insert(out.end(), static_cast<size_t>(end - first), 0.0f);
      return;
    }
    // The chip is made at its first sound: until then it only holds its
    // power-on state, and most runs never write to it (making one costs as
    // much as a short render).
    if (!chip_) {
      chip_ = std::make_unique<CEmuopl>(OplRate, true, false);
      chip_->init();
    }
    uint64_t n = first;
    while (n < end) {
      // Registers written before a frame's start are in force for it.
      while (!writes_.empty() && writes_.front().time <= n * OplTicksPerFrame) {
        chip_->write(writes_.front().reg, writes_.front().value);
        writes_.pop_front();
      }
      uint64_t run = end - n;
      if (!writes_.empty()) {
        const uint64_t next = FirstFrameAtOrAfter(writes_.front().time, OplTicksPerFrame);
        if (next > n) run = std::min(run, next - n);
      }
      run = std::min<uint64_t>(run, 1024);
      samples_.resize(static_cast<size_t>(run));
      chip_->update(samples_.data(), static_cast<int>(run));
      for (const short s : samples_) {
        const double y = filter_[1].Step(filter_[0].Step(s * OplScale));
        out.push_back(static_cast<float>(y));
      }
      n += run;
    }
  }

  uint32_t lost_writes() const { return lost_writes_; }

 private:
  struct RegisterWrite {
    MachineTicks time;
    uint8_t reg;
    uint8_t value;
  };

  std::unique_ptr<CEmuopl> chip_;
  LowPassBiquad filter_[2];
  uint8_t address_ = 0;
  MachineTicks last_write_ = 0;
  uint32_t reads_since_write_ = 0;
  MachineTicks recovery_ = 0;
  uint32_t lost_writes_ = 0;
  std::deque<RegisterWrite> writes_;
  std::vector<short> samples_;
  std::optional<MachineTicks> last_change_;
};

std::unique_ptr<Opl2> opl;

}  // namespace

void StartOpl2() {
  StopOpl2();
  opl = std::make_unique<Opl2>();
  AttachPorts(0x388, 0x389, opl.get());
  AttachAudioDevice(opl.get());
}

void StopOpl2() {
  if (!opl) return;
  DetachAudioDevice(opl.get());
  DetachPorts(opl.get());
  opl.reset();
}

}  // namespace platform
