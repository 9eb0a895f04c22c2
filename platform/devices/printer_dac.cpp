// Resistor-ladder DACs on the printer ports' data registers: the byte last
// written to the port is the output level, 80h the middle. One DAC sits on
// 378h; when VZ_LPT_RIGHT names another port, a second DAC sits there and
// the two make a stereo pair, 378h on the left. The data register reads back
// what was written, as on a PC's printer port.
#include <array>
#include <memory>

#include "platform/devices/audio_device.h"
#include "platform/devices/internal/sound_parts.h"
#include "platform/devices/level_history.h"
#include "platform/ports.h"
#include "platform/settings.h"

namespace platform {
namespace {

// 74,574 frames a second: a write's moment within a frame still shapes it.
constexpr uint32_t DacTicksPerFrame = 16;

class PrinterDac : public PortDevice, public AudioDevice {
 public:
  PrinterDac(uint16_t port, AudioPlace place)
      : port_(port), place_(place), levels_({Level(0)}, 128) {}  // 00h after power-on

  // The register is the level last written (the history's latest).
  uint8_t Read8(uint16_t) override { return static_cast<uint8_t>(levels_.Latest()[0] + 128); }
  void Write8(uint16_t, uint8_t value) override {
    levels_.Set(Now(), {Level(value)});  // in 1/128 of full scale
  }

  uint32_t TicksPerFrame() const override { return DacTicksPerFrame; }
  AudioPlace Place() const override { return place_; }
  bool HoldsLevel() const override { return true; }
  std::optional<MachineTicks> LastChange() const override { return levels_.LastChange(); }
  void Render(uint64_t first, uint64_t end, std::vector<float>& out) override {
    levels_.AppendFrames(first, end, DacTicksPerFrame, 1, out);
  }
  // The mix takes the DAC's frames at a rate of its own choosing: the exact
  // mean of the held level over each frame's span, every write at its own
  // moment.
  bool RendersAtAnyRate() const override { return true; }
  void RenderAtRate(uint32_t rate, uint64_t first, uint64_t end, std::vector<float>& out) override {
    levels_.AppendFrames(first, end, PitClockHz, rate, out);
  }
  bool RendersTrianglesAtAnyRate() const override { return true; }
  void RenderTrianglesAtRate(uint32_t rate, uint64_t first, uint64_t end,
                             std::vector<float>& out) override {
    levels_.AppendTriangles(first, end, rate, out);
  }

  uint16_t port() const { return port_; }

 private:
  static int32_t Level(uint8_t byte) { return int32_t{byte} - 128; }

  uint16_t port_;
  AudioPlace place_;
  LevelHistory<1> levels_;
};

std::array<std::unique_ptr<PrinterDac>, 2> dacs;

}  // namespace

void StartPrinterDacs() {
  StopPrinterDacs();
  const uint16_t right = Settings().lpt_right;
  // 378h is the left half of a pair with either a second DAC or the Sound
  // Blaster; on its own it is centred.
  dacs[0] = std::make_unique<PrinterDac>(0x378, AudioPlace::LeftOfPair);
  if (right != 0x378) dacs[1] = std::make_unique<PrinterDac>(right, AudioPlace::RightOfPair);
  for (auto& dac : dacs) {
    if (!dac) continue;
    AttachPorts(dac->port(), dac->port(), dac.get());
    AttachAudioDevice(dac.get());
  }
}

void StopPrinterDacs() {
  for (auto& dac : dacs) {
    if (!dac) continue;
    DetachAudioDevice(dac.get());
    DetachPorts(dac.get());
    dac.reset();
  }
}

}  // namespace platform
