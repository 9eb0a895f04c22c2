// Text files of the run-time library, the printer device among them.
#include <string>

#include "platform/dos/internal/io_check.h"
#include "platform/dos/rtl_file.h"

namespace platform {
namespace {

constexpr uint32_t kReadAheadBytes = 4096;
constexpr char kCtrlZ = 0x1A;  // ends a DOS text file

}  // namespace

TextFile::~TextFile() {
  // The result of DosClose is dropped, so a failing close cannot end the program from inside a
  // destructor.
  if (open_) DosClose(handle_);
}

uint16_t TextFile::Rewrite() {
  if (open_) Close();
  if (name_.empty()) return IoFileNotAssigned;
  const uint16_t result = DosCreate(name_, handle_);
  open_ = result == DosOk;
  for_output_ = true;
  return result;
}

uint16_t TextFile::Append() {
  if (open_) Close();
  if (name_.empty()) return IoFileNotAssigned;
  const uint16_t result = DosOpen(name_, OpenAccess::Write, handle_);
  if (result != DosOk) return result;
  uint32_t position = 0;
  // DOS opens a file at its start, so the position is moved to the end before the first write.
  // Until open_ is set neither Close nor the destructor would release the handle, hence the
  // DosClose on failure.
  if (const uint16_t error = DosSeek(handle_, 0, SeekOrigin::End, position)) {
    DosClose(handle_);
    return error;
  }
  open_ = true;
  for_output_ = true;
  return DosOk;
}

uint16_t TextFile::Reset() {
  if (open_) Close();
  if (name_.empty()) return IoFileNotAssigned;
  const uint16_t result = DosOpen(name_, OpenAccess::Read, handle_);
  open_ = result == DosOk;
  for_output_ = false;
  // Bytes read ahead from an earlier file, and its end mark, must not leak into this one.
  input_.clear();
  input_pos_ = 0;
  input_end_ = false;
  return result;
}

void TextFile::Write(std::string_view text) {
  if (!open_) IoCheckFailed(IoFileNotOpen, name_);
  if (!for_output_) IoCheckFailed(IoNotOpenForOutput, name_);
  uint32_t done = 0;
  const auto count = static_cast<uint32_t>(text.size());
  if (const uint16_t error = DosWrite(handle_, text.data(), count, done)) {
    IoCheckFailed(error == DosWriteFault ? uint16_t{IoDeviceWriteFault} : error, name_);
  }
  // A full disk is no DOS error: the call succeeds but writes fewer bytes than asked.
  if (done < count) IoCheckFailed(IoDiskWriteError, name_);
}

void TextFile::Flush() {
  if (!open_) IoCheckFailed(IoFileNotOpen, name_);
  if (!for_output_) IoCheckFailed(IoNotOpenForOutput, name_);
  if (const uint16_t error = DosCommit(handle_)) {
    IoCheckFailed(error == DosWriteFault ? uint16_t{IoDeviceWriteFault} : error, name_);
  }
}

void TextFile::WriteLn(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  Write(line);
}

bool TextFile::ReadLn(std::string& line) {
  if (!open_) IoCheckFailed(IoFileNotOpen, name_);
  if (for_output_) IoCheckFailed(IoNotOpenForInput, name_);
  line.clear();
  // Next byte of the text, or -1 at its end.
  auto peek = [this]() -> int {
    if (input_end_) return -1;
    if (input_pos_ == input_.size()) {
      input_.resize(kReadAheadBytes);
      uint32_t done = 0;
      if (const uint16_t error = DosRead(handle_, input_.data(), kReadAheadBytes, done)) {
        IoCheckFailed(error, name_);
      }
      input_.resize(done);
      input_pos_ = 0;
      if (done == 0) input_end_ = true;
    }
    // Ctrl-Z is not consumed, and input_end_ stays set until the next Reset, so text behind it is
    // never returned.
    if (input_end_ || input_[input_pos_] == kCtrlZ) {
      input_end_ = true;
      return -1;
    }
    return static_cast<unsigned char>(input_[input_pos_]);
  };
  // Tells the end of the text from an empty line, which returns true with `line` empty.
  if (peek() < 0) return false;
  for (int c = peek(); c >= 0; c = peek()) {
    ++input_pos_;
    if (c == '\n') return true;  // files written on the host end lines in LF alone
    if (c == '\r') {
      // This peek may refill the buffer, so a CR as byte 4096 and an LF as byte 4097 still count
      // as one line end.
      if (peek() == '\n') ++input_pos_;
      return true;
    }
    line += static_cast<char>(c);
  }
  // A last line without a line end is still delivered: "ab\r\nc" gives "ab", then "c", then false.
  return true;
}

void TextFile::Close() {
  if (!open_) IoCheckFailed(IoFileNotOpen, name_);
  // Cleared before the close, so a failed one does not leave the file marked open while the
  // program exits.
  open_ = false;
  if (const uint16_t error = DosClose(handle_)) IoCheckFailed(error, name_);
}

}  // namespace platform
