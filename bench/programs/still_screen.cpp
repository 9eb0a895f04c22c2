// bench_still_screen: holds a still 640 x 480 picture on the card for a
// number of seconds and reports the process's CPU time, to measure what a
// still screen costs in real time (window event pump, change detection,
// clock sleeps).
//
//   bench_still_screen [SECONDS]     default 10; the VZ_* settings apply
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/address_space.h"
#include "platform/dos/console.h"
#include "platform/ports.h"
#include "platform/program.h"
#include "platform/registers.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Int10(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
  platform::Registers regs;
  regs.ax = ax;
  regs.bx = bx;
  regs.dx = dx;
  platform::CallInt(0x10, regs);
}

void DrawPicture() {
  Int10(0x4F02, 0x101);
  platform::Out8(0x3C8, 0);
  for (int i = 0; i < 256; ++i) {
    platform::Out8(0x3C9, static_cast<uint8_t>(i >> 2));
    platform::Out8(0x3C9, static_cast<uint8_t>((i * 3) & 63));
    platform::Out8(0x3C9, static_cast<uint8_t>(63 - (i >> 2)));
  }
  for (uint32_t address = 0; address < 640u * 480u; ++address) {
    if ((address & 0xFFFF) == 0) Int10(0x4F05, 0, static_cast<uint16_t>(address >> 16));
    const uint32_t x = address % 640, y = address / 640;
    *platform::RealPointer(0xA000, static_cast<uint16_t>(address)) =
        static_cast<uint8_t>((x / 8) ^ (y / 8));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  if (argc > 2 || seconds <= 0) {
    std::fprintf(stderr, "usage: bench_still_screen [SECONDS]\n");
    return 2;
  }
  char* program_argv[] = {argv[0], nullptr};
  return platform::RunProgram(1, program_argv, [seconds] {
    DrawPicture();
    platform::Delay(500);  // let the window show it
    const double cpu_before = CpuSeconds();
    const auto wall_before = std::chrono::steady_clock::now();
    platform::Delay(static_cast<uint32_t>(seconds) * 1000);
    const double cpu = CpuSeconds() - cpu_before;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    std::printf("still screen: %.3f s CPU in %.3f s wall = %.2f%% of one core\n", cpu, wall,
                100.0 * cpu / wall);
    Int10(0x0003);
  });
}
