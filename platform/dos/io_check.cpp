/*
 * Turns an I/O error code into a one-line message on stderr and then ends the program with that
 * code. Both forms of IoCheckFailed build the line through IoErrorReport, which takes its wording
 * from IoErrorText; no state is kept.
 */
#include "platform/dos/internal/io_check.h"

#include <cstdio>

#include "platform/dos/rtl_file.h"
#include "platform/program.h"

namespace platform {
namespace {

const char* IoErrorText(uint16_t code) {
  switch (code) {
    case DosFileNotFound:
      return "file not found";
    case DosPathNotFound:
      return "path not found";
    case DosTooManyOpenFiles:
      return "too many open files";
    case DosAccessDenied:
      return "file access denied";
    case DosInvalidHandle:
      return "invalid file handle";
    case DosInvalidAccess:
      return "invalid file access code";
    case IoDiskReadError:
      return "disk read error";
    case IoDiskWriteError:
      return "disk write error";
    case IoFileNotAssigned:
      return "file not assigned";
    case IoFileNotOpen:
      return "file not open";
    case IoNotOpenForInput:
      return "file not open for input";
    case IoNotOpenForOutput:
      return "file not open for output";
    case IoDeviceWriteFault:
      return "device write fault";
    // Codes without a wording of their own still give a usable line, since the report also prints
    // the number.
    default:
      return "I/O error";
  }
}

}  // namespace

std::string IoErrorReport(uint16_t code, std::string_view file_name) {
  std::string report = "Runtime error " + std::to_string(code) + ": " + IoErrorText(code);
  // An empty name, as the one-argument IoCheckFailed passes, drops the parentheses too.
  if (!file_name.empty()) report += " (" + std::string(file_name) + ")";
  return report;
}

void IoCheckFailed(uint16_t code, std::string_view file_name) {
  std::fflush(stdout);  // the program's own lines come first
  std::fprintf(stderr, "%s\n", IoErrorReport(code, file_name).c_str());
  std::fflush(stderr);
  // Exit must not return here, because the function is declared [[noreturn]].
  Exit(code);
}

void IoCheckFailed(uint16_t code) { IoCheckFailed(code, {}); }

}  // namespace platform
