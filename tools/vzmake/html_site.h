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

#include "tools/vzmake/diagnostics.h"
#include "tools/vzmake/html_issue.h"

namespace vzmake {

// The files of the site of `issue`, by name: index.html, one page per
// section and article, vzine.css and the six fonts. The background picture
// is written beside them as a PNG of BackgroundRgb.
std::map<std::string, std::vector<uint8_t>> SiteFiles(const SiteIssue& issue);

// The picture's pixels as the display shows them: 8-bit red, green, blue,
// each palette byte's top six bits times 4.
std::vector<uint8_t> BackgroundRgb(const Picture& picture);

struct SiteResult {
  Findings findings;
  bool written = false;
};

// Checks the issue as `vzmake check` does and writes its site as far as the
// issue reads. Errors of its own, naming OUT_DIR: it exists without
// `force`, or a file cannot be written; the site is then not written.
SiteResult WriteSite(const std::filesystem::path& issue_dir, const std::filesystem::path& out,
                     bool force);

}  // namespace vzmake
