/*
 * Checks a finished issue in its folder: three data files, the checksums over them and the
 * reader's settings. Each data file is looked up without regard to case, mapped into memory and
 * handed on as a view of its bytes; a file that could not be loaded has no view, and the later
 * checks skip it because the loading has reported it. One problem does not end the check, so the
 * findings cover whatever could be examined.
 */
#include "tools/vzmake/check/issue_check.h"

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/data_check.h"
#include "tools/shared/config_file.h"
#include "tools/vzmake/check/issue_files.h"
#include "tools/vzmake/check/pages_check.h"
#include "tools/vzmake/check/picture_check.h"

namespace vzmake {
namespace {

namespace fs = std::filesystem;

// The largest data file the reader can use: a DOS file position is a
// signed 32-bit number.
constexpr uint64_t kMaxDataFileBytes = 0x7FFFFFFF;

// The bytes are a view into the mapping, so they are good only while this object keeps the file.
// Holding the mapping by pointer lets a DataFile move without moving the mapping itself.
struct DataFile {
  std::string name;  // as found on disk, or the reader's name when missing
  std::unique_ptr<MappedFile> file;
  std::optional<std::span<const uint8_t>> bytes;
};

// The reader answers no DOS name that several host files share: true (and
// an error) when `name` is such a name in `dir`.
bool HasCaseTwins(const fs::path& dir, const std::string& name, Findings& findings) {
  const std::vector<std::string> twins = CaseTwins(dir, name);
  if (twins.size() < 2) return false;
  std::string list;
  for (const std::string& twin : twins) list += (list.empty() ? "" : ", ") + twin;
  findings.Error(name, list + " differ only in case: the reader takes none of them for " + name +
                           " (rename all but one)");
  return true;
}

// The name is searched for twins first, because a lookup that ignores case could not tell which of
// them is meant. On each failure the result comes back without bytes and with one error added.
DataFile Load(const fs::path& dir, const std::string& name, Findings& findings) {
  DataFile file{name, nullptr, std::nullopt};
  if (HasCaseTwins(dir, name, findings)) return file;
  const auto path = FindIgnoringCase(dir, name);
  if (!path) {
    findings.Error(name, "missing");
    return file;
  }
  file.name = path->filename().string();
  std::error_code error;
  // Anything but a regular file counts as size 0 here and is left to the mapping to accept or
  // refuse.
  const uint64_t size = fs::is_regular_file(*path, error) ? fs::file_size(*path, error) : 0;
  if (size > kMaxDataFileBytes) {
    findings.Error(file.name, std::to_string(size) +
                                  " bytes: past 2 GiB - 1, where the reader's file positions end");
    return file;
  }
  file.file = std::make_unique<MappedFile>(*path);
  if (!file.file->Ok()) {
    findings.Error(file.name, "cannot be read: " + file.file->error());
    return file;
  }
  file.bytes = file.file->bytes();
  return file;
}

std::string Hex(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04Xh", value);
  return text;
}

// The checksums are matched to the files by position, so the array must be in the order in which
// the list stores them.
void CheckSums(const fs::path& dir, const std::array<DataFile, 3>& files, Findings& findings) {
  const DataFile list = Load(dir, "VZINE.CRC", findings);
  if (!list.bytes) return;
  if (list.bytes->size() != 6) {
    // The reader reads six bytes; more would not survive extract and build.
    findings.Error(list.name, std::to_string(list.bytes->size()) +
                                  " bytes; it holds three 16-bit checksums, 6 bytes, no more");
    // A list that is too long still holds all three checksums, so they are compared as well; a
    // shorter one would be read past its end.
    if (list.bytes->size() < 6) return;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (!files[i].bytes) continue;
    const auto& bytes = *list.bytes;
    // The low byte comes first: 34 12 is 1234h. The third checksum is at bytes 4 and 5, and a
    // mismatch there is reported at offset 4.
    const auto expected = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    const uint16_t actual = app::Crc16Xmodem(0, files[i].bytes->data(), files[i].bytes->size());
    if (expected != actual) {
      Finding& f = findings.Add(Severity::Error, list.name,
                                "checksum " + std::to_string(i + 1) + " is " + Hex(expected) +
                                    ", but " + files[i].name + " has " + Hex(actual) +
                                    ": the reader refuses the issue");
      f.offset = static_cast<uint32_t>(2 * i);
    }
  }
}

// The set-up program's messages start with the path; findings name the file
// themselves.
std::string WithoutPath(const std::string& problem, const std::string& path) {
  // Searching backwards from position 0 can match only at the start. With the path "a/vzine.ini",
  // the message "a/vzine.ini: too short" becomes "too short"; one with nothing after the path is
  // kept whole.
  if (problem.rfind(path, 0) != 0) return problem;
  const size_t start = problem.find_first_not_of(": ", path.size());
  return start == std::string::npos ? problem : problem.substr(start);
}

void CheckConfig(const fs::path& dir, Findings& findings) {
  if (HasCaseTwins(dir, "vzine.ini", findings)) return;
  const auto path = FindIgnoringCase(dir, "vzine.ini");
  if (!path) {
    findings.Error("vzine.ini", "missing; the reader asks for the set-up program");
    return;
  }
  const tools::ConfigFileRead read = tools::ReadConfigFile(path->string());
  const std::string name = path->filename().string();
  switch (read.result) {
    case tools::ConfigFileRead::Result::Read:
      // ValidateConfig gives a reason only when it objects, so a good record adds no finding.
      if (auto why = app::ValidateConfig(read.record)) findings.Error(name, *why);
      break;
    case tools::ConfigFileRead::Result::WrongSize:
    case tools::ConfigFileRead::Result::Unreadable:
    case tools::ConfigFileRead::Result::Missing:
      findings.Error(name, WithoutPath(read.problem, path->string()));
      break;
  }
}

}  // namespace

Findings CheckIssue(const fs::path& dir) {
  Findings findings;
  // The braces load the files from left to right, which keeps the findings in file order. The
  // array lives to the end of the function, so the mappings outlast the checksum pass.
  std::array<DataFile, 3> files{Load(dir, CheckedFileNames[0], findings),
                                Load(dir, CheckedFileNames[1], findings),
                                Load(dir, CheckedFileNames[2], findings)};
  if (files[0].bytes) CheckPages(*files[0].bytes, files[0].name, findings);
  if (files[1].bytes) CheckPointer(*files[1].bytes, files[1].name, findings);
  if (files[2].bytes) CheckBackground(*files[2].bytes, files[2].name, findings);
  CheckSums(dir, files, findings);
  CheckConfig(dir, findings);
  return findings;
}

}  // namespace vzmake
