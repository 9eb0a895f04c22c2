// The files of an issue directory on the host. The reader opens them
// through DOS, which ignores case, so they are found here the same way.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vzmake {

// The data files in the order VZINE.CRC lists their checksums.
inline constexpr const char* CheckedFileNames[] = {"VZINE.CMP", "MOUSE.PCX", "VBZINE.INF"};

// The entry of `dir` whose name equals `name` ignoring case (an exact match
// first), or nothing.
std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& dir,
                                                      const std::string& name);

// The entries of `dir` whose names equal `name` ignoring case. The reader
// refuses a name that more than one of them answers to.
std::vector<std::string> CaseTwins(const std::filesystem::path& dir, const std::string& name);

// The most a file vzmake reads into memory may hold: far more than any
// issue's file or source (a sparse or runaway file is refused by its size,
// before anything is read).
inline constexpr uint64_t MaxReadBytes = uint64_t{256} << 20;

// The bytes of a regular file, or nothing (with the reason in `error`); a
// file larger than `max_bytes` is refused from its size.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                  std::string& error,
                                                  uint64_t max_bytes = MaxReadBytes);

// A regular file mapped for reading, so that a large one costs no memory of
// the program's own; empty (with error()) when it cannot be.
class MappedFile {
 public:
  explicit MappedFile(const std::filesystem::path& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool Ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  std::span<const uint8_t> bytes() const { return {data_, size_}; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
  std::string error_;
};

}  // namespace vzmake
