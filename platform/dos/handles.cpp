// DOS file handles over host file descriptors. Each file handle keeps its
// own position and a read-ahead block, as DOS's buffers did: the program
// reads its data files a byte at a time, and a system call per byte made
// those reads cost a microsecond each.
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
#include "platform/internal/stop_signals.h"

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
  int64_t position = 0;  // of a file; its descriptor's own offset is not used
  dev_t device = 0;      // which host file, so that a write through another
  ino_t inode = 0;       // handle drops this one's read-ahead
};

constexpr uint32_t kReadAheadBytes = 4096;

// The bytes of a file handle's last read-ahead: [start, start + length).
struct ReadAhead {
  int64_t start = 0;
  uint32_t length = 0;
  std::array<uint8_t, kReadAheadBytes> bytes;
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

std::array<ReadAhead, DosHandleCount>& ReadAheads() {
  static std::array<ReadAhead, DosHandleCount> blocks;
  return blocks;
}

// A write changes the file under every handle that has it open.
void DropReadAheads(const Slot& written) {
  for (int h = DosFirstFileHandle; h < DosHandleCount; ++h) {
    const Slot& slot = Table()[h];
    if (slot.kind == SlotKind::File && slot.device == written.device &&
        slot.inode == written.inode) {
      ReadAheads()[h].length = 0;
    }
  }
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
    if (fstatat(HostBaseFd(), HostPathArgument(target.host_path), &st, 0) != 0) {
      return ErrorFromErrno(errno);
    }
    if (!S_ISREG(st.st_mode) || st.st_size > kDosMaxFileBytes) return DosAccessDenied;
  }
  if (free_slot < 0) return DosTooManyOpenFiles;
  const int fd = openat(HostBaseFd(), HostPathArgument(target.host_path), flags | O_CLOEXEC, 0666);
  if (fd < 0) return ErrorFromErrno(errno);
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    close(fd);
    return DosAccessDenied;
  }
  Table()[free_slot] = {SlotKind::File, fd, static_cast<uint16_t>(DriveC), 0, st.st_dev, st.st_ino};
  ReadAheads()[free_slot].length = 0;
  if (flags & O_TRUNC) DropReadAheads(Table()[free_slot]);
  handle = static_cast<DosHandle>(free_slot);
  return DosOk;
}

// What may still be read or written from the slot's position before the
// DOS size limit.
uint32_t RoomBeforeLimit(const Slot& slot, uint32_t count) {
  if (slot.position >= kDosMaxFileBytes) return 0;
  return static_cast<uint32_t>(std::min<int64_t>(count, kDosMaxFileBytes - slot.position));
}

// pread until `count` bytes or the end of the file; -1 on an error.
int64_t ReadAt(int fd, uint8_t* bytes, uint32_t count, int64_t offset) {
  uint32_t got = 0;
  while (got < count) {
    const ssize_t n = pread(fd, bytes + got, count - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<uint32_t>(n);
  }
  return got;
}

// Reads from the handle's read-ahead, refilling it for small reads; a read
// of a whole block or more goes straight to the caller's buffer.
uint16_t ReadFile(Slot& slot, ReadAhead& block, uint8_t* bytes, uint32_t count, uint32_t& done) {
  while (done < count) {
    const int64_t at = slot.position;
    if (block.length != 0 && at >= block.start && at < block.start + block.length) {
      const auto offset = static_cast<uint32_t>(at - block.start);
      const uint32_t n = std::min(count - done, block.length - offset);
      std::copy_n(block.bytes.data() + offset, n, bytes + done);
      done += n;
      slot.position += n;
      continue;
    }
    const uint32_t want = count - done;
    if (want >= kReadAheadBytes) {
      const int64_t n = ReadAt(slot.fd, bytes + done, want, at);
      if (n < 0) return DosAccessDenied;
      done += static_cast<uint32_t>(n);
      slot.position += n;
      return DosOk;
    }
    const int64_t n = ReadAt(slot.fd, block.bytes.data(), kReadAheadBytes, at);
    if (n < 0) return DosAccessDenied;
    block.start = at;
    block.length = static_cast<uint32_t>(n);
    if (n == 0) return DosOk;  // the end of the file
  }
  return DosOk;
}

// Reads and writes are where a program that never waits spends its time (the
// start-up check of a 4 GiB file): a stop signal ends it there too, outside
// interrupt handlers.
void FileServiceWindow() {
  InterruptWindow();
  if (cpu_detail::nesting.load(std::memory_order_relaxed) == 0) EndOnStopSignal();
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
  FileServiceWindow();
  done = 0;
  Slot* slot = Lookup(handle);
  if (slot == nullptr) return DosInvalidHandle;
  if (slot->kind == SlotKind::ConsoleIn) return DosOk;  // keys come through the console
  if (slot->kind != SlotKind::File) return DosAccessDenied;
  count = RoomBeforeLimit(*slot, count);
  return ReadFile(*slot, ReadAheads()[handle], static_cast<uint8_t*>(buffer), count, done);
}

uint16_t DosWrite(DosHandle handle, const void* buffer, uint32_t count, uint32_t& done) {
  FileServiceWindow();
  done = 0;
  Slot* slot = Lookup(handle);
  if (slot == nullptr) return DosInvalidHandle;
  if (slot->kind == SlotKind::Printer) return SpoolPrinterBytes(buffer, count, done);
  if (slot->kind != SlotKind::File && slot->kind != SlotKind::HostStream) return DosAccessDenied;
  const bool file = slot->kind == SlotKind::File;
  if (file) {
    count = RoomBeforeLimit(*slot, count);
    DropReadAheads(*slot);
  }
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  while (done < count) {
    const ssize_t n = file ? pwrite(slot->fd, bytes + done, count - done,
                                    static_cast<off_t>(slot->position + done))
                           : write(slot->fd, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // A full disk is no error on DOS: the write just comes back short.
    if ((n < 0 && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)) || n == 0) break;
    if (n < 0) return DosAccessDenied;
    done += static_cast<uint32_t>(n);
  }
  if (file) slot->position += done;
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
    base = slot->position;
  } else if (origin == SeekOrigin::End) {
    struct stat st {};
    if (fstat(slot->fd, &st) != 0) return DosAccessDenied;
    base = st.st_size;
  }
  // DOS keeps a 32-bit position: a move before the start wraps around.
  position = static_cast<uint32_t>(base + offset);
  slot->position = position;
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

uint16_t DosCommit(DosHandle handle) {
  InterruptWindow();
  Slot* slot = Lookup(handle);
  if (slot == nullptr) return DosInvalidHandle;
  return slot->kind == SlotKind::Printer ? EndPrinterJob() : uint16_t{DosOk};
}

uint16_t DosDelete(std::string_view name) {
  const ResolvedName target = ResolveDosName(name);
  if (target.error != DosOk) return target.error;
  if (target.printer || target.is_directory) return DosAccessDenied;
  if (!target.exists) return DosFileNotFound;
  // DOS refuses to delete a read-only file; the host would let it go.
  const char* path = HostPathArgument(target.host_path);
  if (faccessat(HostBaseFd(), path, W_OK, 0) != 0) return DosAccessDenied;
  if (unlinkat(HostBaseFd(), path, 0) != 0) return ErrorFromErrno(errno);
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
