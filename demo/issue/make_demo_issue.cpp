// make_demo_issue SOURCE_DIR OUT_DIR: writes the demo issue's data files
// (VZINE.CMP, vbzine.inf, Mouse.pcx, VZINE.CRC, vzine.ini) into OUT_DIR.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/config_record.h"
#include "app/data_check.h"
#include "gfx/pcx_codec.h"
#include "issue_writer.h"
#include "pictures.h"

namespace {

// Closes the stream before testing it, so an error that shows only when buffered bytes are flushed
// is still caught. A failed open leaves the stream in a failed state too, so the one test at the
// end covers opening, writing and closing.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "make_demo_issue: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

std::vector<uint8_t> EncodePicture(const demo::Picture& picture) {
  return gfx::EncodePcx(picture.width, picture.height, picture.pixels, picture.palette);
}

uint16_t Crc(const std::vector<uint8_t>& bytes) {
  return app::Crc16Xmodem(0, bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_demo_issue SOURCE_DIR OUT_DIR\n");
    return 2;
  }
  const std::string source = argv[1], out = argv[2];

  std::ifstream structure_file(source + "/structure.txt");
  const std::string structure_text{std::istreambuf_iterator<char>(structure_file), {}};
  std::string error;
  // Both steps report through the same string: pages are built only when parsing left it empty,
  // and the single test below then catches a failure of either.
  const auto menu = demo::ParseStructure(structure_text, error);
  const auto pages = error.empty() ? demo::BuildPagesFile(menu, source + "/articles", error)
                                   : std::vector<uint8_t>{};
  if (!error.empty()) {
    std::fprintf(stderr, "make_demo_issue: %s\n", error.c_str());
    return 1;
  }
  const auto background = EncodePicture(demo::DrawBackground());
  const auto pointer = EncodePicture(demo::DrawPointer());

  // Checksums in the order the reader checks the files.
  std::vector<uint8_t> sums;
  // Each sum is taken over the same in-memory bytes that are written below, so it matches the file
  // on disk. It is stored low byte first: 0x1234 becomes 34 12, and three sums give six bytes.
  for (uint16_t crc : {Crc(pages), Crc(pointer), Crc(background)}) {
    sums.push_back(static_cast<uint8_t>(crc & 0xFF));
    sums.push_back(static_cast<uint8_t>(crc >> 8));
  }

  app::ConfigRecord config;
  // The stored device number is one above the table row, so row 0 is stored as 1; the mix rate
  // below is set as a row directly.
  config.SoundDevice = static_cast<uint8_t>(app::DeviceRowForName("DMA-SB-Stereo") + 1);
  config.MixRateRow = 13;  // 22000 Hz
  const auto ini = config.Encode();

  // Files are written in this order and the first failure skips the rest; those already written
  // stay in place, and the exit code is 1.
  const bool ok = WriteFile(out + "/VZINE.CMP", pages) &&
                  WriteFile(out + "/vbzine.inf", background) &&
                  WriteFile(out + "/Mouse.pcx", pointer) && WriteFile(out + "/VZINE.CRC", sums) &&
                  WriteFile(out + "/vzine.ini", {ini.begin(), ini.end()});
  return ok ? 0 : 1;
}
