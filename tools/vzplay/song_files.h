// Host module files made reachable by DOS names, which is all the loaders
// open. Each file gets a short link name (SONG0001.MOD, keeping the file's
// extension) in a private directory mounted as one drive, so any host path,
// however long or deep, loads the same way. The directory goes with the object.
#pragma once
#include <string>
#include <vector>

namespace vzplay {

class SongFiles {
 public:
  // Needs the machine's DOS services running.
  explicit SongFiles(const std::vector<std::string>& host_paths);
  ~SongFiles();
  SongFiles(const SongFiles&) = delete;
  SongFiles& operator=(const SongFiles&) = delete;

  // False when the link directory could not be made or mounted.
  bool Ready() const { return !drive_.empty(); }
  // The DOS name of file i (in the order given).
  const std::string& DosName(size_t i) const { return dos_names_[i]; }

 private:
  std::string host_dir_;
  std::string drive_;
  std::vector<std::string> dos_names_;
};

}  // namespace vzplay
