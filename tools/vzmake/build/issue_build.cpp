/*
 * Builds an issue's files in memory and writes them only if no step has added an error. BuildIssue
 * parses the menu first, because it names the other sources, then makes the pages, loads the
 * pictures, checks the finished pages and computes the checksums. WriteAll stages the files beside
 * their targets and commits them together at the end. The returned Findings are the caller's only
 * sign of success or failure.
 */
#include "tools/vzmake/build/issue_build.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/config_record.h"
#include "app/data_check.h"
#include "platform/host/replacement_file.h"
#include "tools/shared/config_file.h"
#include "tools/vzmake/build/menu_source.h"
#include "tools/vzmake/build/pages_build.h"
#include "tools/vzmake/build/picture_source.h"
#include "tools/vzmake/check/issue_files.h"
#include "tools/vzmake/check/pages_check.h"

namespace vzmake {
namespace {

namespace fs = std::filesystem;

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
    std::string why;
    if (!platform::WriteFileContents(
            replacement->TemporaryPath(),
            std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()),
            why)) {
      findings.Error(file.name, "cannot write " + replacement->TemporaryPath() + ": " + why);
      return false;
    }
    staged.push_back(std::move(replacement));
  }
  // WriteConfigFile does its own renaming, so it is called once all the other files are staged and
  // before the first Commit. A null `config` means that vzine.ini is being kept or is already
  // among `files`.
  if (config) {
    std::string problem;
    if (!tools::WriteConfigFile((out / "vzine.ini").string(), *config, problem)) {
      findings.Error("vzine.ini", problem);
      return false;
    }
  }
  // staged[i] belongs to files[i], since the loop above adds one replacement for each file in
  // order. A failed Commit stops the loop, with the earlier files already renamed.
  for (size_t i = 0; i < staged.size(); ++i) {
    if (!staged[i]->Commit()) {
      findings.Error(files[i].name, staged[i]->error());
      return false;
    }
  }
  return true;
}

// A result of Read is not enough, because odd values are still read and only noted in `problem`.
// ValidateConfig gives a reason when it objects, so an empty answer means valid.
bool ValidConfig(const fs::path& path) {
  const tools::ConfigFileRead read = tools::ReadConfigFile(path.string());
  return read.result == tools::ConfigFileRead::Result::Read && read.problem.empty() &&
         !app::ValidateConfig(read.record);
}

// The sources' own vzine.ini (an extracted issue's), taken as it is when valid.
std::optional<std::vector<uint8_t>> SourceConfig(const fs::path& source, Findings& findings) {
  std::error_code error;
  // Both a missing and an invalid file return nullopt, but only the invalid one adds an error.
  // That is how BuildIssue falls back to the default for the first and stops for the second.
  if (!fs::exists(source / "vzine.ini", error)) return std::nullopt;
  const tools::ConfigFileRead read = tools::ReadConfigFile((source / "vzine.ini").string());
  std::optional<std::string> why;
  if (read.result != tools::ConfigFileRead::Result::Read || !read.problem.empty()) {
    why = read.problem.empty() ? "cannot be read" : read.problem;
  } else {
    why = app::ValidateConfig(read.record);
  }
  if (why) {
    findings.Error("vzine.ini", *why);
    return std::nullopt;
  }
  std::string read_error;
  // Returns the file's own bytes, so the copy does not depend on writing the parsed record out
  // again.
  return ReadWholeFile(source / "vzine.ini", read_error);
}

}  // namespace

Findings BuildIssue(const fs::path& source, const fs::path& out) {
  Findings findings;
  std::error_code error;
  if (!fs::is_directory(source, error)) {
    findings.Error(source.string(), "the sources are not a directory");
    return findings;
  }
  // equivalent() needs paths that exist, so it is asked only once `out` does. It compares the
  // directories themselves, which catches the source reached by another spelling or through a
  // symbolic link.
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
  // The steps below take their paths from the menu, so a faulty one ends the build here. After
  // this point errors are gathered across the pages, the configuration and the pictures before the
  // next stop.
  if (findings.HasErrors()) return findings;

  std::vector<uint8_t> pages;
  BuildPages(menu, source, findings, pages);
  const auto own_config = SourceConfig(source, findings);
  const auto background =
      LoadBackground((source / menu.background).string(), menu.background, findings);
  std::optional<Picture> pointer;
  // The pointer is loaded against the background's palette, so it is skipped when there is no
  // background.
  if (background) {
    pointer =
        LoadPointer((source / menu.pointer).string(), menu.pointer, *background->palette, findings);
  }
  // The code below dereferences `pointer` and `background` without a test, relying on a loader
  // that returns nothing to have added an error.
  if (findings.HasErrors()) return findings;
  // The finished pages file must pass the check the reader's users run.
  Findings own;
  CheckPages(pages, "VZINE.CMP", own);
  // `own` is kept apart so that warnings about the generated file are dropped when it passes; they
  // are added only along with an error.
  if (own.HasErrors()) {
    findings.Append(own);
    return findings;
  }

  std::vector<OutputFile> files{
      {"VZINE.CMP", std::move(pages)},
      {"Mouse.pcx", StoredPicture(source / menu.pointer, *pointer)},
      {"vbzine.inf", StoredPicture(source / menu.background, *background)}};
  // Two bytes for each file in the order of the list above, low byte first: a sum of 0x1234 is
  // stored as 34 12. Reordering `files` would change VZINE.CRC. The sums are taken before
  // VZINE.CRC and vzine.ini join the list, so neither is covered.
  std::vector<uint8_t> sums;
  for (const OutputFile& file : files) {
    const uint16_t crc = app::Crc16Xmodem(0, file.bytes.data(), file.bytes.size());
    sums.push_back(static_cast<uint8_t>(crc & 0xFF));
    sums.push_back(static_cast<uint8_t>(crc >> 8));
  }
  files.push_back({"VZINE.CRC", std::move(sums)});

  // create_directories also returns false when the directory is already there, so is_directory is
  // asked first.
  if (!fs::is_directory(out, error) && !fs::create_directories(out, error)) {
    findings.Error(out.string(), "cannot make the output directory: " + error.message());
    return findings;
  }
  // Three cases: a valid file in `out` stays, otherwise the sources' own goes out with `files`,
  // otherwise WriteAll gets the default record. Its return value is not needed, as its failures
  // are in `findings`.
  const bool keep = ValidConfig(out / "vzine.ini");
  if (!keep && own_config) files.push_back({"vzine.ini", *own_config});
  app::ConfigRecord config;  // no music, 16000 Hz, whole samples
  WriteAll(out, files, keep || own_config ? nullptr : &config, findings);
  return findings;
}

}  // namespace vzmake
