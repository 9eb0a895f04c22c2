/*
 * Reads and writes a configuration file of one fixed-size record. Reading sorts the outcome into
 * missing, unreadable, wrong size or read, with a text in `problem`; writing fills a temporary
 * file and puts it in place only once complete.
 */
#include "tools/shared/config_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/host/replacement_file.h"

namespace tools {

ConfigFileRead ReadConfigFile(const std::string& path) {
  namespace fs = std::filesystem;
  ConfigFileRead read;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // Only a file that is not there starts from the defaults; a loop of links,
  // a path through a file or a directory that may not be entered is an error.
  if (error && error != std::errc::no_such_file_or_directory) {
    read.result = ConfigFileRead::Result::Unreadable;
    read.problem = path + ": " + error.message();
    return read;
  }
  // The status follows links, so a link to a missing target also counts as not there and returns
  // the untouched default result.
  if (!fs::exists(status)) return read;
  // Checked before opening, since opening a FIFO would block until a writer came.
  if (!fs::is_regular_file(status)) {
    read.result = ConfigFileRead::Result::Unreadable;
    read.problem =
        path + (fs::is_directory(status) ? ": is a directory" : ": is not a regular file");
    return read;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    read.result = ConfigFileRead::Result::Unreadable;
    read.problem = path + ": " + std::strerror(errno);
    return read;
  }
  // One byte more than a record, so that a longer file shows as a count that differs from
  // ConfigRecordBytes.
  std::array<char, app::ConfigRecordBytes + 1> bytes{};
  in.read(bytes.data(), bytes.size());
  const auto count = static_cast<size_t>(in.gcount());
  if (count != app::ConfigRecordBytes) {
    read.result = ConfigFileRead::Result::WrongSize;
    // The count stops one past the record, so the message takes the real size and falls back to
    // the count if that lookup fails.
    const auto size = fs::file_size(path, error);
    read.problem =
        path + " has " + (error ? std::to_string(count) : std::to_string(size)) + " bytes, not 9";
    return read;
  }
  std::array<uint8_t, app::ConfigRecordBytes> raw{};
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(bytes[i]);
  read.result = ConfigFileRead::Result::Read;
  read.record = app::ConfigRecord::Decode(raw);
  // A record with invalid values still has the result Read; only `problem` tells it apart.
  if (auto why = app::ValidateConfig(read.record)) read.problem = path + ": " + *why;
  return read;
}

bool WriteConfigFile(const std::string& path, const app::ConfigRecord& record,
                     std::string& problem) {
  platform::ReplacementFile file(path);
  if (!file.Ok()) {
    problem = file.error();
    return false;
  }
  const auto bytes = record.Encode();
  std::string why;
  if (!platform::WriteFileContents(
          file.TemporaryPath(),
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), why)) {
    problem = path + ": " + why;
    return false;
  }
  if (!file.Commit()) {
    problem = file.error();
    return false;
  }
  return true;
}

}  // namespace tools
