// The web build's machine has no AdLib card: its FM chip is AdPlug's, which
// has no WebAssembly build. The ports read as an open bus, as on a PC
// without the card, so a program's AdLib detection finds none; a program
// that writes to the chip anyway is told once, on standard error, that its
// music is not heard.
#include <cstdio>
#include <memory>

#include "platform/devices/internal/sound_parts.h"
#include "platform/ports.h"

namespace platform {
namespace {

class AbsentOpl2 : public PortDevice {
 public:
  uint8_t Read8(uint16_t) override { return 0xFF; }
  void Write8(uint16_t, uint8_t) override {
    if (told_) return;
    told_ = true;
    std::fprintf(stderr,
                 "vzine: this machine has no AdLib card (the web build has no FM chip): "
                 "its music is not heard\n");
  }

 private:
  bool told_ = false;
};

std::unique_ptr<AbsentOpl2> absent;

}  // namespace

void StartOpl2() {
  StopOpl2();
  absent = std::make_unique<AbsentOpl2>();
  AttachPorts(0x388, 0x389, absent.get());
}

void StopOpl2() {
  if (!absent) return;
  DetachPorts(absent.get());
  absent.reset();
}

}  // namespace platform
