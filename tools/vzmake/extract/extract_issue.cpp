/*
 * Turns an issue directory back into editable sources: a structure file, articles, pictures and
 * the configuration. The target is vetted first, then the issue is checked, and its defects are
 * reported without stopping the extraction. Sources are written to a staged directory that is
 * committed only when all the writes reported success.
 */
#include "tools/vzmake/extract/extract_issue.h"

#include <optional>
#include <vector>

#include "tools/vzmake/check/issue_check.h"
#include "tools/vzmake/check/issue_files.h"
#include "tools/vzmake/check/pcx_picture.h"
#include "tools/vzmake/extract/extract_menu.h"
#include "tools/vzmake/extract/extract_pages.h"
#include "tools/vzmake/extract/extract_pictures.h"
#include "tools/vzmake/staged_directory.h"

namespace vzmake {
namespace {

namespace fs = std::filesystem;

// A missing file and an unreadable one both come back as nothing; the reason is dropped.
std::optional<std::vector<uint8_t>> Load(const fs::path& dir, const std::string& name) {
  const auto path = FindIgnoringCase(dir, name);
  if (!path) return std::nullopt;
  std::string error;
  return ReadWholeFile(*path, error);
}

// Nothing comes back for a missing file, one that does not decode, or one without a palette block.
std::optional<std::array<uint8_t, 768>> PaletteOf(const std::optional<std::vector<uint8_t>>& pcx) {
  if (!pcx) return std::nullopt;
  std::string error;
  const auto picture = DecodePcx(*pcx, error);
  return picture ? picture->palette : std::nullopt;
}

// Writes every source into `dir`; false when a file could not be written.
bool WriteSources(const fs::path& issue, const fs::path& dir, Findings& findings) {
  bool ok = true;
  // Records the failure and lets the work go on, so one run reports several files that could not
  // be written.
  auto failed = [&](const std::string& name, const std::string& why = "") {
    findings.Error(name, "cannot be written in " + dir.string() + (why.empty() ? "" : ": " + why));
    ok = false;
  };
  std::string why;
  const auto pages_bytes = Load(issue, "VZINE.CMP");
  // Without a VZINE.CMP the pages are taken from an empty vector, so a structure file is still
  // written, with a note.
  const StoredPages pages = TakePagesApart(pages_bytes ? *pages_bytes : std::vector<uint8_t>{});
  const auto background_bytes = Load(issue, "VBZINE.INF");
  const PictureSource background = ExtractBackground(background_bytes, dir, "background");
  // The pointer is drawn in the background's colours, so it is given that palette and not its own.
  const PictureSource pointer =
      ExtractPointer(Load(issue, "MOUSE.PCX"), PaletteOf(background_bytes), dir, "pointer");
  if (!background.ok) failed(background.name, background.error);
  if (!pointer.ok) failed(pointer.name, pointer.error);

  std::vector<std::string> notes = background.notes;
  notes.insert(notes.end(), pointer.notes.begin(), pointer.notes.end());
  if (!pages_bytes) notes.push_back("the issue has no VZINE.CMP: no entries, no articles");
  // Has to follow the pictures, as it names the files they were written to and carries their
  // notes.
  if (!WriteFileBytes(dir / "structure.txt",
                      MenuFileOf(pages, background.name, pointer.name, notes), why)) {
    failed("structure.txt", why);
  }
  std::error_code error;
  fs::create_directory(dir / "articles", error);
  for (const ArticleFile& article : pages.articles) {
    if (!WriteFileBytes(dir / "articles" / article.name, article.source, why)) {
      failed("articles/" + article.name, why);
    }
  }
  // Copied byte for byte; an issue without one is no failure here.
  if (const auto config = Load(issue, "vzine.ini")) {
    if (!WriteFileBytes(dir / "vzine.ini", *config, why)) {
      failed("vzine.ini", why);
    }
  }
  return ok;
}

}  // namespace

ExtractResult ExtractIssue(const fs::path& dir, const fs::path& sources, bool force) {
  ExtractResult result;
  std::error_code error;
  if (!fs::is_directory(dir, error)) {
    result.findings.Error(dir.string(), "not a directory");
    result.refused = true;
    return result;
  }
  std::string why = UnusableTarget(dir, sources);
  // force lifts only the rule about a non-empty target; a reason from UnusableTarget still stands.
  if (why.empty() && !force && fs::exists(sources, error) && !fs::is_empty(sources, error)) {
    why = "is not empty (--force replaces it)";
  }
  if (!why.empty()) {
    result.findings.Error(sources.string(), why);
    result.refused = true;
    return result;
  }
  // This replaces the whole findings object, so it must come before anything adds to it; the
  // errors above have already returned.
  result.findings = CheckIssue(dir);
  StagedDirectory staged(sources);
  if (!staged.Ok()) {
    result.findings.Error(sources.string(), staged.error());
    return result;
  }
  // Leaving before Commit keeps written false, while refused stays false too: that flag is for
  // runs turned down before any work began.
  if (!WriteSources(dir, staged.path(), result.findings)) return result;
  if (!staged.Commit()) {
    result.findings.Error(sources.string(), staged.error());
    return result;
  }
  result.written = true;
  return result;
}

}  // namespace vzmake
