// make_demo_pictures DIR: draws the demo issue's pictures into DIR as
// background.pcx and pointer.pcx, the files its structure.txt names.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/pcx_codec.h"
#include "pictures.h"

namespace {

// The picture is encoded fully in memory before the file is opened and truncated. Closing comes
// before the test so that a failed flush counts as a failure.
bool Write(const std::string& path, const demo::Picture& picture) {
  const std::vector<uint8_t> bytes =
      gfx::EncodePcx(picture.width, picture.height, picture.pixels, picture.palette);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "make_demo_pictures: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_pictures DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  // The pointer is drawn and written only if the background was written; either failure gives exit
  // code 1, while 2 is kept for wrong usage.
  return Write(dir + "/background.pcx", demo::DrawBackground()) &&
                 Write(dir + "/pointer.pcx", demo::DrawPointer())
             ? 0
             : 1;
}
