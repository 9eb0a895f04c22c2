// What vzmake found wrong with an issue or its sources. Every finding names
// the file and, where it has one, the place in it: a source line, or a byte
// offset with the article and its line for the stored pages.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vzmake {

enum class Severity : uint8_t {
  Warning,  // the reader copes, but the writer probably did not mean it
  Error,    // the reader would fail, refuse the issue or show garbage
};

struct Finding {
  Severity severity = Severity::Error;
  std::string file;
  std::optional<uint32_t> line;    // source line (build) or article line (check), from 1
  std::optional<uint32_t> offset;  // byte offset in a stored file
  std::string where;               // e.g. "article of main entry 2 \"Sobre\"", may be empty
  std::string reason;
};

class Findings {
 public:
  void Error(std::string file, std::string reason) { Add(Severity::Error, file, reason); }
  void Warning(std::string file, std::string reason) { Add(Severity::Warning, file, reason); }
  Finding& Add(Severity severity, std::string file, std::string reason);

  const std::vector<Finding>& All() const { return list_; }
  size_t ErrorCount() const;
  size_t WarningCount() const { return list_.size() - ErrorCount(); }
  bool HasErrors() const { return ErrorCount() != 0; }
  void Append(const Findings& other);

 private:
  std::vector<Finding> list_;
};

// One finding as a line: "FILE:LINE: error: REASON" for sources,
// "FILE: offset N: WHERE, line L: warning: REASON" for stored files.
std::string FormatFinding(const Finding& finding);
// Every finding, one line each, in the order found.
std::string FormatFindings(const Findings& findings);

}  // namespace vzmake
