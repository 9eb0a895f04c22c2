/*
 * Builds a static site from a list of issues: WriteShelfSite tests its options, gives each issue a
 * folder name, then runs WorkOnIssue for the issues in parallel. Each job fills its own IssueWork
 * and writes to its own paths in the staging directory. Back on one thread the results are merged
 * in input order, so the shelf and the article numbers do not depend on thread timing. The shelf
 * page, search files and reader copy follow, and the staging directory is committed only when no
 * error has been recorded.
 */
#include "tools/vzmake/site/site_build.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/dos/zip_unpack.h"
#include "platform/host/png_file.h"
#include "tools/vzmake/check/issue_check.h"
#include "tools/vzmake/html/html_issue.h"
#include "tools/vzmake/html/html_line.h"
#include "tools/vzmake/html/html_pages.h"
#include "tools/vzmake/html/html_site.h"
#include "tools/vzmake/site/search_page.h"
#include "tools/vzmake/site/site_search.h"
#include "tools/vzmake/site/site_shelf.h"
#include "tools/vzmake/site/site_words.h"
#include "tools/vzmake/staged_directory.h"

namespace vzmake::site {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNameFile = "issue.txt";

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// One issue's part of the site, worked out on its own thread.
struct IssueWork {
  fs::path dir;
  std::string folder;
  Findings findings;  // the check's, then any failure to write
  // Also set when a zip cannot be unpacked. A bad issue can be left out with skip_bad; an error in
  // `findings` without this flag fails the whole site.
  bool bad = false;   // the check found errors
  ShelfCard card;
  std::vector<SearchDoc> docs;
};

// The reader's copy of the issue: its files (issue.txt is the site's, not
// the reader's) and files.txt naming them, as a static host lists nothing.
bool CopyIssueFiles(const fs::path& dir, const fs::path& to, std::string& error) {
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && name != kNameFile) names.push_back(name);
  }
  if (ec) {
    error = dir.string() + ": " + ec.message();
    return false;
  }
  // Directory order is unspecified, so the names are sorted to give files.txt the same bytes on
  // every run.
  std::sort(names.begin(), names.end());
  fs::create_directories(to, ec);
  std::string listing;
  for (const std::string& name : names) {
    fs::copy_file(dir / name, to / name, ec);
    if (ec) {
      error = (dir / name).string() + ": cannot copy: " + ec.message();
      return false;
    }
    listing += name + "\n";
  }
  return WriteFileBytes(to / "files.txt", Bytes(listing), error);
}

// Where the reader finds each article: the first menu path that opens it,
// as the page's open= takes it (main entry, then section article, from 1).
void AddDocs(const SiteIssue& issue, size_t issue_index, const std::string& folder,
             std::vector<SearchDoc>& docs) {
  // One flag per article: an article reached from several menu places gets one entry, and an
  // article that no opening entry leads to gets none.
  std::vector<bool> done(issue.articles.size(), false);
  const auto add = [&](size_t article, std::string section, std::string open) {
    if (article == NoArticle || done[article]) return;
    done[article] = true;
    SearchDoc doc = MakeSearchDoc(issue.articles[article].lines);
    doc.issue = issue_index;
    doc.section = std::move(section);
    doc.title = MenuText(issue.articles[article].title);
    doc.html = folder + "/html/" + ArticleFileName(article);
    doc.open = std::move(open);
    docs.push_back(std::move(doc));
  };
  for (size_t k = 0; k < issue.main.size(); ++k) {
    const SiteEntry& entry = issue.main[k];
    if (!entry.opens) continue;
    // `k` counts the entries that open nothing too, so the number is the entry's place in the
    // whole menu: the third entry gives "3" and its second section article "3.2".
    const std::string e = std::to_string(k + 1);
    add(entry.article, "", e);
    for (size_t j = 0; j < entry.section.size(); ++j) {
      add(entry.section[j].article, MenuText(entry.text), e + "." + std::to_string(j + 1));
    }
  }
}

// The issue's own name: its directory's ("ed12" for "a/ed12/"), or its zip
// file's without the extension ("ed12" for "a/ed12.zip").
std::string IssueStem(const fs::path& issue) {
  fs::path p = fs::absolute(issue).lexically_normal();
  if (p.filename().empty()) p = p.parent_path();
  std::error_code ec;
  // Only a file loses its extension: a directory "v1.2" stays "v1.2", and a file "v1.2.zip" gives
  // "v1.2" as well.
  if (!fs::is_directory(p, ec) && p.has_extension()) return p.stem().string();
  return p.filename().string();
}

// The findings of the issue at `where`, each naming the issue.
Findings Named(const Findings& findings, const std::string& where) {
  Findings named;
  for (const Finding& f : findings.All()) {
    Finding& n = named.Add(f.severity, where + ": " + f.file, f.reason);
    n.line = f.line;
    n.offset = f.offset;
    n.where = f.where;
  }
  return named;
}

// A zip's issue folder unpacked into `to` (made here), by the reader's own
// unpacker; "" or what is wrong with the zip.
std::string UnpackZip(const fs::path& zip, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) return "cannot unpack it: " + ec.message();
  const int zip_fd = open(zip.c_str(), O_RDONLY | O_CLOEXEC);
  if (zip_fd < 0) return std::string("cannot open it: ") + std::strerror(errno);
  const int to_fd = open(to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The tests run in this order and the first failure gives the message; errno is turned into text
  // before the closes below can change it.
  std::string error = to_fd < 0 ? std::string("cannot unpack it: ") + std::strerror(errno)
                      : !platform::LooksLikeZip(zip_fd)
                          ? "is neither an issue directory nor a zip file"
                          : platform::UnpackIssueZip(zip_fd, to_fd);
  close(zip_fd);
  if (to_fd >= 0) close(to_fd);
  return error;
}

// Runs on several threads at once, so it may change nothing but its own `work` and its own paths
// in `staging`. A rejected issue returns with `bad` set before its site folder is made; a failed
// write leaves `bad` false and adds an error to the findings.
void WorkOnIssue(IssueWork& work, size_t issue_index, const fs::path& staging) {
  // A zip is read from its issue folder unpacked beside the site's files,
  // and removed once its part of the site is written.
  fs::path dir = work.dir;
  std::error_code ec;
  // Removes the unpacked zip on every return below, a failed unpack included, as the path is set
  // before UnpackZip runs. For an issue directory the path stays empty, so the user's own files
  // are not removed.
  struct Unpacked {
    fs::path path;
    ~Unpacked() {
      std::error_code ignored;
      if (!path.empty()) fs::remove_all(path, ignored);
    }
  } unpacked;
  if (!fs::is_directory(work.dir, ec)) {
    // FolderName yields only letters, digits and '-', so a name with a leading dot cannot meet an
    // issue's folder; the index keeps the zips apart.
    unpacked.path = staging / (".zip-" + std::to_string(issue_index));
    if (const std::string why = UnpackZip(work.dir, unpacked.path); !why.empty()) {
      work.findings.Error(work.dir.string(), why);
      work.bad = true;
      return;
    }
    dir = unpacked.path;
  }
  // The findings name the path the user gave, as `dir` may be a temporary folder that is gone by
  // the time they are printed.
  work.findings = Named(CheckIssue(dir), work.dir.string());
  if (work.findings.HasErrors()) {
    work.bad = true;
    return;
  }
  const IssueName name = ReadIssueName(dir, IssueStem(work.dir));
  const SiteIssue issue = ReadSiteIssue(dir);
  const fs::path root = staging / work.folder;
  std::string error;
  fs::create_directories(root / "html", ec);
  // The chain stops at the first failure. If create_directories is what failed, `error` is still
  // empty, and the message below is then taken from `ec`.
  bool ok = !ec && CopyIssueFiles(dir, root / "issue", error) &&
            WriteSiteFiles(issue, root / "html", error);
  ShelfCard& card = work.card;
  card.title = name.title;
  card.date = name.date;
  card.folder = work.folder;
  if (ok && issue.background) {
    const platform::Frame thumb = Thumbnail(*issue.background);
    card.thumb_width = thumb.width;
    card.thumb_height = thumb.height;
    std::string why;
    if (!platform::WritePngFile((root / ThumbnailFileName).string(), thumb, why)) {
      error = std::string(ThumbnailFileName) + ": " + why;
      ok = false;
    }
  }
  if (!ok) {
    work.findings.Error(work.dir.string(), error.empty() ? ec.message() : error);
    return;
  }
  for (const SiteEntry& entry : issue.main) {
    if (entry.opens) card.entries.push_back(MenuTextHtml(entry.text));
  }
  AddDocs(issue, issue_index, work.folder, work.docs);
}

// Runs `job(i)` for every i below `count` on `jobs` threads.
template <typename Job>
void RunAll(size_t count, unsigned jobs, const Job& job) {
  // Workers draw indices from one counter, so each index is run once and a slow job holds up only
  // its own thread. The calling thread is a worker too: 8 jobs and 3 issues start two threads, and
  // the caller is the third. A count of 0 starts none.
  std::atomic<size_t> next{0};
  const auto worker = [&] {
    for (size_t i = next++; i < count; i = next++) job(i);
  };
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < std::min<size_t>(jobs, count); ++t) threads.emplace_back(worker);
  worker();
  for (std::thread& thread : threads) thread.join();
}

// True when all components of `outer` lead `inner`, equal paths included. Comparing components,
// not text, keeps "/out12" from counting as inside "/out"; weakly_canonical resolves links and
// ".." first.
bool IsInside(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  const fs::path a = fs::weakly_canonical(inner, ec), b = fs::weakly_canonical(outer, ec);
  const auto [end, rest] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
  return end == b.end();
}

}  // namespace

IssueName ReadIssueName(const fs::path& dir, const std::string& fallback) {
  IssueName name;
  std::ifstream in(dir / kNameFile);
  if (!in) {
    name.title = fallback;
    return name;
  }
  // Drops the '\r' of a DOS line ending and trailing spaces. Past the end of the file `text` stays
  // empty, so a one-line file gives an empty date.
  const auto line = [&in] {
    std::string text;
    std::getline(in, text);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
  };
  name.title = line();
  name.date = line();
  return name;
}

// A '-' is added only after a letter or digit, and one left at the end is dropped: "Ed. 12!" gives
// "ed-12". Bytes outside ASCII count as separators.
std::string FolderName(const std::string& name) {
  std::string folder;
  for (char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      folder.push_back(c);
    } else if (c >= 'A' && c <= 'Z') {
      folder.push_back(static_cast<char>(c - 'A' + 'a'));
    } else if (!folder.empty() && folder.back() != '-') {
      folder.push_back('-');
    }
  }
  while (!folder.empty() && folder.back() == '-') folder.pop_back();
  // The names the site's own files take.
  if (folder.empty() || folder == "reader" || folder == "search") folder = "issue-" + folder;
  // An empty name became "issue-" above and ends as "issue"; "reader" became "issue-reader" and
  // stays so.
  if (folder.back() == '-') folder.pop_back();
  return folder;
}

SiteReport WriteShelfSite(const SiteOptions& options) {
  SiteReport report;
  Findings& findings = report.findings;
  const std::string out_name = options.out.string();
  const auto refuse = [&](const std::string& file, const std::string& why) {
    findings.Error(file, why);
    report.refused = true;
    return report;
  };
  std::error_code ec;
  if (options.issues.empty()) return refuse(out_name, "no issue given");
  for (const fs::path& dir : options.issues) {
    if (!fs::is_directory(dir, ec) && !fs::is_regular_file(dir, ec)) {
      return refuse(dir.string(), "not an issue directory or zip file");
    }
  }
  if (fs::exists(fs::symlink_status(options.out, ec))) {
    if (!fs::is_directory(options.out, ec))
      return refuse(out_name, "exists and is not a directory");
    // Tested before `force` and whatever its value: replacing the output directory would take the
    // issue's own files with it.
    for (const fs::path& dir : options.issues) {
      if (IsInside(dir, options.out)) return refuse(out_name, "holds the issue " + dir.string());
    }
    if (!options.force) return refuse(out_name, "exists; give --force to replace it");
  }
  for (const char* name : ReaderFiles) {
    if (!fs::is_regular_file(options.reader / name, ec)) {
      return refuse((options.reader / name).string(),
                    "the web reader is not there: build it with `make web` (it writes "
                    "build-web/site/) or give its folder with --reader DIR");
    }
  }

  // Folders from the directories' names, in order; a name met again gets a
  // number.
  std::vector<IssueWork> works(options.issues.size());
  // Folders are settled before the threads start, so they depend on input order alone: "Ed12",
  // "ed12" and "ed12-2" get "ed12", "ed12-2" and "ed12-2-2".
  std::set<std::string> taken;
  for (size_t i = 0; i < works.size(); ++i) {
    works[i].dir = options.issues[i];
    const std::string base = FolderName(IssueStem(options.issues[i]));
    std::string folder = base;
    for (int n = 2; taken.count(folder); ++n) folder = base + "-" + std::to_string(n);
    taken.insert(folder);
    works[i].folder = folder;
  }

  StagedDirectory staged(options.out);
  if (!staged.Ok()) {
    findings.Error(out_name, staged.error());
    return report;
  }
  const fs::path& staging = staged.path();
  std::string error;
  const unsigned jobs =
      options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
  RunAll(works.size(), jobs, [&](size_t i) { WorkOnIssue(works[i], i, staging); });

  bool failed = false;
  std::vector<ShelfCard> cards;
  std::vector<SearchIssue> shown;
  std::vector<SearchDoc> docs;
  // The loop goes on after a failure, so that one run reports the findings of all the issues.
  for (IssueWork& work : works) {
    findings.Append(work.findings);
    if (work.bad) {
      if (!options.skip_bad) failed = true;
      report.skipped.push_back(work.dir.string());
      fs::remove_all(staging / work.folder, ec);
      continue;
    }
    if (work.findings.HasErrors()) {
      failed = true;
      continue;
    }
    // Issue numbers count the issues on the shelf.
    for (SearchDoc& doc : work.docs) {
      // If the second of three issues is left out, the articles of the third change from issue 2
      // to issue 1, its place in `shown`.
      doc.issue = shown.size();
      docs.push_back(std::move(doc));
    }
    shown.push_back({work.card.title, work.folder});
    cards.push_back(std::move(work.card));
  }
  if (failed) {
    return report;
  }

  std::map<std::string, std::vector<uint8_t>> files;
  files["index.html"] = Bytes(ShelfPage(cards));
  size_t shards = 0;
  // SearchFiles has to run before SearchPage, which needs the shard count stored in `shards` here.
  for (auto& [name, text] : SearchFiles(shown, docs, &shards)) files[name] = Bytes(text);
  files["search.html"] = Bytes(SearchPage(docs.size(), shards));
  files["search.js"] = Bytes(SearchScript());
  for (const char* dir : {"search/i", "search/d", "search/t", "reader"}) {
    fs::create_directories(staging / dir, ec);
  }
  for (const char* name : ReaderFiles) {
    fs::copy_file(options.reader / name, staging / "reader" / name, ec);
    if (ec) {
      error = (options.reader / name).string() + ": cannot copy: " + ec.message();
      break;
    }
  }
  std::vector<std::pair<const std::string*, const std::vector<uint8_t>*>> list;
  for (const auto& [name, bytes] : files) list.emplace_back(&name, &bytes);
  std::atomic<bool> write_failed{false};
  std::string write_error;
  std::mutex error_lock;
  RunAll(list.size(), jobs, [&](size_t i) {
    std::string why;
    if (!WriteFileBytes(staging / *list[i].first, *list[i].second, why)) {
      std::lock_guard<std::mutex> hold(error_lock);
      if (!write_failed.exchange(true)) write_error = why;
    }
  });
  if (error.empty() && write_failed) error = write_error;
  // An earlier error skips Commit, so a site with a failed copy or write is not moved to the
  // output path.
  if (error.empty() && !staged.Commit()) error = staged.error();
  if (!error.empty()) {
    findings.Error(out_name, error);
    return report;
  }
  report.written = true;
  report.issues = cards.size();
  report.articles = docs.size();
  return report;
}

}  // namespace vzmake::site
