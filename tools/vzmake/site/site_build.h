// vzmake site: many issues as one static site. OUT_DIR gets the shelf
// (index.html, a card per issue), the web reader once (reader/), one folder
// per issue with the reader's copy of its files (issue/, with files.txt)
// and its vzmake html pages (html/), and search.html with its index
// (site_search.h). Written into a staging directory beside OUT_DIR and
// renamed into place; the same inputs give the same bytes.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/vzmake/check/diagnostics.h"

namespace vzmake::site {

// The web reader's files, from `make web` (build-web/site).
inline constexpr const char* ReaderFiles[] = {"index.html", "page.js", "audio-worklet.js",
                                              "vzine.js", "vzine.wasm"};

struct SiteOptions {
  std::vector<std::filesystem::path> issues;  // issue directories or zip files, in shelf order
  std::filesystem::path out;
  std::filesystem::path reader;  // the folder holding ReaderFiles
  bool force = false;            // replace an existing OUT_DIR
  bool skip_bad = false;         // leave out issues vzmake check rejects
  unsigned jobs = 0;             // issues worked on at once; 0: one per core
};

struct SiteReport {
  Findings findings;
  bool written = false;
  bool refused = false;              // a usage problem (OUT_DIR, the reader): nothing written
  std::vector<std::string> skipped;  // issues left out, with --skip-bad
  size_t issues = 0, articles = 0;   // what the written site holds
};

SiteReport WriteShelfSite(const SiteOptions& options);

// The issue's name from issue.txt beside its files: its first line the
// title, its second the date (either may be empty); without the file,
// `fallback` (the directory's or zip file's name) and no date. UTF-8.
struct IssueName {
  std::string title;
  std::string date;
};
IssueName ReadIssueName(const std::filesystem::path& dir, const std::string& fallback);

// A folder name for the site from a directory's name: ASCII letters and
// digits lowered, other runs as one '-'; "issue" when nothing is left.
std::string FolderName(const std::string& name);

}  // namespace vzmake::site
