#include "tools/vzmake/html/html_site.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/font_table.h"
#include "platform/host/png_file.h"
#include "tools/vzmake/check/issue_check.h"
#include "tools/vzmake/html/html_font.h"
#include "tools/vzmake/html/html_pages.h"

namespace vzmake {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

// A fresh directory beside `out` (same file system, so a rename moves it).
bool MakeStagingDir(const fs::path& out, fs::path& staging, std::string& error) {
  const fs::path parent = out.parent_path().empty() ? fs::path(".") : out.parent_path();
  std::string pattern = (parent / ("." + out.filename().string() + ".XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    error = "cannot create a directory beside it: " + std::string(std::strerror(errno));
    return false;
  }
  staging = pattern;
  // mkdtemp makes it private; the site is for everyone to read.
  std::error_code ec;
  fs::permissions(staging,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  ec);
  return true;
}

bool WriteSiteFile(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) error = path.filename().string() + ": write failed";
  return static_cast<bool>(file);
}

bool WriteSiteFiles(const SiteIssue& issue, const fs::path& dir, std::string& error) {
  for (const auto& [name, bytes] : SiteFiles(issue)) {
    if (!WriteSiteFile(dir / name, bytes, error)) return false;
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

bool ReplaceWithStaged(const fs::path& staging, const fs::path& out, std::string& error) {
  std::error_code ec;
  fs::path aside;
  if (fs::exists(fs::symlink_status(out, ec))) {
    aside = staging;
    aside += ".old";
    fs::rename(out, aside, ec);
    if (ec) {
      error = "cannot move the old directory aside: " + ec.message();
      return false;
    }
  }
  fs::rename(staging, out, ec);
  if (ec) {
    error = "cannot rename the written site into place: " + ec.message();
    if (!aside.empty()) fs::rename(aside, out, ec);
    return false;
  }
  if (!aside.empty()) fs::remove_all(aside, ec);
  return true;
}

std::vector<uint8_t> BackgroundRgb(const Picture& picture) {
  std::vector<uint8_t> rgb;
  rgb.reserve(picture.pixels.size() * 3);
  const auto& palette = *picture.palette;
  for (uint8_t p : picture.pixels) {
    for (int c = 0; c < 3; ++c) rgb.push_back(static_cast<uint8_t>(palette[3 * p + c] & 0xFC));
  }
  return rgb;
}

std::map<std::string, std::vector<uint8_t>> SiteFiles(const SiteIssue& issue) {
  std::map<std::string, std::vector<uint8_t>> files;
  files["index.html"] = Text(IndexPage(issue));
  files["vzine.css"] = Text(StyleSheet());
  for (size_t k = 0; k < issue.main.size(); ++k) {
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

SiteResult WriteSite(const fs::path& issue_dir, const fs::path& out, bool force) {
  SiteResult result;
  Findings& findings = result.findings;
  const std::string name = out.string();
  std::error_code ec;
  const auto refuse = [&](const std::string& why) {
    findings.Error(name, why);
    result.refused = true;
    return result;
  };
  if (fs::exists(fs::symlink_status(out, ec))) {
    if (!fs::is_directory(out, ec)) return refuse("exists and is not a directory");
    // Replacing it would remove the issue being read.
    const fs::path issue = fs::weakly_canonical(issue_dir, ec),
                   site = fs::weakly_canonical(out, ec);
    const auto [end, rest] = std::mismatch(site.begin(), site.end(), issue.begin(), issue.end());
    if (end == site.end()) return refuse("holds the issue itself");
    if (!force) return refuse("exists; give --force to replace it");
  }
  findings = CheckIssue(issue_dir);
  const SiteIssue issue = ReadSiteIssue(issue_dir);
  fs::path staging;
  std::string error;
  if (!MakeStagingDir(out, staging, error)) {
    findings.Error(name, error);
    return result;
  }
  if (!WriteSiteFiles(issue, staging, error) || !ReplaceWithStaged(staging, out, error)) {
    findings.Error(name, error);
    fs::remove_all(staging, ec);
    return result;
  }
  result.written = true;
  return result;
}

}  // namespace vzmake
