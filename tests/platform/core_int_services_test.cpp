// Software interrupts: the service table, INT 21h's dispatch by AH, the
// vector functions 25h/35h and exit.
#include "platform/address_space.h"
#include "platform/int_services.h"
#include "platform/internal/host_hooks.h"
#include "platform/program.h"
#include "platform/registers.h"
#include "tests/platform/core_machine.h"

namespace core_test {
namespace {

using platform::FarPointer;
using platform::Registers;

using IntServicesTest = CoreTest;

// Returns the registers by value, so each check reads the state one call left behind, carry
// included.
Registers Call(uint8_t vector, uint16_t ax, uint16_t bx = 0) {
  Registers regs;
  regs.ax = ax;
  regs.bx = bx;
  platform::CallInt(vector, regs);
  return regs;
}

TEST_F(IntServicesTest, UnregisteredVectorReturnsCarryWithAxUnchanged) {
  const Registers r = Call(0x66, 0x1234);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 0x1234);
}

TEST_F(IntServicesTest, UnknownDosFunctionIsInvalid) {
  const Registers r = Call(0x21, 0x7700);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 1);
}

TEST_F(IntServicesTest, SeveralOwnersShareInt21ByAh) {
  // Dispatch is by AH within the one vector, so each owner registers its own function number and
  // leaves the others in place.
  platform::RegisterDosFunction(0x3D, [](Registers& r, void*) { r.bx = 0x3D; });
  // The second argument is the host pointer given to CallInt. It carries buffers that have no
  // segment:offset address.
  platform::RegisterDosFunction(0x44, [](Registers& r, void* buffer) {
    r.bx = 0x44;
    *static_cast<int*>(buffer) = 5;
  });
  platform::RegisterIntService(0x10, [](Registers& r, void*) { r.ax = 0x004F; });
  EXPECT_EQ(Call(0x21, 0x3D00).bx, 0x3D);
  int out = 0;
  Registers r;
  r.ax = 0x4400;
  platform::CallInt(0x21, r, &out);
  EXPECT_EQ(r.bx, 0x44);
  EXPECT_EQ(out, 5);
  EXPECT_EQ(Call(0x10, 0x4F00).ax, 0x004F);
  EXPECT_EQ(Call(0x21, 0x4800, 1).carry, false) << "the core's own functions stay";
}

TEST_F(IntServicesTest, StartCoreDropsEveryService) {
  platform::RegisterIntService(0x10, [](Registers& r, void*) { r.ax = 0x004F; });
  // The second reset on top of SetUp's must clear the table, so INT 10h behaves like a vector
  // nobody registered.
  platform::ResetCore();
  EXPECT_TRUE(Call(0x10, 0x4F00).carry);
}

// Never run here; the test only follows its address through the vector table.
void SoundHandler() {}

TEST_F(IntServicesTest, VectorFunctionsAgreeWithSetIntVec) {
  platform::SetIntVec(0x0F, SoundHandler);
  // 35h takes the vector in AL and returns the handler's address in ES:BX.
  const Registers got = Call(0x21, 0x350F);
  const FarPointer address{got.es, got.bx};
  EXPECT_EQ(address.segment, 0xF000) << "handlers live in the ROM area";
  // The table at address 0 has four bytes per vector, offset word first and then segment, low
  // bytes first. Vector 0Fh is therefore at 3Ch.
  const uint8_t* table = platform::RealPointer(0, 0x0F * 4);
  EXPECT_EQ(table[0] | table[1] << 8, address.offset);
  EXPECT_EQ(table[2] | table[3] << 8, address.segment);

  // A program saves a vector with 35h and restores it with 25h later.
  platform::SetIntVec(0x0F, nullptr);
  Registers set;
  set.ax = 0x250F;
  // 25h takes the address in DS:DX. It must find the host function behind that ROM address again,
  // or a restored vector would point to nothing callable.
  set.ds = address.segment;
  set.dx = address.offset;
  platform::CallInt(0x21, set);
  EXPECT_EQ(platform::GetIntVec(0x0F), &SoundHandler);
}

TEST_F(IntServicesTest, ForeignAddressesAreKeptButRunNothing) {
  Registers set;
  set.ax = 0x2560;
  set.ds = 0x1234;
  set.dx = 0x5678;
  platform::CallInt(0x21, set);
  // No host function belongs to 1234h:5678h, so the typed getter gives null while 35h still
  // returns the stored address unchanged.
  EXPECT_EQ(platform::GetIntVec(0x60), nullptr);
  const Registers got = Call(0x21, 0x3560);
  EXPECT_EQ(got.es, 0x1234);
  EXPECT_EQ(got.bx, 0x5678);
}

TEST_F(IntServicesTest, BiosTimerIsInstalledAtStart) {
  const Registers got = Call(0x21, 0x3508);
  EXPECT_NE(platform::GetIntVec(0x08), nullptr);
  EXPECT_EQ(got.es, 0xF000);
}

TEST_F(IntServicesTest, ExitFunctionEndsTheProgramWithAl) {
  try {
    // The exit function leaves by throwing ProgramExit, so reaching the next line means that it
    // returned. AL = 07h becomes the exit code.
    Call(0x21, 0x4C07);
    FAIL() << "4Ch returned";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.code, 7);
  }
}

TEST_F(IntServicesTest, TimeOfDayFollowsTheBiosTicks) {
  // A BIOS tick is 65536 machine ticks. At about 18.2 per second, 1092 of them fall just short of
  // a minute and 1093 just pass it.
  platform::WaitUntil(65536ull * 1093);  // 1093 ticks: 60.03 s
  const Registers r = Call(0x21, 0x2C00);
  // Hours are in CH and minutes in CL; DH, checked next, holds the seconds.
  EXPECT_EQ(r.cx, 0x0001) << "0 h 1 min";
  EXPECT_EQ(r.dx >> 8, 0) << "0 s";
  const Registers d = Call(0x21, 0x2A00);
  EXPECT_EQ(d.cx, 1996) << "a fixed day in the virtual clock";
}

}  // namespace
}  // namespace core_test
