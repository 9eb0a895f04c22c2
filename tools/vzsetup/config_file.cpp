/*
 * Stores a configuration record as its raw bytes and loads it back. Reading checks the length,
 * then decodes, then validates, so a caller gets a whole valid record or none. Writing fills a
 * side file, which takes the real name only once it has closed without error.
 */
#include "config_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace vzsetup {

std::optional<app::ConfigRecord> ReadConfigFile(const std::string& path, std::string& problem) {
  std::ifstream in(path, std::ios::binary);
  // `problem` stays untouched here, which is how a caller tells a missing file from a bad one.
  if (!in) return std::nullopt;
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.size() != app::ConfigRecordBytes) {
    problem = path + " has " + std::to_string(bytes.size()) + " bytes, not 9";
    return std::nullopt;
  }
  std::array<uint8_t, app::ConfigRecordBytes> raw{};
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(bytes[i]);
  const app::ConfigRecord record = app::ConfigRecord::Decode(raw);
  if (auto why = app::ValidateConfig(record)) {
    problem = path + ": " + *why;
    return std::nullopt;
  }
  return record;
}

bool WriteConfigFile(const std::string& path, const app::ConfigRecord& record,
                     std::string& problem) {
  const std::string temporary = path + ".new";
  const auto bytes = record.Encode();
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Closing flushes the buffered bytes, so a full disk shows in the stream state tested next.
    out.close();
    if (!out) {
      problem = temporary + ": " + std::strerror(errno);
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    problem = path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace vzsetup
