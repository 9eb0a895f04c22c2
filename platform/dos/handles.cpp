// DOS file handles over host file descriptors.
#include "platform/dos/internal/handles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>

#include "platform/cpu.h"
#include "platform/dos/files.h"
#include "platform/dos/internal/drives.h"

namespace platform {
namespace {

// The largest file DOS can hold. A larger host file is refused at open, and
// no read or write moves a position past it, so every position fits the 32
// bits DOS returns and a read loop always reaches the end.
constexpr int64_t kDosMaxFileBytes = std::numeric_limits<uint32_t>::max();

enum class SlotKind : uint8_t { Free, ConsoleIn, HostStream, Aux, Printer, File };

struct Slot {
  SlotKind kind = SlotKind::Free;
  int fd = -1;
  uint16_t device_info = 0;
};

std::array<Slot, DosHandleCount> InitialTable() {
  std::array<Slot, DosHandleCount> table;
  table[0] = {SlotKind::ConsoleIn, 0, 0x81};
  table[1] = {SlotKind::HostStream, STDOUT_FILENO, 0x82};
  table[2] = {SlotKind::HostStream, STDERR_FILENO, 0x82};
  table[3] = {SlotKind::Aux, -1, 0x80};
  table[4] = {SlotKind::Printer, -1, 0x80};
  return table;
}

std::array<Slot, DosHandleCount>& Table() {
  static std::array<Slot, DosHandleCount> table = InitialTable();
  return table;
}

Slot* Lookup(DosHandle handle) {
  if (handle >= DosHandleCount || Table()[handle].kind == SlotKind::Free) return nullptr;
  return &Table()[handle];
}

int FreeSlot() {
  for (int h = DosFirstFileHandle; h < DosHandleCount; ++h) {
    if (Table()[h].kind == SlotKind::Free) return h;
  }
  return -1;
}

uint16_t ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return DosFileNotFound;
    case ENOTDIR:
      return DosPathNotFound;
    case EMFILE:
    case ENFILE:
      return DosTooManyOpenFiles;
    default:
      return DosAccessDenied;  // EACCES, EPERM, EROFS, EISDIR, ...
  }
}

uint16_t OpenSlot(const ResolvedName& target, int flags, DosHandle& handle) {
  if (target.error != DosOk) return target.error;
  const int free_slot = FreeSlot();
  if (target.printer) {
    if (free_slot < 0) return DosTooManyOpenFiles;
    Table()[free_slot] = {SlotKind::Printer, -1, 0x80};
    handle = static_cast<DosHandle>(free_slot);
    return DosOk;
  }
  if (target.exists) {
    struct stat st {};
    // Directories, fifos and devices are no files a program can open.
    if (stat(target.host_path.c_str(), &st) != 0) return ErrorFromErrno(errno);
    if (!S_ISREG(st.st_mode) || st.st_size > kDosMaxFileBytes) return DosAccessDenied;
  }
  if (free_slot < 0) return DosTooManyOpenFiles;
  const int fd = open(target.host_path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return ErrorFromErrno(errno);
  Table()[free_slot] = {SlotKind::File, fd, static_cast<uint16_t>(DriveC)};
  handle = static_cast<DosHandle>(free_slot);
  return DosOk;
}

// What may still be read or written from the slot's position before the
// DOS size limit.
uint32_t RoomBeforeLimit(const Slot& slot, uint32_t count) {
  const off_t position = lseek(slot.fd, 0, SEEK_CUR);
  if (position < 0 || position >= kDosMaxFileBytes) return 0;
  return static_cast<uint32_t>(std::min<int64_t>(count, kDosMaxFileBytes - position));
}

}  // namespace

uint16_t DosOpen(std::string_view name, OpenAccess access, DosHandle& handle) {
  const ResolvedName target = ResolveDosName(name);
  if (target.error == DosOk && !target.exists) return DosFileNotFound;
  const int flags = access == OpenAccess::Read    ? O_RDONLY
                    : access == OpenAccess::Write ? O_WRONLY
                                                  : O_RDWR;
  return OpenSlot(target, flags, handle);
}

uint16_t DosCreate(std::string_view name, DosHandle& handle) {
  return OpenSlot(ResolveDosName(name), O_RDWR | O_CREAT | O_TRUNC, handle);
}

uint16_t DosRead(DosHandle handle, void* buffer, uint32_t count, uint32_t& done) {
  InterruptWindow();
  done = 0;
  Slot* slot = Lookup(handle);
  if (slot == nullptr) return DosInvalidHandle;
  if (slot->kind == SlotKind::ConsoleIn) return DosOk;  // keys come through the console
  if (slot->kind != SlotKind::File) return DosAccessDenied;
  count = RoomBeforeLimit(*slot, count);
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (done < count) {
    const ssize_t n = read(slot->fd, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return DosAccessDenied;
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return DosOk;
}

uint16_t DosWrite(DosHandle handle, const void* buffer, uint32_t count, uint32_t& done) {
  InterruptWindow();
  done = 0;
  Slot* slot = Lookup(handle);
  if (slot == nullptr) return DosInvalidHandle;
  if (slot->kind == SlotKind::Printer) {
    done = SpoolPrinterBytes(buffer, count);
    return DosOk;
  }
  if (slot->kind != SlotKind::File && slot->kind != SlotKind::HostStream) return DosAccessDenied;
  if (slot->kind == SlotKind::File) count = RoomBeforeLimit(*slot, count);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  while (done < count) {
    const ssize_t n = write(slot->fd, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // A full disk is no error on DOS: the write just comes back short.
    if ((n < 0 && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)) || n == 0) break;
    if (n < 0) return DosAccessDenied;
    done += static_cast<uint32_t>(n);
  }
  return DosOk;
}

uint16_t DosSeek(DosHandle handle, int64_t offset, SeekOrigin origin, uint32_t& position) {
  InterruptWindow();
  position = 0;
  Slot* slot = Lookup(handle);
  if (slot == nullptr) return DosInvalidHandle;
  if (slot->kind != SlotKind::File) return DosOk;  // devices have no position
  int64_t base = 0;
  if (origin == SeekOrigin::Current) {
    base = lseek(slot->fd, 0, SEEK_CUR);
  } else if (origin == SeekOrigin::End) {
    struct stat st {};
    if (fstat(slot->fd, &st) != 0) return DosAccessDenied;
    base = st.st_size;
  }
  // DOS keeps a 32-bit position: a move before the start wraps around.
  position = static_cast<uint32_t>(base + offset);
  if (lseek(slot->fd, static_cast<off_t>(position), SEEK_SET) < 0) return DosAccessDenied;
  return DosOk;
}

uint16_t DosFileSize(DosHandle handle, uint32_t& size) {
  InterruptWindow();
  size = 0;
  Slot* slot = Lookup(handle);
  if (slot == nullptr) return DosInvalidHandle;
  if (slot->kind != SlotKind::File) return DosOk;
  struct stat st {};
  if (fstat(slot->fd, &st) != 0) return DosAccessDenied;
  size = static_cast<uint32_t>(std::min<int64_t>(st.st_size, std::numeric_limits<uint32_t>::max()));
  return DosOk;
}

uint16_t DosClose(DosHandle handle) {
  InterruptWindow();
  Slot* slot = Lookup(handle);
  if (slot == nullptr) return DosInvalidHandle;
  if (slot->kind == SlotKind::File) close(slot->fd);
  const bool printer = slot->kind == SlotKind::Printer;
  *slot = Slot{};
  if (printer) {
    bool still_open = false;
    for (const Slot& s : Table()) still_open |= s.kind == SlotKind::Printer;
    if (!still_open) ClosePrinterSpool();
  }
  return DosOk;
}

uint16_t DosDelete(std::string_view name) {
  const ResolvedName target = ResolveDosName(name);
  if (target.error != DosOk) return target.error;
  if (target.printer || target.is_directory) return DosAccessDenied;
  if (!target.exists) return DosFileNotFound;
  // DOS refuses to delete a read-only file; the host would let it go.
  if (access(target.host_path.c_str(), W_OK) != 0) return DosAccessDenied;
  if (unlink(target.host_path.c_str()) != 0) return ErrorFromErrno(errno);
  return DosOk;
}

uint16_t DosGetDeviceInfo(DosHandle handle, uint16_t& info) {
  InterruptWindow();
  info = 0;
  Slot* slot = Lookup(handle);
  if (slot == nullptr) return DosInvalidHandle;
  info = slot->device_info;
  return DosOk;
}

uint16_t DosSetDeviceInfo(DosHandle handle, uint16_t info) {
  InterruptWindow();
  Slot* slot = Lookup(handle);
  if (slot == nullptr) return DosInvalidHandle;
  if (slot->kind == SlotKind::File) return DosInvalidFunction;
  // Only the low byte can be set; the device bit stays. Raw and cooked mode
  // send the same bytes here: the spool takes them unchanged.
  slot->device_info = static_cast<uint16_t>(0x80 | (info & 0x7F));
  return DosOk;
}

void CloseAllDosHandles() {
  for (Slot& slot : Table()) {
    if (slot.kind == SlotKind::File) close(slot.fd);
  }
  Table() = InitialTable();
  ClosePrinterSpool();
}

}  // namespace platform
