// Palette::LoadTextPalette: a text file with one line of three integers
// (red, green, blue, 0..255) per colour, from entry 0 on.
#include <array>
#include <cctype>
#include <string>

#include "gfx/graph_error.h"
#include "gfx/palette.h"
#include "platform/dos/rtl_file.h"

namespace gfx {

namespace {

// Reads up to three decimal integers from a line. Missing or non-numeric
// values read as 0; a value above 255 keeps its low byte, as a byte variable
// would.
void ParseColour(const std::string& line, uint8_t* entry) {
  std::size_t pos = 0;
  for (int c = 0; c < 3; ++c) {
    while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
    uint32_t value = 0;
    bool digits = false;
    while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos]))) {
      value = (value * 10 + static_cast<uint32_t>(line[pos] - '0')) & 0xFFFF;
      digits = true;
      ++pos;
    }
    entry[c] = digits ? static_cast<uint8_t>(value) : 0;
    if (!digits) {
      // Skip the word that is not a number so the next value can still be read.
      while (pos < line.size() && !std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
    }
  }
}

}  // namespace

void Palette::LoadTextPalette(std::string_view file_name, uint8_t first, uint8_t start,
                              uint8_t end) {
  platform::TextFile file;
  file.Assign(file_name);
  if (file.Reset() != 0) {
    SetGraphError(GraphCode::FileError);
    return;
  }
  // A file with fewer lines than entries leaves the rest of the work table
  // black.
  std::array<uint8_t, PaletteTableBytes> work{};
  std::string line;
  for (int i = 0; i <= end && file.ReadLn(line); ++i)
    ParseColour(line, work.data() + EntryOffset(i));
  file.Close();
  SetRange8(first, start, end, work.data());
}

}  // namespace gfx
