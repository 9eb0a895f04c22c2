// DOS file services (interrupt 21h file functions) over host files.
//
// Names are DOS names in code page 437: drive letters, backslashes, any case.
// They resolve case-insensitively onto host paths; long host names appear as
// unique 8.3 aliases (for example LONGNA~1.MOD) and resolve back when opened.
// Every call returns 0 or a DOS error code and is an interrupt window.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// DOS error codes as the file functions return them.
enum DosError : uint16_t {
  DosOk = 0,
  DosInvalidFunction = 1,
  DosFileNotFound = 2,
  DosPathNotFound = 3,
  DosTooManyOpenFiles = 4,
  DosAccessDenied = 5,
  DosInvalidHandle = 6,
  DosNoMemory = 8,
  DosBadEnvironment = 10,
  DosBadFormat = 11,
  DosInvalidAccess = 12,
  DosNoMoreFiles = 18,
  DosWriteFault = 29,  // a device refused the output (the printer's spool)
};

using DosHandle = uint16_t;

enum class OpenAccess : uint8_t { Read = 0, Write = 1, ReadWrite = 2 };
enum class SeekOrigin : uint8_t { Start = 0, Current = 1, End = 2 };

uint16_t DosOpen(std::string_view name, OpenAccess access, DosHandle& handle);
uint16_t DosCreate(std::string_view name, DosHandle& handle);  // truncates
uint16_t DosRead(DosHandle handle, void* buffer, uint32_t count, uint32_t& done);
uint16_t DosWrite(DosHandle handle, const void* buffer, uint32_t count, uint32_t& done);
uint16_t DosSeek(DosHandle handle, int64_t offset, SeekOrigin origin, uint32_t& position);
uint16_t DosFileSize(DosHandle handle, uint32_t& size);
uint16_t DosClose(DosHandle handle);
// Function 68h: hands a handle's output on. Host files are written through
// already; for the printer it ends the job (a piped command's run, whose exit
// status it reports: DosWriteFault when the command failed or hung).
uint16_t DosCommit(DosHandle handle);
uint16_t DosDelete(std::string_view name);

// Device control (function 44h): 4400h gets and 4401h sets the device
// information word of a handle. Bit 7 marks a character device (the printer
// "LPT1"/"PRN"), bit 5 its raw (binary) mode; a file has bit 7 clear and its
// drive number in bits 0..5, and setting it is DosInvalidFunction.
uint16_t DosGetDeviceInfo(DosHandle handle, uint16_t& info);
uint16_t DosSetDeviceInfo(DosHandle handle, uint16_t info);

// File attributes of directory search.
enum : uint8_t {
  AttrReadOnly = 0x01,
  AttrHidden = 0x02,
  AttrSystem = 0x04,
  AttrVolume = 0x08,
  AttrDirectory = 0x10,
  AttrArchive = 0x20,
};

// One directory search (find-first/find-next). Entries come in a stable order
// (by name), so runs are reproducible.
struct DosSearch {
  std::string name;  // 8.3 name in upper case as DOS shows it
  uint8_t attributes = 0;
  uint32_t size = 0;
  struct State;
  std::shared_ptr<State> state;  // platform-private
};
// With the archive mask 20h DOS returns ordinary files only (plus read-only
// ones); directories, hidden and system files need their bits in the mask.
uint16_t DosFindFirst(std::string_view pattern, uint8_t attribute_mask, DosSearch& search);
uint16_t DosFindNext(DosSearch& search);  // DosNoMoreFiles at the end

// Full DOS path of a name against the current drive and directory
// ("song" -> "C:\MUSIC\SONG"), as the run-time library's path expansion.
std::string DosExpandPath(std::string_view name);

// Free bytes on the drive of `name`'s path (0 = current drive).
uint64_t DosDiskFree(uint8_t drive = 0);

// Environment variable of the DOS environment ("" when unset).
std::string DosGetEnv(std::string_view name);

// Makes a host directory reachable as a DOS path (used by launchers for a
// host path given on the command line, a leading "~" meaning the home
// directory); returns that DOS path ("D:\"), or "" when the host path is not
// a readable directory.
std::string DosMountHostDirectory(const std::string& host_path);

// Makes a host directory the DOS current directory of drive C: (a launcher's
// "--issue DIR"), held by an open handle so that it is reached whatever its
// path; the process's working directory stays as it was. Returns "" or the
// reason the directory cannot be opened. The machine's stop forgets it.
std::string DosSetWorkingDirectory(const std::string& host_dir);

// The DOS path of one host file where it lies: its directory mounted as with
// DosMountHostDirectory, and the file's 8.3 name or alias there
// ("D:\\LONGNA~1.MOD"). "" when the directory cannot be mounted or holds no
// such file.
std::string DosHostFileName(const std::string& host_path);

}  // namespace platform
