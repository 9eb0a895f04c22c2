#include "tools/vzmake/check/issue_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vzmake {

namespace fs = std::filesystem;

std::optional<fs::path> FindIgnoringCase(const fs::path& dir, const std::string& name) {
  std::error_code error;
  if (fs::exists(dir / name, error)) return dir / name;
  const auto same = [&](const std::string& other) {
    return other.size() == name.size() &&
           std::equal(other.begin(), other.end(), name.begin(), [](char a, char b) {
             return std::toupper(static_cast<unsigned char>(a)) ==
                    std::toupper(static_cast<unsigned char>(b));
           });
  };
  std::optional<fs::path> found;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    // Several spellings: take the first by name, so the choice is stable.
    if (same(entry) && (!found || entry < found->filename().string())) found = it->path();
  }
  return found;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const fs::path& path, std::string& error) {
  std::error_code status_error;
  if (!fs::is_regular_file(path, status_error)) {
    error = fs::exists(path, status_error) ? "not a regular file" : "missing";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) {
    error = "read error";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace vzmake
