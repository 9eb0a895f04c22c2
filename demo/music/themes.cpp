// The module archive of the demo issue: the first two themes arranged as
// S3M members, a little slower, each load of the archive playing the next.
#include "demo/music/songs.h"
#include "demo/music/to_s3m.h"

namespace demo {

player::ArchiveDescription Themes() {
  player::ArchiveDescription archive;
  player::S3mDescription first = ToS3m(Tema1(), 112);
  player::S3mDescription second = ToS3m(Tema2(), 128);
  first.title = "vzine tema 1 (s3m)";
  second.title = "vzine tema 2 (s3m)";
  archive.members.push_back({"TEMA1.S3M", player::WriteS3m(first), std::nullopt});
  archive.members.push_back({"TEMA2.S3M", player::WriteS3m(second), std::nullopt});
  return archive;
}

}  // namespace demo
