/*
 * Turns the name of an issue file into a path on disk and a path into bytes. Names are matched
 * without regard to case; the bytes then come either as a copy in a vector, under a size limit, or
 * as a read-only mapping. Both ways turn down anything but a regular file and hand a failed open
 * or read back as text.
 */
#include "tools/vzmake/check/issue_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace vzmake {

namespace fs = std::filesystem;

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // toupper is undefined for a negative value, which a char above 127 gives where char is
           // signed.
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<fs::path> FindIgnoringCase(const fs::path& dir, const std::string& name) {
  std::error_code error;
  if (fs::exists(dir / name, error)) return dir / name;
  const auto same = [&](const std::string& other) { return SameIgnoringCase(other, name); };
  std::optional<fs::path> found;
  // increment(error) stands in for ++, which would throw; a directory that cannot be read ends the
  // loop and leaves what was found so far.
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    // Several spellings: take the first by name, so the choice is stable.
    if (same(entry) && (!found || entry < found->filename().string())) found = it->path();
  }
  return found;
}

std::vector<std::string> CaseTwins(const fs::path& dir, const std::string& name) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (SameIgnoringCase(entry, name)) names.push_back(entry);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const fs::path& path, std::string& error,
                                                  uint64_t max_bytes) {
  std::error_code status_error;
  // Asked before open, since opening a FIFO for reading would wait for a writer.
  if (!fs::is_regular_file(path, status_error)) {
    error = fs::exists(path, status_error) ? "not a regular file" : "missing";
    return std::nullopt;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // errno is turned into text before close, which may change it.
  if (fd < 0 || fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    if (fd >= 0) close(fd);
    return std::nullopt;
  }
  const auto size = static_cast<uint64_t>(st.st_size);
  if (size > max_bytes) {
    close(fd);
    error = std::to_string(size) + " bytes, more than the " + std::to_string(max_bytes) +
            " vzmake reads";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  size_t done = 0;
  // read may give fewer bytes than asked, so done moves on by what came; a signal (EINTR) only
  // repeats the call.
  while (done < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;  // shorter than it said: it shrank while being read
    done += static_cast<size_t>(n);
  }
  close(fd);
  // Drops the zero-filled tail of a file that shrank: 100 bytes announced and 60 read leave 60.
  bytes.resize(done);
  return bytes;
}

MappedFile::MappedFile(const fs::path& path) {
  std::error_code status_error;
  if (!fs::is_regular_file(path, status_error)) {
    error_ = fs::exists(path, status_error) ? "not a regular file" : "missing";
    return;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    error_ = std::strerror(errno);
    if (fd >= 0) close(fd);
    return;
  }
  size_ = static_cast<size_t>(st.st_size);
  // mmap refuses a length of 0, so an empty file stays unmapped: Ok() is true and bytes() is
  // empty.
  if (size_ > 0) {
    void* map = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) {
      error_ = std::strerror(errno);
      size_ = 0;
    } else {
      data_ = static_cast<const uint8_t*>(map);
      mapped_ = true;
    }
  }
  // The mapping stays valid after its descriptor is closed.
  close(fd);
}

MappedFile::~MappedFile() {
  if (mapped_) munmap(const_cast<uint8_t*>(data_), size_);
}

}  // namespace vzmake
