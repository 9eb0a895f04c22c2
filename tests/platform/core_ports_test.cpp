// Port dispatch, the port-trace recorder and the PIC's port interface.
#include <vector>

#include "platform/internal/clock.h"
#include "tests/platform/core_machine.h"

namespace core_test {
namespace {

using platform::In16;
using platform::In8;
using platform::Out16;
using platform::Out8;
using platform::PortAccess;

class Latch : public platform::PortDevice {
 public:
  uint8_t Read8(uint16_t port) override { return static_cast<uint8_t>(values[port & 3]); }
  void Write8(uint16_t port, uint8_t value) override { values[port & 3] = value; }
  uint8_t values[4] = {};
};

using PortsTest = CoreTest;

TEST_F(PortsTest, UnclaimedPortsReadAllOnes) {
  Out8(0x300, 0x12);
  // Nothing drives the bus at an unclaimed port, so the byte written just before is lost and every
  // bit reads as one.
  EXPECT_EQ(In8(0x300), 0xFF);
  EXPECT_EQ(In16(0x300), 0xFFFF);
}

TEST_F(PortsTest, ClaimsDispatchUntilDetached) {
  Latch latch;
  platform::AttachPorts(0x300, 0x303, &latch);
  // The device has only byte registers, so the word is split: EFh goes to 300h and BEh to 301h.
  Out16(0x300, 0xBEEF);
  EXPECT_EQ(latch.values[0], 0xEF) << "low byte to the port itself";
  EXPECT_EQ(latch.values[1], 0xBE) << "high byte to the next port";
  EXPECT_EQ(In16(0x300), 0xBEEF);
  EXPECT_EQ(In8(0x301), 0xBE);
  platform::DetachPorts(&latch);
  EXPECT_EQ(In8(0x300), 0xFF);
}

TEST_F(PortsTest, TraceRecordsTheExactSequenceWithTimes) {
  Latch latch;
  platform::AttachPorts(0x300, 0x303, &latch);
  platform::PortTrace trace;
  Out8(0x302, 7);
  // Well short of the 65536 ticks after which the BIOS timer first interrupts, so its EOI cannot
  // slip into the expected list.
  platform::WaitUntil(platform::Now() + 100);
  In8(0x302);
  Out16(0x300, 0x1234);
  // The fields are time, port, value, whether it was a write, and width in bits. A word access is
  // one entry, although the device sees two bytes.
  const std::vector<PortAccess> expected = {
      {0, 0x302, 7, true, 8}, {0, 0x302, 7, false, 8}, {0, 0x300, 0x1234, true, 16}};
  EXPECT_EQ(trace.Accesses(), expected);  // == compares all but the time
  EXPECT_EQ(trace.Accesses()[1].time, trace.Accesses()[0].time + 100);
  const std::vector<PortAccess> writes = {expected[0], expected[2]};
  EXPECT_EQ(trace.Writes(), writes);
}

TEST_F(PortsTest, NestedTracesEachSeeWhatHappensInTheirLifetime) {
  platform::PortTrace outer;
  Out8(0x300, 1);
  {
    platform::PortTrace inner;
    Out8(0x300, 2);
    EXPECT_EQ(inner.Accesses().size(), 1u);
  }
  // The inner trace has ended and the outer one goes on recording. It also saw the write made
  // while both were active, which makes three.
  Out8(0x300, 3);
  ASSERT_EQ(outer.Accesses().size(), 3u);
  EXPECT_EQ(outer.Accesses()[2].value, 3);
}

TEST_F(PortsTest, TraceShowsTheBiosTimerEoi) {
  platform::PortTrace trace;
  // Channel 0 runs with its full count of 65536, so exactly one timer interrupt falls due, and its
  // handler's EOI is the only write.
  platform::WaitUntil(65536);
  EXPECT_EQ(trace.Writes(), (std::vector<PortAccess>{{0, 0x20, 0x20, true, 8}}));
}

uint8_t seen_vector;
// Sends no EOI, so an empty in-service register afterwards can only come from the auto-EOI mode.
void Vector51() { seen_vector = 0x51; }

TEST_F(PortsTest, InitialisationWordsMoveTheVectorBaseAndSetAutoEoi) {
  seen_vector = 0;
  platform::SetIntVec(0x51, Vector51);
  // The four words must come in this order: the first starts the sequence, and the PIC tells the
  // next three apart only by their position. After them, port 21h is the mask again.
  Out8(0x20, 0x11);  // ICW1: edge, cascade, ICW4 follows
  Out8(0x21, 0x50);  // ICW2: vectors 50h..57h
  Out8(0x21, 0x04);  // ICW3: slave on line 2
  Out8(0x21, 0x03);  // ICW4: 8086 mode, auto-EOI
  EXPECT_EQ(In8(0x21), 0x00) << "ICW1 clears the mask";
  // FDh has only bit 1 clear. The sequence had opened every line, the timer's included, so the
  // others are closed before the request.
  Out8(0x21, 0xFD);  // only line 1 open
  platform::RaiseIrq(1);
  In8(0x80);
  EXPECT_EQ(seen_vector, 0x51);
  EXPECT_EQ(ReadIsr(), 0) << "auto-EOI leaves nothing in service";
}

// The two controllers' requests sit side by side: initialising one clears
// its own only.
TEST_F(PortsTest, InitialisingOneControllerKeepsTheOthersRequests) {
  platform::Cli();
  platform::RaiseIrq(3);   // masked as the BIOS leaves it
  platform::RaiseIrq(6);   // masked
  platform::RaiseIrq(10);  // the slave's line 2, masked
  EXPECT_EQ(In8(0x20), 0x48);
  EXPECT_EQ(In8(0xA0), 0x04);
  Out8(0xA0, 0x11);  // ICW1..4 of the slave
  Out8(0xA1, 0x70);
  Out8(0xA1, 0x02);
  Out8(0xA1, 0x01);
  EXPECT_EQ(In8(0xA0), 0x00);
  EXPECT_EQ(In8(0x20), 0x48) << "the master's requests are kept";
  Out8(0x20, 0x11);  // ICW1..4 of the master
  Out8(0x21, 0x08);
  Out8(0x21, 0x04);
  Out8(0x21, 0x01);
  EXPECT_EQ(In8(0x20), 0x00);
  platform::RaiseIrq(10);
  EXPECT_EQ(In8(0xA0), 0x04) << "the slave takes requests again";
  EXPECT_EQ(In8(0x20), 0x00);
}

void SilentHandler() {}  // no EOI: stays in service

TEST_F(PortsTest, RequestAndServiceRegistersAndSpecificEoi) {
  platform::SetIntVec(0x0B, SilentHandler);
  platform::SetIntVec(0x0D, SilentHandler);
  UnmaskIrq(3);
  UnmaskIrq(5);
  platform::RaiseIrq(5);
  In8(0x80);
  platform::Cli();
  platform::RaiseIrq(3);
  platform::RaiseIrq(6);  // masked: seen in IRR all the same
  Out8(0x20, 0x0A);
  EXPECT_EQ(In8(0x20), 0x48);
  platform::Sti();  // line 3 outranks 5 and nests
  // 28h is bits 3 and 5: neither handler sent an EOI, so both lines stay in service.
  EXPECT_EQ(ReadIsr(), 0x28);
  Out8(0x20, 0x65);  // specific EOI for line 5
  EXPECT_EQ(ReadIsr(), 0x08);
  Out8(0x20, 0x20);  // non-specific: the highest in service
  EXPECT_EQ(ReadIsr(), 0x00);
}

}  // namespace
}  // namespace core_test
