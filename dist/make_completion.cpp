// make_completion TEMPLATE OUT: writes the bash completion script with the
// sound outputs' names taken from the table vzine.ini indexes, so that the
// names completed are the names the programs take.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/config_record.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_completion TEMPLATE OUT\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    std::fprintf(stderr, "make_completion: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string names;
  for (std::string_view name : app::DeviceNameTable) {
    names += (names.empty() ? "" : " ") + std::string(name);
  }
  const std::string marker = "@DEVICES@";
  const size_t at = text.find(marker);
  if (at == std::string::npos) {
    std::fprintf(stderr, "make_completion: %s has no %s\n", argv[1], marker.c_str());
    return 1;
  }
  text.replace(at, marker.size(), names);
  std::ofstream out(argv[2], std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_completion: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
