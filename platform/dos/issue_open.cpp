// vzine --issue: a directory or a zip file becomes C:'s current directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/dos/files.h"
#include "platform/dos/internal/drives.h"
#include "platform/dos/zip_unpack.h"
#include "platform/dos/issue.h"
#include "platform/program.h"

namespace platform {
namespace {

constexpr const char* kExportName = "velozine.exp";

// The private directory a zip is unpacked into; removed at the program's end.
std::string MakeUnpackDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/vzine-issue-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  AddExitHandler([pattern] {
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
  });
  return pattern;
}

std::string OpenZipIssue(const std::string& host_path, int zip_fd) {
  const std::string dir = MakeUnpackDirectory();
  if (dir.empty()) {
    return host_path + ": no room to unpack it: " + std::strerror(errno);
  }
  const int dir_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return host_path + ": cannot be unpacked: " + std::strerror(errno);
  const std::string error = UnpackIssueZip(zip_fd, dir_fd, kExportName);
  if (error.empty()) {
    // Exports go to the directory the reader was started from: the unpacked
    // copy ends with the program. A link that points at no file yet is no
    // entry for DOS, and creating the file through it makes the target.
    if (char* start = getcwd(nullptr, 0)) {
      symlinkat((std::string(start) + "/" + kExportName).c_str(), dir_fd, kExportName);
      std::free(start);
    }
  }
  close(dir_fd);
  if (!error.empty()) return host_path + ": " + error;
  const std::string set = DosSetWorkingDirectory(dir);
  return set.empty() ? std::string() : host_path + ": " + set;
}

}  // namespace

std::string DosOpenIssue(const std::string& host_path) {
  struct stat st {};
  if (stat(host_path.c_str(), &st) != 0) return host_path + ": " + std::strerror(errno);
  if (S_ISDIR(st.st_mode)) {
    const std::string error = DosSetWorkingDirectory(host_path);
    return error.empty() ? std::string() : host_path + ": " + error;
  }
  if (!S_ISREG(st.st_mode)) {
    return host_path + ": is not an issue: neither a directory nor a zip file";
  }
  const int fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return host_path + ": " + std::strerror(errno);
  std::string error;
  if (!LooksLikeZip(fd)) {
    error = host_path + ": is not an issue: neither a directory nor a zip file";
  } else {
    error = OpenZipIssue(host_path, fd);
  }
  close(fd);
  return error;
}

std::string DosWorkingDirectoryName() { return WorkingDirectoryName(); }

}  // namespace platform
