#include "tools/vzmake/html/html_issue.h"

#include <map>
#include <string_view>

#include "app/text_helpers.h"
#include "tools/vzmake/check/issue_files.h"
#include "tools/vzmake/check/line_rules.h"
#include "tools/vzmake/check/pages_check.h"

namespace vzmake {
namespace {

// A bounded reader of the header: every read says whether the bytes exist.
class HeaderReader {
 public:
  explicit HeaderReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t pos() const { return pos_; }

  bool Byte(uint8_t& b) {
    if (pos_ >= bytes_.size()) return false;
    b = bytes_[pos_++];
    return true;
  }
  bool Entry(std::string& text, int32_t& offset) {
    if (bytes_.size() - pos_ < EntryBytes) return false;
    const auto* at = reinterpret_cast<const char*>(bytes_.data()) + pos_;
    text = app::TrimBoth(std::string_view(at, EntryTextBytes));
    offset = app::DecimalOrZero(std::string_view(at + EntryTextBytes, EntryOffsetBytes));
    pos_ += EntryBytes;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

struct RawEntry {
  std::string text;
  int32_t offset = 0;
  std::vector<RawEntry> section;
};

// The header as far as it reads: the reader refuses a damaged one, but the
// entries before the damage still say what the issue holds. Nothing when
// the first two bytes are not a header's.
std::vector<RawEntry> ReadHeader(HeaderReader& in, uint8_t& main_count) {
  uint8_t format = 0, sections = 0;
  if (!in.Byte(format) || format != 0) return {};
  if (!in.Byte(main_count) || main_count < 1 || main_count > MaxMainEntries) return {};
  std::vector<RawEntry> main;
  for (uint8_t k = 0; k < main_count; ++k) {
    RawEntry entry;
    if (!in.Entry(entry.text, entry.offset)) return main;
    main.push_back(std::move(entry));
  }
  if (!in.Byte(sections) || sections > MaxSections) return main;
  for (uint8_t n = 0; n < sections; ++n) {
    uint8_t owner = 0, count = 0;
    if (!in.Byte(owner) || !in.Byte(count)) return main;
    if (owner < 1 || owner > main_count || count < 1 || count > MaxSectionArticles) return main;
    RawEntry& entry = main[owner - 1u];
    if (!entry.section.empty()) return main;
    for (uint8_t j = 0; j < count; ++j) {
      RawEntry article;
      if (!in.Entry(article.text, article.offset)) return main;
      entry.section.push_back(std::move(article));
    }
  }
  return main;
}

// The lines of the article at `offset` up to its end marker. A line longer
// than the reader holds keeps its first 254 bytes, as the reader's line
// reader keeps them; the end of the file ends the article.
std::vector<std::string> ReadLines(std::span<const uint8_t> pages, size_t offset) {
  std::vector<std::string> lines;
  size_t pos = offset;
  while (pos < pages.size() && pages[pos] != ArticleEndMarker) {
    std::string line;
    size_t end = pos;
    while (end < pages.size() && pages[end] != 0) ++end;
    if (end >= pages.size()) break;  // no terminator: the reader stops there
    line.assign(reinterpret_cast<const char*>(pages.data()) + pos,
                std::min(end - pos, MaxStoredLineBytes - 1));
    line.push_back('\0');
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  return lines;
}

class SiteBuilder {
 public:
  SiteBuilder(std::span<const uint8_t> pages, size_t header_end)
      : pages_(pages), header_end_(header_end) {}

  SiteEntry Entry(const RawEntry& raw, bool opens) {
    SiteEntry entry{raw.text, NoArticle, opens, {}};
    if (opens && raw.section.empty()) entry.article = Article(raw.offset, raw.text);
    for (const RawEntry& sub : raw.section) {
      entry.section.push_back(
          {sub.text, opens ? Article(sub.offset, sub.text) : NoArticle, opens, {}});
    }
    return entry;
  }

  std::vector<SiteArticle> TakeArticles() { return std::move(articles_); }

 private:
  size_t Article(int32_t offset, const std::string& title) {
    if (offset <= 0 || static_cast<size_t>(offset) < header_end_ ||
        static_cast<size_t>(offset) >= pages_.size()) {
      return NoArticle;
    }
    const auto at = static_cast<uint32_t>(offset);
    if (const auto it = by_offset_.find(at); it != by_offset_.end()) return it->second;
    by_offset_[at] = articles_.size();
    articles_.push_back({at, title, ReadLines(pages_, at)});
    return articles_.size() - 1;
  }

  std::span<const uint8_t> pages_;
  size_t header_end_;
  std::vector<SiteArticle> articles_;
  std::map<uint32_t, size_t> by_offset_;
};

}  // namespace

SiteIssue ReadSitePages(std::span<const uint8_t> pages) {
  SiteIssue issue;
  HeaderReader in(pages);
  uint8_t main_count = 0;
  const std::vector<RawEntry> header = ReadHeader(in, main_count);
  // Articles lie after the header, or after what was read of it.
  SiteBuilder builder(pages, in.pos());
  for (size_t k = 0; k < header.size(); ++k) {
    // The last main entry ends the reader: it opens nothing.
    issue.main.push_back(builder.Entry(header[k], k + 1 < main_count));
  }
  issue.articles = builder.TakeArticles();
  return issue;
}

SiteIssue ReadSiteIssue(const std::filesystem::path& dir) {
  SiteIssue issue;
  std::string error;
  if (const auto path = FindIgnoringCase(dir, "VZINE.CMP")) {
    if (const auto bytes = ReadWholeFile(*path, error)) issue = ReadSitePages(*bytes);
  }
  if (const auto path = FindIgnoringCase(dir, "vbzine.inf")) {
    if (const auto bytes = ReadWholeFile(*path, error)) {
      auto picture = DecodePcx(*bytes, error);
      // A picture without its palette would fade in black: nothing to show.
      if (picture && picture->palette) issue.background = std::move(picture);
    }
  }
  return issue;
}

const SiteWords* WordsFor(std::string_view code) {
  for (const SiteWords& words : SiteLanguages) {
    if (code == words.code) return &words;
  }
  return nullptr;
}

}  // namespace vzmake
