/*
 * Renders one issue as a set of named files in memory and puts them on disk by way of a staging
 * directory. WriteSite vets the target, gathers the check's findings, reads the issue and hands it
 * to WriteSiteFiles, which writes what SiteFiles returns and then the background. The staged
 * directory takes the target's name only after both have succeeded.
 */
#include "tools/vzmake/html/html_site.h"

#include "app/font_table.h"
#include "platform/host/png_file.h"
#include "tools/vzmake/check/issue_check.h"
#include "tools/vzmake/html/html_font.h"
#include "tools/vzmake/html/html_pages.h"
#include "tools/vzmake/staged_directory.h"

namespace vzmake {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

bool WriteSiteFiles(const SiteIssue& issue, const fs::path& dir, std::string& error) {
  // The first failure ends the writing and leaves the earlier files in dir; WriteSite passes its
  // staging path here, so the target itself isn't touched.
  for (const auto& [name, bytes] : SiteFiles(issue)) {
    if (!WriteFileBytes(dir / name, bytes, error)) return false;
  }
  if (issue.background) {
    platform::Frame frame{issue.background->width, issue.background->height,
                          BackgroundRgb(*issue.background)};
    std::string why;
    if (!platform::WritePngFile((dir / BackgroundFileName).string(), frame, why)) {
      error = std::string(BackgroundFileName) + ": " + why;
      return false;
    }
  }
  return true;
}

std::vector<uint8_t> BackgroundRgb(const Picture& picture) {
  std::vector<uint8_t> rgb;
  rgb.reserve(picture.pixels.size() * 3);
  const auto& palette = *picture.palette;
  for (uint8_t p : picture.pixels) {
    // Pixel value 2 reads palette bytes 6, 7 and 8; the mask turns a byte of 255 into 252.
    for (int c = 0; c < 3; ++c) rgb.push_back(static_cast<uint8_t>(palette[3 * p + c] & 0xFC));
  }
  return rgb;
}

std::map<std::string, std::vector<uint8_t>> SiteFiles(const SiteIssue& issue) {
  std::map<std::string, std::vector<uint8_t>> files;
  files["index.html"] = Text(IndexPage(issue));
  files["vzine.css"] = Text(StyleSheet());
  for (size_t k = 0; k < issue.main.size(); ++k) {
    // Names follow the place in the main menu, so entries without a section leave gaps: sections
    // at 0 and 2 give s01.html and s03.html.
    if (issue.main[k].opens && !issue.main[k].section.empty())
      files[SectionFileName(k)] = Text(SectionPage(issue, k));
  }
  for (size_t a = 0; a < issue.articles.size(); ++a) {
    files[ArticleFileName(a)] = Text(ArticlePage(issue, a));
  }
  for (uint8_t face = 0; face < app::FontCount; ++face) {
    files[FontFileName(face)] = BitmapFaceTtf(face, "vz" + std::to_string(face));
  }
  return files;
}

SiteResult WriteSite(const fs::path& issue_dir, const fs::path& out, bool force,
                     const SiteWords& words) {
  SiteResult result;
  Findings& findings = result.findings;
  const std::string name = out.string();
  std::error_code ec;
  const auto refuse = [&](const std::string& why) {
    findings.Error(name, why);
    result.refused = true;
    return result;
  };
  // Replacing a directory that holds the issue would remove the issue being read.
  if (const std::string why = UnusableTarget(issue_dir, out); !why.empty()) return refuse(why);
  // symlink_status doesn't follow a link, so a dangling link at the target counts as existing too.
  if (!force && fs::exists(fs::symlink_status(out, ec))) {
    return refuse("exists; give --force to replace it");
  }
  // This assignment replaces the whole list, so findings of this function's own have to come after
  // it.
  findings = CheckIssue(issue_dir);
  SiteIssue issue = ReadSiteIssue(issue_dir);
  issue.words = &words;
  StagedDirectory staged(out);
  std::string error;
  if (!staged.Ok()) {
    findings.Error(name, staged.error());
    return result;
  }
  if (!WriteSiteFiles(issue, staged.path(), error)) {
    findings.Error(name, error);
    return result;
  }
  if (!staged.Commit()) {
    findings.Error(name, staged.error());
    return result;
  }
  result.written = true;
  return result;
}

}  // namespace vzmake
