#include "tools/vzplay/song_files.h"

#include <string>

#include "platform/dos/files.h"

namespace vzplay {

SongFiles::SongFiles(const std::vector<std::string>& host_paths) {
  for (const std::string& path : host_paths) {
    std::string name = platform::DosHostFileName(path);
    // A file that is not there (or a directory that cannot be mounted) keeps
    // its host name: opening it fails as on DOS, and the failure is reported
    // against the name the user gave.
    if (name.empty()) name = path.empty() ? std::string("?") : path;
    // A bare name would get the loader's default ".MOD"; a final dot is the
    // DOS spelling of "no extension".
    const size_t last = name.find_last_of("\\:/");
    if (name.find('.', last == std::string::npos ? 0 : last + 1) == std::string::npos) name += '.';
    dos_names_.push_back(name);
  }
}

}  // namespace vzplay
