/*
 * Builds the stored pages as one run of bytes, the header first and the articles after it, with
 * menu entries carrying the decimal file offsets of their articles. The header's size is worked
 * out before anything is stored, because offsets count from the start of the file while the
 * articles collect in a buffer of their own. Writing an entry looks its article up by name, which
 * stores it on first use unless the menu's layout has placed it already. A failure is noted and
 * the run goes on, so that one build can report several problems.
 */
#include "tools/vzmake/build/pages_build.h"

#include <map>
#include <string>

#include "app/text_helpers.h"
#include "tools/vzmake/build/article_markup.h"
#include "tools/vzmake/check/issue_files.h"
#include "tools/vzmake/check/line_rules.h"
#include "tools/vzmake/check/pages_check.h"

namespace vzmake {
namespace {

namespace fs = std::filesystem;

// A 32-bit number has at most ten digits, so there is always room in the 11-byte field: 1234
// becomes seven blanks and the four digits.
std::string OffsetField(uint32_t offset) {
  std::string number = std::to_string(offset);
  number.insert(0, EntryOffsetBytes - number.size(), ' ');
  return number;
}

class PagesBuilder {
 public:
  PagesBuilder(const MenuSource& menu, const fs::path& source, Findings& findings)
      : menu_(menu), source_(source), findings_(findings) {}

  bool Run(std::vector<uint8_t>& pages) {
    // Two leading bytes, the main entries and the count of sections; a section adds its owner, its
    // count and its entries. Two main entries, one with three below it, take 2 + 2E + 1 + 2 + 3E =
    // 5E + 5 bytes, E being EntryBytes.
    header_bytes_ = 2 + menu_.main.size() * EntryBytes + 1;
    for (const MenuEntry& main : menu_.main) {
      if (!main.section.empty()) header_bytes_ += 2 + main.section.size() * EntryBytes;
    }
    // Has to run before the entries are written: with a layout, Place only looks offsets up and
    // stores nothing itself.
    for (const StoredPiece& piece : menu_.layout) {
      if (piece.article.empty()) {
        articles_.insert(articles_.end(), piece.bytes.begin(), piece.bytes.end());
      } else {
        Store(piece.article, piece.line, piece.bare);
      }
    }
    pages = {0, static_cast<uint8_t>(menu_.main.size())};
    for (const MenuEntry& main : menu_.main) Append(pages, main, !main.section.empty());
    // The header size has counted each section once, so the order must name every main entry with
    // a section exactly once for the offsets to hold.
    std::vector<uint8_t> order = menu_.section_order;
    if (order.empty()) {
      for (size_t k = 0; k < menu_.main.size(); ++k) {
        if (!menu_.main[k].section.empty()) order.push_back(static_cast<uint8_t>(k + 1));
      }
    }
    pages.push_back(static_cast<uint8_t>(order.size()));
    for (const uint8_t owner : order) {
      const MenuEntry& main = menu_.main[owner - 1u];
      pages.push_back(owner);
      pages.push_back(static_cast<uint8_t>(main.section.size()));
      for (const MenuEntry& sub : main.section) Append(pages, sub, false);
    }
    pages.insert(pages.end(), articles_.begin(), articles_.end());
    return ok_;
  }

 private:
  // Encodes the article at the end of the articles stored so far.
  uint32_t Store(const std::string& article, uint32_t line, bool bare) {
    const std::string name = "articles/" + article;
    std::string error;
    const auto text = ReadWholeFile(source_ / "articles" / article, error);
    std::vector<uint8_t> stored;
    if (!text) {
      findings_.Add(Severity::Error, "structure.txt", name + ": " + error).line = line;
      ok_ = false;
      return offsets_[article] = 0;
    }
    if (!EncodeArticle(std::string(text->begin(), text->end()), name, findings_, stored)) {
      ok_ = false;
      return offsets_[article] = 0;
    }
    // Dropped before the bytes are appended, so that the offsets of later articles allow for it.
    if (bare) stored.pop_back();  // the 0 after the end marker
    const auto offset = static_cast<uint32_t>(header_bytes_ + articles_.size());
    articles_.insert(articles_.end(), stored.begin(), stored.end());
    return offsets_[article] = offset;
  }

  // A failed article is remembered with offset 0, so later entries that name it do not report it
  // again.
  uint32_t Place(const MenuEntry& entry) {
    if (auto found = offsets_.find(entry.article); found != offsets_.end()) return found->second;
    if (!menu_.layout.empty()) {
      findings_
          .Add(Severity::Error, "structure.txt",
               "articles/" + entry.article + " has no \"article\" line, which places it")
          .line = entry.line;
      ok_ = false;
      return offsets_[entry.article] = 0;
    }
    return Store(entry.article, entry.line, false);
  }

  // An entry's text and offset field; the article of a main entry with a
  // section is never read, so it is not stored for it.
  void Append(std::vector<uint8_t>& out, const MenuEntry& entry, bool opens_section) {
    std::string text = entry.text;
    // Pads a short text with blanks and cuts a long one, since the entries have a fixed size.
    text.resize(EntryTextBytes, ' ');
    out.insert(out.end(), text.begin(), text.end());
    const bool stored = !entry.article.empty() && (!opens_section || entry.field);
    const uint32_t offset = stored ? Place(entry) : 0;
    // After any failure the offsets may be 0 or shifted, and comparing them would only add
    // misleading errors.
    if (entry.field && stored && ok_ &&
        static_cast<uint32_t>(app::DecimalOrZero(*entry.field)) != offset) {
      findings_
          .Add(Severity::Error, "structure.txt",
               "offset field \"" + app::TrimBoth(*entry.field) + "\" is not where articles/" +
                   entry.article + " is stored (" + std::to_string(offset) + ")")
          .line = entry.line;
      ok_ = false;
    }
    const std::string field = entry.field ? *entry.field : OffsetField(offset);
    out.insert(out.end(), field.begin(), field.end());
  }

  const MenuSource& menu_;
  const fs::path& source_;
  Findings& findings_;
  size_t header_bytes_ = 0;
  std::vector<uint8_t> articles_;
  std::map<std::string, uint32_t> offsets_;
  bool ok_ = true;
};

}  // namespace

bool BuildPages(const MenuSource& menu, const fs::path& source, Findings& findings,
                std::vector<uint8_t>& pages) {
  return PagesBuilder(menu, source, findings).Run(pages);
}

}  // namespace vzmake
