#include "platform/core/pic.h"

#include <bit>

#include "platform/internal/core_parts.h"
#include "platform/ports.h"

namespace platform {

uint16_t pic_detail::requests = 0;

namespace {

// The mask registers likewise (master in bits 0..7, slave in 8..15): one
// operation with the requests tells whether the slave has an unmasked line.
uint16_t masks = 0xFFFF;

// One controller, also the device on its two ports (the command port even,
// the data port odd): the EOI at the end of every timer handler reaches it
// without choosing between master and slave. Its IRR and IMR are bits
// RequestShift..RequestShift + 7 of the shared words.
template <int RequestShift>
class Pic8259 final : public PortDevice {
 public:
  void Reset(uint8_t vector_base, uint8_t mask) {
    *this = Pic8259{};
    SetIrr(0);
    SetImr(mask);
    vector_base_ = vector_base;
  }

  uint8_t Read8(uint16_t port) override { return (port & 1) ? ReadData() : ReadCommand(); }
  void Write8(uint16_t port, uint8_t value) override {
    if (port & 1) {
      WriteData(value);
    } else {
      WriteCommand(value);
    }
  }

  // Fully nested priority: an in-service level blocks itself and every
  // lower-priority (higher-numbered) level until its EOI. `extra` adds the
  // cascade request to line 2 without latching it.
  int Pending(uint8_t extra = 0) const {
    const unsigned requests = (Irr() | extra) & ~Imr() & 0xFFu;
    // The highest-priority level that is in service or requested decides.
    const unsigned either = requests | isr_;
    if (requests == 0 || either == 0) return -1;
    const int level = std::countr_zero(either);
    return (isr_ & Bit(level)) ? -1 : level;
  }

  // Pending() and Acknowledge() in one step, given the unmasked requests and
  // no cascade request: the vector, or -1.
  int AcknowledgeHighest(unsigned requests) {
    if (requests == 0) return -1;
    // Blocked unless it outranks every level in service (none: 32).
    const int level = std::countr_zero(requests);
    if (level >= std::countr_zero(unsigned{isr_})) return -1;
    Acknowledge(level);
    return vector_base_ + level;
  }

  void Acknowledge(int level) {
    pic_detail::requests &= static_cast<uint16_t>(~(1u << (level + RequestShift)));
    if (!auto_eoi_) isr_ |= Bit(level);
  }

  bool UnmaskedRequest(uint8_t extra = 0) const { return ((Irr() | extra) & ~Imr()) != 0; }

  void WriteCommand(uint8_t value) {
    if (value == 0x20) {  // non-specific EOI, at the end of every handler
      EndHighest();
      return;
    }
    if (value & 0x10) {  // ICW1: start of the initialisation sequence
      SetImr(0);
      isr_ = 0;
      SetIrr(0);
      read_isr_ = false;
      auto_eoi_ = false;
      single_ = value & 0x02;
      icw4_expected_ = value & 0x01;
      init_step_ = 2;
      return;
    }
    if (value & 0x08) {  // OCW3: register read select
      if ((value & 0x03) == 0x02) read_isr_ = false;
      if ((value & 0x03) == 0x03) read_isr_ = true;
      return;
    }
    switch (value >> 5) {  // OCW2
      case 1:              // non-specific EOI
      case 5:              // rotate on non-specific EOI (rotation not modelled)
        EndHighest();
        break;
      case 3:  // specific EOI
      case 7:  // rotate on specific EOI
        isr_ &= ~Bit(value & 7);
        break;
      default:  // set priority, rotate in auto-EOI mode: not modelled
        break;
    }
  }

  void WriteData(uint8_t value) {
    switch (init_step_) {
      case 2:  // ICW2: vector base, low three bits ignored
        vector_base_ = value & 0xF8;
        init_step_ = !single_ ? 3 : (icw4_expected_ ? 4 : 0);
        return;
      case 3:  // ICW3: cascade wiring, fixed on the PC
        init_step_ = icw4_expected_ ? 4 : 0;
        return;
      case 4:  // ICW4
        auto_eoi_ = value & 0x02;
        init_step_ = 0;
        return;
      default:  // OCW1
        SetImr(value);
        return;
    }
  }

  uint8_t ReadCommand() const { return read_isr_ ? isr_ : Irr(); }
  uint8_t ReadData() const { return Imr(); }
  PicState State() const { return {Irr(), isr_, Imr(), vector_base_}; }
  uint8_t VectorBase() const { return vector_base_; }

 private:
  static uint8_t Bit(int level) { return static_cast<uint8_t>(1u << level); }

  static uint8_t Irr() { return static_cast<uint8_t>(pic_detail::requests >> RequestShift); }
  static void SetIrr(uint8_t irr) { SetByte(pic_detail::requests, irr); }
  static uint8_t Imr() { return static_cast<uint8_t>(masks >> RequestShift); }
  static void SetImr(uint8_t imr) { SetByte(masks, imr); }
  static void SetByte(uint16_t& word, uint8_t value) {
    constexpr auto mine = static_cast<uint16_t>(0xFFu << RequestShift);
    word = static_cast<uint16_t>((word & ~mine) | (value << RequestShift));
  }

  void EndHighest() {
    isr_ &= static_cast<uint8_t>(isr_ - 1);  // clears the lowest set bit, the highest priority
  }

  uint8_t isr_ = 0;
  uint8_t vector_base_ = 0;
  bool read_isr_ = false;
  bool auto_eoi_ = false;
  bool single_ = false;
  bool icw4_expected_ = false;
  int init_step_ = 0;  // 0 = initialised, else the ICW expected next
};

Pic8259<0> master;
Pic8259<8> slave;

constexpr uint8_t CascadeLine = 2;

uint8_t CascadeRequest() { return slave.Pending() >= 0 ? uint8_t{1u << CascadeLine} : 0; }

}  // namespace

void StartPic() {
  // As the BIOS leaves them: master at 08h with the timer, keyboard and
  // cascade lines open; slave at 70h with every line masked.
  master.Reset(0x08, 0xF8);
  slave.Reset(0x70, 0xFF);
  AttachPorts(0x20, 0x21, &master);
  AttachPorts(0xA0, 0xA1, &slave);
}

namespace {

// PicAcknowledge with some unmasked request on the slave: the cascade line
// competes with the master's own lines.
[[gnu::noinline]] int AcknowledgeWithCascade() {
  const int level = master.Pending(CascadeRequest());
  if (level < 0) return -1;
  if (level == CascadeLine) {
    const int slave_level = slave.Pending();
    if (slave_level >= 0) {
      master.Acknowledge(CascadeLine);
      slave.Acknowledge(slave_level);
      return slave.VectorBase() + slave_level;
    }
  }
  master.Acknowledge(level);
  return master.VectorBase() + level;
}

}  // namespace

int PicAcknowledge() {
  // The usual answer at once: a master line with the slave quiet (a masked
  // line may keep its request set).
  const unsigned unmasked = pic_detail::requests & ~masks & 0xFFFFu;
  if (unmasked <= 0xFF) return master.AcknowledgeHighest(unmasked);
  return AcknowledgeWithCascade();
}

bool PicUnmaskedRequest() {
  return master.UnmaskedRequest(slave.UnmaskedRequest() ? uint8_t{1u << CascadeLine} : 0);
}

PicState PicRegisters(bool is_slave) { return is_slave ? slave.State() : master.State(); }

}  // namespace platform
