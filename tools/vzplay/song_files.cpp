#include "tools/vzplay/song_files.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos/files.h"

namespace vzplay {
namespace {

namespace fs = std::filesystem;

// The file's extension as DOS keeps it: a dot and up to three characters in
// upper case. A file without one gets .MOD, the extension the loader would
// add to a bare name.
std::string DosExtension(const std::string& host_path) {
  std::string ext = fs::path(host_path).extension().string();
  if (ext.size() < 2) return ".MOD";
  std::string dos = ".";
  for (size_t i = 1; i < ext.size() && dos.size() < 4; ++i) {
    const unsigned char c = static_cast<unsigned char>(ext[i]);
    if (std::isalnum(c)) dos += static_cast<char>(std::toupper(c));
  }
  return dos.size() > 1 ? dos : ".MOD";
}

}  // namespace

SongFiles::SongFiles(const std::vector<std::string>& host_paths) {
  std::error_code error;
  std::string pattern = (fs::temp_directory_path(error) / "vzplayXXXXXX").string();
  if (error || mkdtemp(pattern.data()) == nullptr) return;
  host_dir_ = pattern;
  for (size_t i = 0; i < host_paths.size(); ++i) {
    std::string number = std::to_string(i + 1);
    if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
    const std::string link = "SONG" + number + DosExtension(host_paths[i]);
    // A missing file gives a link to nothing: opening it fails as on DOS.
    fs::create_symlink(fs::absolute(host_paths[i], error), fs::path(host_dir_) / link, error);
    dos_names_.push_back(link);
  }
  drive_ = platform::DosMountHostDirectory(host_dir_);
  if (drive_.empty()) return;
  if (drive_.back() != '\\') drive_ += '\\';
  for (std::string& name : dos_names_) name = drive_ + name;
}

SongFiles::~SongFiles() {
  if (host_dir_.empty()) return;
  std::error_code ignored;
  fs::remove_all(host_dir_, ignored);
}

}  // namespace vzplay
