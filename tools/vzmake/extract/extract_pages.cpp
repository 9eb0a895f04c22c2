/*
 * Takes the bytes of the pages file apart in one pass over the header and one over the articles
 * behind it. The header pass fills the entries and leaves the position where reading stopped,
 * which becomes the lower bound for article offsets. The article pass collects the offsets the
 * entries name, walks them in ascending order, and records articles and the bytes between them as
 * layout pieces. Only then are the file names written back into the entries, because they do not
 * exist before the walk.
 */
#include "tools/vzmake/extract/extract_pages.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "app/text_helpers.h"
#include "tools/vzmake/check/line_rules.h"
#include "tools/vzmake/check/pages_check.h"
#include "tools/vzmake/extract/extract_markup.h"

namespace vzmake {
namespace {

constexpr size_t kGapBytesPerLine = 24;

// A file name from an entry text: its letters and digits, lower case.
std::string Slug(const std::string& text) {
  // Each run of other characters becomes a single dash, and dashes at the ends are dropped:
  // "Hello, World!" gives "hello-world". A text with no letter or digit falls back to "article".
  std::string slug;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // The test for ASCII comes first so that bytes from 128 up never depend on the locale.
    if (u < 128 && std::isalnum(u)) {
      slug.push_back(static_cast<char>(std::tolower(u)));
    } else if (!slug.empty() && slug.back() != '-') {
      slug.push_back('-');
    }
    if (slug.size() == 24) break;
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug.empty() ? "article" : slug;
}

class Taker {
 public:
  explicit Taker(std::span<const uint8_t> pages) : pages_(pages) {}

  // A header that breaks off still names articles with the entries read so
  // far; what lies between them is kept as gaps.
  StoredPages Run() {
    Header();
    header_end_ = pos_;
    Articles();
    return std::move(out_);
  }

 private:
  // The position never passes the end of the data, since it moves only after a successful check
  // here; otherwise this unsigned subtraction would wrap.
  bool Has(size_t count) const { return pages_.size() - pos_ >= count; }

  bool Entry(StoredEntry& entry) {
    if (!Has(EntryBytes)) return false;
    const char* at = reinterpret_cast<const char*>(pages_.data()) + pos_;
    entry.text.assign(at, EntryTextBytes);
    entry.field.assign(at + EntryTextBytes, EntryOffsetBytes);
    pos_ += EntryBytes;
    return true;
  }

  // The header as the check reads it, stopping where the check stops.
  void Header() {
    if (!Has(2) || pages_[0] != 0) return;
    const uint8_t count = pages_[1];
    pos_ = 2;
    // The count is tested before any entry is read, and it also bounds the owners accepted further
    // down.
    if (count < 1 || count > MaxMainEntries) return;
    for (uint8_t k = 0; k < count; ++k) {
      StoredMain main;
      if (!Entry(main.entry)) return;
      out_.main.push_back(std::move(main));
    }
    if (!Has(1)) return;
    const uint8_t sections = pages_[pos_++];
    if (sections > MaxSections) return;
    for (uint8_t n = 0; n < sections; ++n) {
      if (!Has(2)) return;
      const uint8_t owner = pages_[pos_], articles = pages_[pos_ + 1];
      pos_ += 2;
      // Owners count from 1, hence the "- 1u" wherever one is used as an index. A section that is
      // already filled means a second record for the same owner, which ends the reading like any
      // other bad value.
      if (owner < 1 || owner > count || !out_.main[owner - 1u].section.empty() || articles < 1 ||
          articles > MaxSectionArticles) {
        return;
      }
      std::vector<StoredEntry> section(articles);
      for (StoredEntry& entry : section) {
        if (!Entry(entry)) return;
      }
      // A section is stored and its owner listed only once all its entries were read, so each
      // owner in the order list has a section that is not empty.
      out_.main[owner - 1u].section = std::move(section);
      out_.section_order.push_back(owner);
    }
    out_.header_read = true;
  }

  // The entries whose offsets the check proves to be articles, with the
  // first text that names each offset.
  std::map<uint32_t, std::string> Starts() const {
    std::map<uint32_t, std::string> starts;
    auto add = [&](const StoredEntry& entry) {
      const int32_t offset = app::DecimalOrZero(entry.field);
      if (offset > 0 && static_cast<size_t>(offset) >= header_end_ &&
          static_cast<size_t>(offset) < pages_.size()) {
        // emplace leaves an existing key alone, which is what keeps the first text. The map also
        // sorts the offsets, and the walk in Articles depends on that.
        starts.emplace(static_cast<uint32_t>(offset), entry.text);
      }
    };
    for (const StoredMain& main : out_.main) {
      // A main entry that opens a section does not lead to an article itself, so its offset is no
      // start.
      if (main.section.empty()) add(main.entry);
    }
    for (const uint8_t owner : out_.section_order) {
      for (const StoredEntry& entry : out_.main[owner - 1u].section) add(entry);
    }
    return starts;
  }

  // Long gaps are split to keep the menu file's lines short: 50 bytes become pieces of 24, 24 and
  // 2. An empty range adds nothing.
  void Gap(size_t from, size_t to) {
    for (size_t at = from; at < to; at += kGapBytesPerLine) {
      const size_t end = std::min(to, at + kGapBytesPerLine);
      out_.layout.push_back({"", false, {pages_.begin() + at, pages_.begin() + end}, 0});
    }
  }

  // The article at `offset` up to its end marker; the position after it.
  size_t Article(size_t offset, const std::string& name, const std::set<uint32_t>& starts) {
    std::string source;
    size_t pos = offset;
    // The end marker counts only as the first byte of a line; the same value further inside a line
    // is part of its text.
    while (pos < pages_.size() && pages_[pos] != ArticleEndMarker) {
      const size_t start = pos;
      while (pos < pages_.size() && pages_[pos] != 0) ++pos;
      source += LineMarkup(pages_.subspan(start, pos - start)) + "\n";
      if (pos < pages_.size()) ++pos;
    }
    bool bare = false;
    if (pos >= pages_.size()) {
      out_.notes.push_back("articles/" + name +
                           ": the file ends before its end marker; build adds one");
    } else {
      ++pos;  // the end marker
      // Normally a zero byte follows the end marker and belongs to the article. The article is
      // bare when that byte is absent, is not zero, or is itself the start of another article; it
      // is then left for the next piece.
      bare = pos == pages_.size() || pages_[pos] != 0 || starts.count(static_cast<uint32_t>(pos));
      if (!bare) ++pos;
    }
    out_.layout.push_back({name, bare, {}, 0});
    out_.articles.push_back({name, std::move(source)});
    return pos;
  }

  void Articles() {
    const std::map<uint32_t, std::string> starts = Starts();
    std::set<uint32_t> offsets;
    for (const auto& [offset, text] : starts) offsets.insert(offset);
    std::map<uint32_t, std::string> names;
    size_t pos = header_end_;
    for (const auto& [offset, text] : starts) {
      // Bytes already taken by the previous article are not taken again. No name is recorded for
      // this offset, so its entries stay without an article.
      if (offset < pos) {
        out_.notes.push_back("offset " + std::to_string(offset) +
                             " opens an article inside the one stored before it; its entries "
                             "keep the offset field as it is");
        continue;
      }
      Gap(pos, offset);
      char number[8];
      // The number counts the articles taken so far, which keeps the names apart when two slugs
      // are equal: "01-news.txt" and "02-news.txt".
      std::snprintf(number, sizeof number, "%02zu-", names.size() + 1);
      names[offset] = number + Slug(app::TrimBoth(text)) + ".txt";
      pos = Article(offset, names[offset], offsets);
    }
    Gap(pos, pages_.size());
    auto name = [&](StoredEntry& entry) {
      // Recorded offsets are all above zero, so an unreadable field, which gives 0, finds nothing.
      // A negative value converts to a number beyond any recorded offset.
      const auto found = names.find(static_cast<uint32_t>(app::DecimalOrZero(entry.field)));
      if (found != names.end()) entry.article = found->second;
    };
    for (StoredMain& main : out_.main) {
      name(main.entry);
      for (StoredEntry& entry : main.section) name(entry);
    }
  }

  std::span<const uint8_t> pages_;
  size_t pos_ = 0;
  size_t header_end_ = 0;
  StoredPages out_;
};

}  // namespace

StoredPages TakePagesApart(std::span<const uint8_t> pages) { return Taker(pages).Run(); }

}  // namespace vzmake
