// The run-time library's file variables, with its automatic I/O check.
//
// Opening (Reset/Rewrite/Append) returns the I/O result and is checked by the
// caller. Every other operation is checked automatically: a failure ends the
// program through IoCheckFailed, whose exit status is the I/O result.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/files.h"

namespace platform {

// Run-time error codes beyond DOS's own.
enum RuntimeIoError : uint16_t {
  IoDiskReadError = 100,   // read past the end of a typed file
  IoDiskWriteError = 101,  // disk full
  IoFileNotAssigned = 102,
  IoFileNotOpen = 103,
  IoNotOpenForInput = 104,
  IoNotOpenForOutput = 105,
  IoDeviceWriteFault = 160,  // a device (the printer) refused the output
};

// Prints the run-time error report naming `code`, then ends the program with
// `code` as exit status after the exit handlers (music stopped, vectors
// restored, swap files deleted).
[[noreturn]] void IoCheckFailed(uint16_t code);

// An untyped or typed file of fixed-size records.
class File {
 public:
  File() = default;
  ~File();  // closes a file still open, without the I/O check
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  void Assign(std::string_view name) { name_ = name; }
  const std::string& Name() const { return name_; }
  bool IsOpen() const { return open_; }
  DosHandle Handle() const { return handle_; }  // for device control (44h)

  uint16_t Reset(uint16_t record_size = 128);    // open existing, read-only
  uint16_t Rewrite(uint16_t record_size = 128);  // create or truncate, write

  // Reads up to `records` records; returns how many came (short at the end).
  uint32_t BlockRead(void* buffer, uint32_t records);
  // Writes `records` records; a short write is a disk-full I/O error (101).
  void BlockWrite(const void* buffer, uint32_t records);
  // Typed-file read of exactly one record; past the end: I/O error 100.
  void Read(void* record);
  void Write(const void* record);
  void Seek(uint32_t record);
  uint32_t FilePos();
  uint32_t FileSize();
  bool Eof();
  void Close();

 private:
  std::string name_;
  DosHandle handle_ = 0;
  uint16_t record_size_ = 128;
  bool open_ = false;
};

// A text file (also the printer device "LPT1").
class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void Assign(std::string_view name) { name_ = name; }
  const std::string& Name() const { return name_; }
  bool IsOpen() const { return open_; }
  DosHandle Handle() const { return handle_; }  // for device control (44h)

  uint16_t Rewrite();
  uint16_t Append();  // open for writing at the end; creates nothing
  uint16_t Reset();   // open for reading

  void Write(std::string_view text);         // code page 437 bytes
  void WriteLn(std::string_view text = {});  // text + CR LF
  void Flush();                    // hands what was written on (for the printer: ends the job)
  bool ReadLn(std::string& line);  // false at end of file
  void Close();

 private:
  std::string name_;
  DosHandle handle_ = 0;
  bool open_ = false;
  bool for_output_ = false;
  std::string input_;  // bytes read ahead for ReadLn
  size_t input_pos_ = 0;
  bool input_end_ = false;  // the file or a Ctrl-Z ended the text
};

}  // namespace platform
