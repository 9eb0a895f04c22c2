/*
 * Gives a test a host directory that the running machine sees as a DOS drive. The constructor
 * makes the directory and mounts it, so a machine has to be running first; starting another one
 * drops the mount. Write, Read and Exists go through DOS handles under the mounted root, while
 * MakeDirectory and the final removal work on the host path.
 */
#include "tests/support/scratch_drive.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "mem/heap.h"
#include "platform/dos/files.h"
#include "platform/machine.h"
#include "platform/settings.h"
#include "tests/support/headless_machine.h"

namespace fixtures {

void StartTestMachine(uint32_t heap_bytes) { StartHeadless(HeadlessSettings(heap_bytes)); }

std::string HostTempDirectory() {
  // Not temp_directory_path(): it reads TMP, which tests set to DOS paths.
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

ScratchDrive::ScratchDrive() {
  std::string pattern = HostTempDirectory() + "/vzgfxXXXXXX";
  // mkdtemp replaces the six X's inside `pattern` itself, so the real path is known only after the
  // call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  host_ = pattern;
  root_ = MountScratch(host_);
  if (root_.empty()) throw std::runtime_error("cannot mount " + host_);
}

ScratchDrive::~ScratchDrive() {
  std::error_code ignored;
  std::filesystem::remove_all(host_, ignored);
}

void ScratchDrive::Write(std::string_view name, const std::vector<uint8_t>& bytes) const {
  platform::DosHandle handle = 0;
  if (platform::DosCreate(Dos(name), handle) != 0) throw std::runtime_error("create failed");
  uint32_t done = 0;
  platform::DosWrite(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done);
  // Closed before the length check, so that a short write does not throw with the handle still
  // open.
  platform::DosClose(handle);
  if (done != bytes.size()) throw std::runtime_error("short write");
}

std::vector<uint8_t> ScratchDrive::Read(std::string_view name) const {
  platform::DosHandle handle = 0;
  // A file that cannot be opened reads as empty; Exists tells it from one of zero bytes.
  if (platform::DosOpen(Dos(name), platform::OpenAccess::Read, handle) != 0) return {};
  uint32_t size = 0;
  platform::DosFileSize(handle, size);
  std::vector<uint8_t> bytes(size);
  uint32_t done = 0;
  platform::DosRead(handle, bytes.data(), size, done);
  platform::DosClose(handle);
  bytes.resize(done);
  return bytes;
}

bool ScratchDrive::Exists(std::string_view name) const {
  platform::DosHandle handle = 0;
  if (platform::DosOpen(Dos(name), platform::OpenAccess::Read, handle) != 0) return false;
  platform::DosClose(handle);
  return true;
}

void ScratchDrive::MakeDirectory(std::string_view host_relative) const {
  std::filesystem::create_directories(std::filesystem::path(host_) / host_relative);
}

}  // namespace fixtures
