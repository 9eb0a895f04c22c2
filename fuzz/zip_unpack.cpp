// Fuzzes the issue zip reader: the input is a whole zip file, unpacked into
// a fresh directory with small limits, which is emptied again.
#include "platform/dos/zip_unpack.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

const std::string& Scratch() {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/vzfuzz-zip-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string zip = Scratch() + "/in.zip";
  const std::string out = Scratch() + "/out";
  const int zip_fd = open(zip.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (zip_fd < 0 || write(zip_fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  std::error_code ignored;
  std::filesystem::remove_all(out, ignored);
  std::filesystem::create_directory(out);
  const int out_fd = open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  platform::ZipLimits limits;
  limits.total_bytes = 1 << 20;
  limits.members = 64;
  platform::UnpackIssueZip(zip_fd, out_fd, "VELOZINE.EXP", limits);
  close(out_fd);
  close(zip_fd);
  // Nothing may land beside the target.
  for (const auto& entry : std::filesystem::directory_iterator(Scratch())) {
    const std::string name = entry.path().filename().string();
    if (name != "in.zip" && name != "out") std::abort();
  }
  return 0;
}
