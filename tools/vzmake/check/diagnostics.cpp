/*
 * Collects findings in the order they are made and turns them into lines of text, with the place
 * written differently for sources and for stored files.
 */
#include "tools/vzmake/check/diagnostics.h"

#include <algorithm>

namespace vzmake {

// The reference lets the caller fill in line, offset or where, but holds only until the next
// finding is added, as the list may move.
Finding& Findings::Add(Severity severity, std::string file, std::string reason) {
  Finding& finding = list_.emplace_back();
  finding.severity = severity;
  finding.file = std::move(file);
  finding.reason = std::move(reason);
  return finding;
}

size_t Findings::ErrorCount() const {
  return static_cast<size_t>(std::count_if(
      list_.begin(), list_.end(), [](const Finding& f) { return f.severity == Severity::Error; }));
}

void Findings::Append(const Findings& other) {
  list_.insert(list_.end(), other.list_.begin(), other.list_.end());
}

std::string FormatFinding(const Finding& f) {
  std::string text = f.file;
  // Offset 0 counts as a place too, since the test is for presence and not for the value.
  if (f.offset) {
    text += ": offset " + std::to_string(*f.offset);
    if (!f.where.empty()) text += ": " + f.where;
    if (f.line) text += ", line " + std::to_string(*f.line);
  } else {
    if (f.line) text += ":" + std::to_string(*f.line);
    if (!f.where.empty()) text += ": " + f.where;
  }
  text += f.severity == Severity::Error ? ": error: " : ": warning: ";
  return text + f.reason;
}

std::string FormatFindings(const Findings& findings) {
  std::string text;
  for (const Finding& f : findings.All()) text += FormatFinding(f) + "\n";
  return text;
}

}  // namespace vzmake
