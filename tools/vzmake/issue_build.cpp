/*
 * Builds an issue in stages, each of which stops the build if errors have been found by then.
 * BuildIssue parses the menu, lays out the pages file and loads the pictures, checks the finished
 * pages, computes the checksums and hands everything to WriteAll. The stages share one Findings
 * object, and its errors, not the helpers' return values, decide whether to go on. Nothing is
 * written until the contents are complete in memory.
 */
#include "tools/vzmake/issue_build.h"

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/config_record.h"
#include "app/data_check.h"
#include "platform/host/replacement_file.h"
#include "tools/vzmake/article_markup.h"
#include "tools/vzmake/issue_files.h"
#include "tools/vzmake/menu_source.h"
#include "tools/vzmake/pages_check.h"
#include "tools/vzmake/picture_source.h"
#include "tools/vzsetup/config_file.h"

namespace vzmake {
namespace {

namespace fs = std::filesystem;

// Writes one fixed-width menu entry: the text cut or padded with blanks to EntryTextBytes, then
// the offset in decimal, right-aligned. The offset must have no more than EntryOffsetBytes digits,
// because the padding is an unsigned subtraction.
void AppendEntry(std::vector<uint8_t>& out, const std::string& text, uint32_t offset) {
  std::string field = text;
  field.resize(EntryTextBytes, ' ');
  std::string number = std::to_string(offset);
  number.insert(0, EntryOffsetBytes - number.size(), ' ');
  out.insert(out.end(), field.begin(), field.end());
  out.insert(out.end(), number.begin(), number.end());
}

// VZINE.CMP: the header's size follows from the counts, so every offset is
// known before the articles are placed; an article named twice is stored
// once.
bool BuildPages(const MenuSource& menu, const fs::path& source, Findings& findings,
                std::vector<uint8_t>& pages) {
  // Must match the bytes pushed below, or every article offset shifts: two leading bytes, the main
  // entries, the section count, then two bytes and the entries for each section. Three main
  // entries, one with a section of two, take 5 + 5 * EntryBytes.
  size_t header_bytes = 2 + menu.main.size() * EntryBytes + 1;
  for (const MenuEntry& main : menu.main) {
    if (!main.section.empty()) header_bytes += 2 + main.section.size() * EntryBytes;
  }
  std::vector<uint8_t> articles;
  std::map<std::string, uint32_t> offsets;
  bool ok = true;
  // Returns the article's offset in the finished file and stores the article on first use; 0
  // stands for no article. With a header of 100 bytes and a first article of 40, the first two
  // offsets are 100 and 140.
  auto place = [&](const MenuEntry& entry) -> uint32_t {
    if (entry.article.empty()) return 0;
    if (auto found = offsets.find(entry.article); found != offsets.end()) return found->second;
    const std::string name = "articles/" + entry.article;
    std::string error;
    const auto text = ReadWholeFile(source / "articles" / entry.article, error);
    if (!text) {
      findings.Add(Severity::Error, "structure.txt", name + ": " + error).line = entry.line;
      ok = false;
      // Remembering the failure as 0 keeps a second entry naming the same article from reporting
      // it again, while the remaining articles are still tried.
      return offsets[entry.article] = 0;
    }
    std::vector<uint8_t> stored;
    if (!EncodeArticle(std::string(text->begin(), text->end()), name, findings, stored)) {
      ok = false;
      return offsets[entry.article] = 0;
    }
    const auto offset = static_cast<uint32_t>(header_bytes + articles.size());
    articles.insert(articles.end(), stored.begin(), stored.end());
    return offsets[entry.article] = offset;
  };

  pages = {0, static_cast<uint8_t>(menu.main.size())};
  for (const MenuEntry& main : menu.main) {
    // An entry with a section gets offset 0, and an article named on it is not placed.
    AppendEntry(pages, main.text, main.section.empty() ? place(main) : 0);
  }
  uint8_t sections = 0;
  for (const MenuEntry& main : menu.main) sections += main.section.empty() ? 0 : 1;
  pages.push_back(sections);
  for (size_t k = 0; k < menu.main.size(); ++k) {
    if (menu.main[k].section.empty()) continue;
    // Main entries are numbered from 1 here. If the second one has a section of three, its block
    // starts with the bytes 2, 3.
    pages.push_back(static_cast<uint8_t>(k + 1));
    pages.push_back(static_cast<uint8_t>(menu.main[k].section.size()));
    for (const MenuEntry& sub : menu.main[k].section) AppendEntry(pages, sub.text, place(sub));
  }
  pages.insert(pages.end(), articles.begin(), articles.end());
  return ok;
}

struct OutputFile {
  std::string name;
  std::vector<uint8_t> bytes;
};

// Writes every file under its temporary name, then renames them all; any
// failure before the renames leaves OUT_DIR as it was.
bool WriteAll(const fs::path& out, const std::vector<OutputFile>& files,
              const app::ConfigRecord* config, Findings& findings) {
  std::vector<std::unique_ptr<platform::ReplacementFile>> staged;
  for (const OutputFile& file : files) {
    auto replacement = std::make_unique<platform::ReplacementFile>((out / file.name).string());
    if (!replacement->Ok()) {
      findings.Error(file.name, replacement->error());
      return false;
    }
    std::ofstream stream(replacement->TemporaryPath(), std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(file.bytes.data()),
                 static_cast<std::streamsize>(file.bytes.size()));
    // Closing flushes the buffer, so the test below also catches a write that fails only at the
    // end.
    stream.close();
    if (!stream) {
      findings.Error(file.name, "cannot write " + replacement->TemporaryPath());
      return false;
    }
    staged.push_back(std::move(replacement));
  }
  // Done before the renames, so that a failure here returns with the old data files still in
  // place.
  if (config) {
    std::string problem;
    if (!vzsetup::WriteConfigFile((out / "vzine.ini").string(), *config, problem)) {
      findings.Error("vzine.ini", problem);
      return false;
    }
  }
  // Renames follow the list order, which puts VZINE.CRC after the data files it describes.
  for (size_t i = 0; i < staged.size(); ++i) {
    if (!staged[i]->Commit()) {
      findings.Error(files[i].name, staged[i]->error());
      return false;
    }
  }
  return true;
}

}  // namespace

Findings BuildIssue(const fs::path& source, const fs::path& out) {
  Findings findings;
  std::error_code error;
  if (!fs::is_directory(source, error)) {
    findings.Error(source.string(), "the sources are not a directory");
    return findings;
  }
  // The output directory may not exist yet, and equivalent() reports an error for a missing path,
  // so existence is tested first.
  if (fs::exists(out, error) && fs::equivalent(source, out, error)) {
    findings.Error(out.string(), "the output directory is the source directory");
    return findings;
  }
  std::string read_error;
  const auto menu_text = ReadWholeFile(source / "structure.txt", read_error);
  if (!menu_text) {
    findings.Error("structure.txt", read_error);
    return findings;
  }
  const MenuSource menu =
      ParseMenu(std::string(menu_text->begin(), menu_text->end()), "structure.txt", findings);
  if (findings.HasErrors()) return findings;

  std::vector<uint8_t> pages;
  // The result can be ignored because failures are in `findings`. Going on to the pictures lets
  // one run report their errors too.
  BuildPages(menu, source, findings, pages);
  const auto background =
      LoadBackground((source / menu.background).string(), menu.background, findings);
  std::optional<Picture> pointer;
  // The pointer is loaded against the background's palette, so it has to wait for a background
  // that loaded.
  if (background) {
    pointer = LoadPointer((source / menu.pointer).string(), menu.pointer, *background->palette,
                          findings);
  }
  // The dereferences of `pointer` and `background` below rely on this return: a loader that gives
  // nothing must have added an error.
  if (findings.HasErrors()) return findings;
  // The finished pages file must pass the check the reader's users run.
  Findings own;
  // Checked into a separate list, which is appended only when it has errors; otherwise its
  // warnings are dropped and do not repeat those from encoding.
  CheckPages(pages, "VZINE.CMP", own);
  if (own.HasErrors()) {
    findings.Append(own);
    return findings;
  }

  // The order fixes each checksum's place in VZINE.CRC and must agree with CheckedFileNames, which
  // the checker uses.
  std::vector<OutputFile> files{{"VZINE.CMP", std::move(pages)},
                                {"Mouse.pcx", PcxFileOf(*pointer)},
                                {"vbzine.inf", PcxFileOf(*background)}};
  std::vector<uint8_t> sums;
  for (const OutputFile& file : files) {
    const uint16_t crc = app::Crc16Xmodem(0, file.bytes.data(), file.bytes.size());
    // Low byte first: 1234h is stored as 34h, 12h.
    sums.push_back(static_cast<uint8_t>(crc & 0xFF));
    sums.push_back(static_cast<uint8_t>(crc >> 8));
  }
  files.push_back({"VZINE.CRC", std::move(sums)});

  // create_directories returns false when the directory already exists, hence the test before it.
  if (!fs::is_directory(out, error) && !fs::create_directories(out, error)) {
    findings.Error(out.string(), "cannot make the output directory: " + error.message());
    return findings;
  }
  const vzsetup::ConfigFileRead existing = vzsetup::ReadConfigFile((out / "vzine.ini").string());
  const bool keep = existing.result == vzsetup::ConfigFileRead::Result::Read &&
                    existing.problem.empty();
  app::ConfigRecord config;  // no music, 16000 Hz, whole samples
  // A null config tells WriteAll to leave the existing vzine.ini alone.
  WriteAll(out, files, keep ? nullptr : &config, findings);
  return findings;
}

}  // namespace vzmake
