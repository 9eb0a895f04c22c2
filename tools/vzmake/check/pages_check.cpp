/*
 * Walks the bytes of a pages file in three passes and adds a finding for each defect. The header
 * pass reads counts and entries in file order and gives up at the first defect that leaves the
 * rest of the layout in doubt. The offsets pass then needs the whole header, because only its end
 * tells where articles may begin, and collects the usable offsets. The last pass follows each
 * collected offset line by line and puts the line rules to what it finds.
 */
#include "tools/vzmake/check/pages_check.h"

#include <map>
#include <string_view>
#include <vector>

#include "app/text_helpers.h"
#include "platform/dos/cp437.h"
#include "tools/vzmake/check/line_rules.h"

namespace vzmake {
namespace {

struct Entry {
  uint32_t at = 0;  // where the entry starts in the file
  std::string text;
  int32_t offset = 0;
  std::string label;  // how a finding names it
};

// A bounded reader over the file: every read says whether the bytes exist.
class Cursor {
 public:
  // Byte and Take do not look at the bounds: ask Has for the same count first. That also keeps
  // pos_ within the file, so the subtraction in Has cannot wrap.
  explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint32_t pos() const { return pos_; }
  bool Has(size_t count) const { return bytes_.size() - pos_ >= count; }
  uint8_t Byte() { return bytes_[pos_++]; }
  std::string_view Take(size_t count) {
    std::string_view s(reinterpret_cast<const char*>(bytes_.data()) + pos_, count);
    pos_ += static_cast<uint32_t>(count);
    return s;
  }

 private:
  std::span<const uint8_t> bytes_;
  uint32_t pos_ = 0;
};

// Blanks, then digits to the end of the field (or blanks only: no article).
bool OffsetFieldIsNumber(std::string_view field) {
  // Seven blanks and "1234" pass; "12" followed by a blank fails, because the digits must run to
  // the end of the field, and so does "-5".
  const size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return true;
  return field.find_first_not_of("0123456789", first) == std::string_view::npos;
}

// Holds references to the file name and the findings, so both must outlive it. Header fills main_,
// sections_ and header_end_, Offsets fills articles_ from them, and Articles reads that.
class PagesChecker {
 public:
  PagesChecker(std::span<const uint8_t> pages, const std::string& file, Findings& findings)
      : pages_(pages), file_(file), findings_(findings), cursor_(pages) {}

  // A header that passed has at least one main entry, which Offsets relies on when it takes
  // main_.back().
  void Run() {
    if (!Header()) return;
    Offsets();
    Articles();
  }

 private:
  // Gives back the finding just added so that a caller can still set its line number.
  Finding& At(Severity severity, uint32_t offset, std::string reason, std::string where = "") {
    Finding& f = findings_.Add(severity, file_, std::move(reason));
    f.offset = offset;
    f.where = std::move(where);
    return f;
  }
  void Short(const std::string& what) {
    At(Severity::Error, cursor_.pos(),
       "the file ends inside the structure header (" + what + "); it has " +
           std::to_string(pages_.size()) + " bytes");
  }

  // The label comes in without the entry's text, so a truncated entry is named by its number
  // alone; the quoted text is added once it has been read.
  bool ReadEntry(Entry& entry, std::string label) {
    if (!cursor_.Has(EntryBytes)) {
      Short(label);
      return false;
    }
    entry.at = cursor_.pos();
    entry.label = std::move(label);
    entry.text = app::TrimBoth(cursor_.Take(EntryTextBytes));
    const std::string field(cursor_.Take(EntryOffsetBytes));
    entry.offset = app::DecimalOrZero(field);
    entry.label += " \"" + platform::Cp437ToUtf8(entry.text) + "\"";
    // Only a warning: the entry is kept with whatever number was parsed, and reading goes on
    // because the field's width is fixed.
    if (!OffsetFieldIsNumber(field)) {
      At(Severity::Warning, entry.at + EntryTextBytes,
         "offset field \"" + platform::Cp437ToUtf8(field) +
             "\" is no right-aligned number; the reader takes 0 and the entry opens nothing",
         entry.label);
    }
    return true;
  }

  bool Header() {
    if (!cursor_.Has(2)) {
      Short("format byte and main entry count");
      return false;
    }
    const uint8_t format = cursor_.Byte();
    if (format != 0) {
      At(Severity::Error, 0, "format byte is " + std::to_string(format) + ", not 0");
      return false;
    }
    main_count_ = cursor_.Byte();
    // Checked before the entries are read, as the count says how many 71-byte entries follow.
    if (main_count_ < 1 || main_count_ > MaxMainEntries) {
      At(Severity::Error, 1,
         std::to_string(main_count_) + " main entries; the main menu holds 1 to 20");
      return false;
    }
    for (uint8_t k = 1; k <= main_count_; ++k) {
      Entry entry;
      if (!ReadEntry(entry, "main entry " + std::to_string(k))) return false;
      main_.push_back(entry);
    }
    if (!cursor_.Has(1)) {
      Short("section count");
      return false;
    }
    const uint32_t count_at = cursor_.pos();
    const uint8_t sections = cursor_.Byte();
    if (sections > MaxSections) {
      At(Severity::Error, count_at,
         std::to_string(sections) + " sections; the structure holds at most 20");
      return false;
    }
    // One slot more than there are main entries, so that an owner number from 1 is the index
    // itself; slot 0 stays empty.
    sections_.assign(main_count_ + 1u, {});
    for (uint8_t n = 1; n <= sections; ++n) {
      if (!cursor_.Has(2)) {
        Short("section record " + std::to_string(n));
        return false;
      }
      const uint32_t at = cursor_.pos();
      const uint8_t owner = cursor_.Byte();
      const uint8_t count = cursor_.Byte();
      const std::string name = "section record " + std::to_string(n);
      // Must come before sections_ is indexed by owner.
      if (owner < 1 || owner > main_count_) {
        At(Severity::Error, at,
           "belongs to main entry " + std::to_string(owner) + ", but the main menu has " +
               std::to_string(main_count_) + " entries",
           name);
        return false;
      }
      // Not empty means already seen, which holds because a record with a count of 0 is refused
      // below.
      if (!sections_[owner].empty()) {
        At(Severity::Error, at,
           "a second section for main entry " + std::to_string(owner) +
               "; the reader refuses the header",
           name);
        return false;
      }
      if (count < 1 || count > MaxSectionArticles) {
        At(Severity::Error, at + 1, std::to_string(count) + " articles; a section holds 1 to 9",
           name);
        return false;
      }
      for (uint8_t j = 1; j <= count; ++j) {
        Entry entry;
        if (!ReadEntry(entry,
                       "section " + std::to_string(owner) + " article " + std::to_string(j))) {
          return false;
        }
        sections_[owner].push_back(entry);
      }
    }
    // The first byte an article may start at. With 3 main entries and one section of 2 articles: 2
    // + 3 * 71 + 1 + 2 + 2 * 71 = 360.
    header_end_ = cursor_.pos();
    return true;
  }

  void Offsets() {
    const Entry& last = main_.back();
    if (!sections_[main_count_].empty() || last.offset != 0) {
      At(Severity::Warning, last.at,
         "the last main entry ends the reader, so its article or section is never shown",
         last.label);
    }
    for (uint8_t k = 1; k <= main_count_; ++k) {
      const Entry& entry = main_[k - 1];
      // The last main entry is left out, since the warning above already covers it.
      if (!sections_[k].empty() && entry.offset != 0 && k != main_count_) {
        At(Severity::Warning, entry.at + EntryTextBytes,
           "has a section, so its own article offset is never used", entry.label);
      }
      // A section hides the entry's own offset, so that offset is not followed and cannot raise an
      // error.
      if (sections_[k].empty()) Usable(entry);
      for (const Entry& article : sections_[k]) Usable(article);
    }
  }

  void Usable(const Entry& entry) {
    // Offset 0 means the entry opens nothing, which is no defect.
    if (entry.offset == 0) return;
    // The sign is tested first, as a negative offset would turn into a huge one in the casts. With
    // a header end of 360 and 1000 bytes, 360 to 999 are inside.
    const bool inside = entry.offset > 0 && static_cast<uint32_t>(entry.offset) >= header_end_ &&
                        static_cast<uint32_t>(entry.offset) < pages_.size();
    if (!inside) {
      At(Severity::Error, entry.at + EntryTextBytes,
         "article offset " + std::to_string(entry.offset) + " lies outside the articles (bytes " +
             std::to_string(header_end_) + " to " + std::to_string(pages_.size()) + ")",
         entry.label);
      return;
    }
    // emplace keeps the first label for an offset, so an article that several entries share is
    // checked once and reported under the first of them.
    articles_.emplace(static_cast<uint32_t>(entry.offset), entry.label);
  }

  void Articles() {
    for (const auto& [offset, label] : articles_) Article(offset, label);
  }

  void Article(uint32_t offset, const std::string& label) {
    const std::string& where = label;
    uint32_t pos = offset;
    for (uint32_t line = 1;; ++line) {
      if (pos >= pages_.size()) {
        At(Severity::Error, pos, "the file ends before the article's end marker (255)", where)
            .line = line;
        return;
      }
      // 255 ends the article only at the start of a line; further in, it is an ordinary byte of
      // the line.
      if (pages_[pos] == ArticleEndMarker) return;
      const uint32_t start = pos;
      while (pos < pages_.size() && pages_[pos] != 0) ++pos;
      if (pos >= pages_.size()) {
        At(Severity::Error, start, "the file ends inside the line, before its 0 terminator", where)
            .line = line;
        return;
      }
      for (const LineProblem& p : CheckLine(pages_.subspan(start, pos - start), true)) {
        // The finding carries the offset of the line's start; a column, where there is one, is in
        // the reason.
        At(p.severity, start, p.reason, where).line = line;
      }
      ++pos;  // the terminator
    }
  }

  std::span<const uint8_t> pages_;
  const std::string& file_;
  Findings& findings_;
  Cursor cursor_;
  uint8_t main_count_ = 0;
  std::vector<Entry> main_;
  std::vector<std::vector<Entry>> sections_;  // by owner, from 1
  uint32_t header_end_ = 0;
  std::map<uint32_t, std::string> articles_;  // each article once, by its offset
};

}  // namespace

void CheckPages(std::span<const uint8_t> pages, const std::string& file, Findings& findings) {
  PagesChecker(pages, file, findings).Run();
}

}  // namespace vzmake
