// vzmake html: an issue directory as a static web site in OUT_DIR. The site
// is written into a fresh directory beside OUT_DIR and renamed to it only
// when every file is there, so a failed run leaves no half site and an
// existing OUT_DIR as it was; an existing OUT_DIR is replaced only when
// asked.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/vzmake/check/diagnostics.h"
#include "tools/vzmake/html/html_issue.h"

namespace vzmake {

// The files of the site of `issue`, by name: index.html, one page per
// section and article, vzine.css and the six fonts. The background picture
// is written beside them as a PNG of BackgroundRgb.
std::map<std::string, std::vector<uint8_t>> SiteFiles(const SiteIssue& issue);

// The picture's pixels as the display shows them: 8-bit red, green, blue,
// each palette byte's top six bits times 4.
std::vector<uint8_t> BackgroundRgb(const Picture& picture);

// Writes SiteFiles and the background picture into the directory `dir`.
bool WriteSiteFiles(const SiteIssue& issue, const std::filesystem::path& dir, std::string& error);

struct SiteResult {
  Findings findings;  // the check's, then any refusal or failure to write
  bool written = false;
  bool refused = false;  // OUT_DIR was not usable: nothing written
};

// Checks the issue as `vzmake check` does and writes its site as far as the
// issue reads. Refused, naming OUT_DIR: it exists and `force` is not given,
// it is not a directory, or it holds the issue itself. A file that cannot
// be written is an error too; the site is then not written.
// The navigation words are those of `words` (Portuguese unless told).
SiteResult WriteSite(const std::filesystem::path& issue_dir, const std::filesystem::path& out,
                     bool force, const SiteWords& words = SiteLanguages[0]);

}  // namespace vzmake
