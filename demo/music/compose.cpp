// Writes the demo issue's modules into the directory given: TEMA1.MOD and
// TEMA2.MOD. Everything is computed, so every build writes the same bytes.
#include <cstdio>
#include <string>

#include "demo/music/songs.h"
#include "player/formats/mod_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: compose_demo_music OUTPUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const struct {
    const char* name;
    player::ModDescription mod;
  } songs[] = {{"TEMA1.MOD", demo::Tema1()}, {"TEMA2.MOD", demo::Tema2()}};
  for (const auto& song : songs) {
    const std::string path = dir + "/" + song.name;
    if (!player::WriteModFile(song.mod, path)) {
      std::fprintf(stderr, "compose_demo_music: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
