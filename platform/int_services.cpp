// Software interrupts: CallInt, the service table and INT 21h's dispatch by
// AH with the core's own functions (vectors, exit, date and time).
#include "platform/int_services.h"

#include <array>
#include <chrono>
#include <ctime>

#include "platform/address_space.h"
#include "platform/cpu.h"
#include "platform/internal/clock.h"
#include "platform/internal/core_parts.h"
#include "platform/internal/far_routines.h"
#include "platform/internal/host_hooks.h"
#include "platform/program.h"
#include "platform/registers.h"

namespace platform {
namespace {

std::array<IntService, 256> services;
std::array<IntService, 256> dos_functions;

constexpr uint16_t DosInvalidFunction = 1;

void DosDispatch(Registers& regs, void* buffer) {
  const IntService function = dos_functions[regs.ah()];  // may re-register itself
  if (!function) {
    regs.ax = DosInvalidFunction;
    regs.carry = true;
    return;
  }
  function(regs, buffer);
}

// 25h: AL = vector, DS:DX = handler.
void SetVector(Registers& regs, void*) { SetIntVecAddress(regs.al(), {regs.ds, regs.dx}); }

// 35h: AL = vector; returns ES:BX.
void GetVector(Registers& regs, void*) {
  const FarPointer address = GetIntVecAddress(regs.al());
  regs.es = address.segment;
  regs.bx = address.offset;
}

void ExitProgram(Registers& regs, void*) { Exit(regs.al()); }

// Local time of the host in the real-time clock; in the virtual clock a
// fixed day (Monday 1 January 1996) so that runs repeat exactly.
std::tm HostLocalTime() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// 2Ah: CX = year, DH = month, DL = day, AL = day of the week (0 = Sunday).
void GetDate(Registers& regs, void*) {
  int year = 1996, month = 1, day = 1, weekday = 1;
  if (CurrentClockMode() == ClockMode::RealTime) {
    const std::tm local = HostLocalTime();
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
    weekday = local.tm_wday;
  }
  regs.cx = static_cast<uint16_t>(year);
  regs.dx = static_cast<uint16_t>(month << 8 | day);
  regs.set_al(static_cast<uint8_t>(weekday));
}

// 2Ch: CH = hour, CL = minute, DH = second, DL = hundredths, from the BIOS
// tick count as DOS derives it.
void GetTime(Registers& regs, void*) {
  const uint64_t centiseconds = uint64_t{BiosTickCount()} * 65536 * 100 / 1193180;
  const uint64_t seconds = centiseconds / 100;
  regs.cx = static_cast<uint16_t>((seconds / 3600 % 24) << 8 | (seconds / 60 % 60));
  regs.dx = static_cast<uint16_t>((seconds % 60) << 8 | (centiseconds % 100));
}

}  // namespace

void StartIntServices() {
  services.fill(nullptr);
  dos_functions.fill(nullptr);
  services[0x21] = DosDispatch;
  dos_functions[0x25] = SetVector;
  dos_functions[0x35] = GetVector;
  dos_functions[0x2A] = GetDate;
  dos_functions[0x2C] = GetTime;
  dos_functions[0x4C] = ExitProgram;
}

void RegisterIntService(uint8_t vector, IntService service) {
  services[vector] = std::move(service);
}

void RegisterDosFunction(uint8_t ah, IntService service) { dos_functions[ah] = std::move(service); }

void CallInt(uint8_t vector, Registers& regs, void* buffer) {
  if (const IntService& service = services[vector]) {
    IntService call = service;  // a service may re-register itself
    call(regs, buffer);
  } else {
    regs.carry = true;
  }
  InterruptWindow();
}

}  // namespace platform
