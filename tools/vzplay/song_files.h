// Host module files made reachable by DOS names, which is all the loaders
// open. Each file's directory is mounted as a drive and the file is named by
// its 8.3 name there, or by the alias the DOS layer gives a long or odd host
// name, so any host path, however long or deep, loads where it lies.
#pragma once
#include <string>
#include <vector>

namespace vzplay {

class SongFiles {
 public:
  // Needs the machine's DOS services running.
  explicit SongFiles(const std::vector<std::string>& host_paths);

  // The DOS name of file i (in the order given).
  const std::string& DosName(size_t i) const { return dos_names_[i]; }

 private:
  std::vector<std::string> dos_names_;
};

}  // namespace vzplay
