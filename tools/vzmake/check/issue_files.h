// The files of an issue directory on the host. The reader opens them
// through DOS, which ignores case, so they are found here the same way.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vzmake {

// The data files in the order VZINE.CRC lists their checksums.
inline constexpr const char* CheckedFileNames[] = {"VZINE.CMP", "MOUSE.PCX", "VBZINE.INF"};

// The entry of `dir` whose name equals `name` ignoring case (an exact match
// first), or nothing.
std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& dir,
                                                      const std::string& name);

// The bytes of a regular file, or nothing (with the reason in `error`).
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                  std::string& error);

}  // namespace vzmake
