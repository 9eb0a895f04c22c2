// Writes the demo issue's music into the directory given: TEMA1.MOD,
// TEMA2.MOD, TEMA3.S3M and the module archive TEMAS.S3M (an executable-style
// file with S3M members, named so that the reader's music scan lists it).
// Everything is computed, so every build writes the same bytes.
#include <cstdio>
#include <string>
#include <vector>

#include "demo/music/songs.h"
#include "player/writers/archive_writer.h"
#include "player/writers/mod_writer.h"
#include "player/writers/s3m_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: compose_demo_music OUTPUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } songs[] = {{"TEMA1.MOD", player::WriteMod(demo::Tema1())},
               {"TEMA2.MOD", player::WriteMod(demo::Tema2())},
               {"TEMA3.S3M", player::WriteS3m(demo::Tema3())},
               {"TEMAS.S3M", player::WriteArchive(demo::Themes())}};
  for (const auto& song : songs) {
    const std::string path = dir + "/" + song.name;
    if (!player::WriteBytesFile(song.bytes, path)) {
      std::fprintf(stderr, "compose_demo_music: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
