// DOS services: start and stop, device control and the environment.
#include "platform/dos/files.h"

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
