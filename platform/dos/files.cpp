// DOS services: start and stop, the environment and the printer spool.
#include "platform/dos/files.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cpu.h"
#include "platform/dos/internal/aliases.h"
#include "platform/dos/internal/drives.h"
#include "platform/dos/internal/handles.h"
#include "platform/int_services.h"
#include "platform/internal/host_hooks.h"
#include "platform/internal/machine_parts.h"
#include "platform/registers.h"
#include "platform/settings.h"

namespace platform {
namespace {

constexpr const char* kDefaultSpool = "lpt1.txt";

struct Spool {
  FILE* out = nullptr;
  bool pipe = false;
  bool failed = false;  // reported once; later writes come back short
};

Spool& PrinterSpool() {
  static Spool spool;
  return spool;
}

bool OpenSpool(Spool& spool) {
  std::string target = Settings().printer_spool;
  if (target.empty()) {
    target = kDefaultSpool;
    std::fprintf(stderr, "printer output is appended to %s (set VZ_PRINTER to choose)\n",
                 target.c_str());
  }
  if (target.front() == '|') {
    // A command that quits early must not kill the program with SIGPIPE:
    // the write then comes back short and the I/O check reports it.
    signal(SIGPIPE, SIG_IGN);
    spool.out = popen(target.c_str() + 1, "w");
    spool.pipe = true;
  } else {
    spool.out = std::fopen(target.c_str(), "ab");
    spool.pipe = false;
  }
  if (spool.out == nullptr) {
    std::fprintf(stderr, "printer spool %s: %s\n", target.c_str(), std::strerror(errno));
    spool.failed = true;
  }
  return spool.out != nullptr;
}

// 44h device control: AL = 00h gets the information word of handle BX into
// DX, AL = 01h sets it from DL (DH must be 0). Errors: carry, AX = code.
void DeviceControl(Registers& regs, void*) {
  uint16_t result = DosInvalidFunction;
  if (regs.al() == 0x00) {
    uint16_t info = 0;
    result = DosGetDeviceInfo(regs.bx, info);
    if (result == DosOk) regs.dx = info;
  } else if (regs.al() == 0x01) {
    result =
        (regs.dx >> 8) != 0 ? uint16_t{DosInvalidFunction} : DosSetDeviceInfo(regs.bx, regs.dx);
  }
  regs.carry = result != DosOk;
  if (regs.carry) regs.ax = result;
}

}  // namespace

uint32_t SpoolPrinterBytes(const void* data, uint32_t count) {
  Spool& spool = PrinterSpool();
  if (spool.out == nullptr && (spool.failed || !OpenSpool(spool))) return 0;
  const size_t written = std::fwrite(data, 1, count, spool.out);
  if (std::fflush(spool.out) != 0) return 0;
  return static_cast<uint32_t>(written);
}

void ClosePrinterSpool() {
  Spool& spool = PrinterSpool();
  if (spool.out != nullptr) {
    if (spool.pipe) {
      pclose(spool.out);
    } else {
      std::fclose(spool.out);
    }
  }
  spool = Spool{};
}

std::string DosGetEnv(std::string_view name) {
  InterruptWindow();
  const std::string key(name);
  if (const char* value = std::getenv(key.c_str())) return value;
  // A set-up PC names a directory for temporary files; the host's is the
  // natural one (an explicitly empty TMP is kept as empty).
  if (key == "TMP") {
    const char* host_tmp = std::getenv("TMPDIR");
    return DosExpandPath(host_tmp != nullptr && *host_tmp ? host_tmp : "/tmp");
  }
  return {};
}

void StartDosServices() {
  // Mounts made by a launcher before the machine starts stay; handles start fresh.
  CloseAllDosHandles();
  ForgetDosAliases();
  RegisterDosFunction(0x44, DeviceControl);
}

void StopDosServices() {
  CloseAllDosHandles();
  UnmountHostDirectories();
}

}  // namespace platform
