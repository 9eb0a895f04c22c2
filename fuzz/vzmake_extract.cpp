// Fuzzes vzmake extract with damaged issues. The first input byte says which
// file the rest replaces (0: VZINE.CMP, 1: the background, 2: the pointer)
// in an otherwise good issue. Extract must finish on anything, report what
// the check reports, and write sources; when the check finds no error, the
// sources must build back into the very same files.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/data_check.h"
#include "fuzz/support/fuzz_machine.h"
#include "gfx/pcx_codec.h"
#include "tools/vzmake/build/issue_build.h"
#include "tools/vzmake/check/issue_check.h"
#include "tools/vzmake/check/issue_files.h"
#include "tools/vzmake/extract/extract_issue.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// This process's scratch directory, removed at exit.
class ScratchDir {
 public:
  ScratchDir() : path_(fuzz::MakeScratchDirectory()) {
    if (path_.empty()) std::abort();
  }
  ~ScratchDir() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& Scratch() {
  static const ScratchDir dir;
  return dir.path();
}

void Write(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// One main entry, "Sair", opening nothing.
Bytes GoodPages() {
  std::string header(1, '\0');
  header += '\1';
  header += "Sair" + std::string(56, ' ') + "          0";
  header += '\0';
  return {header.begin(), header.end()};
}

Bytes Picture(int side, bool palette) {
  Bytes pixels(static_cast<size_t>(side * side));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(1 + i % 7);
  Bytes colours(768);
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint8_t>(i * 5);
  return gfx::EncodePcx(static_cast<uint16_t>(side), static_cast<uint16_t>(side), pixels,
                        palette ? colours : Bytes{});
}

// VZINE.CRC for the files as written, so that only the damage fed in shows.
Bytes Crcs(const Bytes& pages, const Bytes& pointer, const Bytes& background) {
  Bytes list;
  for (const Bytes* file : {&pages, &pointer, &background}) {
    const uint16_t crc = app::Crc16Xmodem(0, file->data(), file->size());
    list.push_back(static_cast<uint8_t>(crc & 0xFF));
    list.push_back(static_cast<uint8_t>(crc >> 8));
  }
  return list;
}

bool SameFiles(const fs::path& a, const fs::path& b) {
  for (const char* name : {"VZINE.CMP", "VBZINE.INF", "MOUSE.PCX", "VZINE.CRC", "vzine.ini"}) {
    const auto pa = vzmake::FindIgnoringCase(a, name), pb = vzmake::FindIgnoringCase(b, name);
    if (!pa || !pb) return false;
    std::string error;
    if (vzmake::ReadWholeFile(*pa, error) != vzmake::ReadWholeFile(*pb, error)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const fs::path issue = Scratch() / "issue", sources = Scratch() / "src",
                 again = Scratch() / "out";
  std::error_code error;
  for (const fs::path& dir : {issue, sources, again}) fs::remove_all(dir, error);
  fs::create_directories(issue);

  Bytes files[3] = {GoodPages(), Picture(32, true), Picture(8, false)};
  files[data[0] % 3].assign(data + 1, data + size);
  Write(issue / "VZINE.CMP", files[0]);
  Write(issue / "VBZINE.INF", files[1]);
  Write(issue / "MOUSE.PCX", files[2]);
  Write(issue / "VZINE.CRC", Crcs(files[0], files[2], files[1]));
  Write(issue / "vzine.ini", {1, 7, 1, 7, 0, 0, 2, 1, 0});

  const vzmake::Findings check = vzmake::CheckIssue(issue);
  const vzmake::ExtractResult extracted = vzmake::ExtractIssue(issue, sources, false);
  if (!extracted.written ||
      vzmake::FormatFindings(extracted.findings) != vzmake::FormatFindings(check))
    std::abort();
  const vzmake::Findings built = vzmake::BuildIssue(sources, again);
  if (!check.HasErrors() && (built.HasErrors() || !SameFiles(issue, again))) std::abort();
  return 0;
}
