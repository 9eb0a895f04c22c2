#include "app/structure.h"

#include <string>

#include "app/text_helpers.h"
#include "platform/dos/console.h"
#include "platform/program.h"

namespace app {
namespace {

constexpr size_t kEntryTextBytes = 60;
constexpr size_t kEntryOffsetBytes = 11;

// Every byte is read on its own under the I/O check: a short file ends the
// program there.
uint8_t ReadByte(platform::File& file) {
  uint8_t byte = 0;
  file.Read(&byte);
  return byte;
}

std::string ReadBytes(platform::File& file, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text.push_back(static_cast<char>(ReadByte(file)));
  return text;
}

void ReadEntry(platform::File& file, platform::ShortString<60>& text, int32_t& offset) {
  text = TrimBoth(ReadBytes(file, kEntryTextBytes));
  offset = DecimalOrZero(ReadBytes(file, kEntryOffsetBytes));
}

[[noreturn]] void StructureDamaged() {
  platform::WriteLn("ERRO NA ESTRUTURA !!!");
  platform::Exit(0);
}

// Every offset that a menu entry can open must name a place after the
// header and before the end of the file: an article that starts inside the
// header or past the end is refused before graphics starts.
void CheckOffsets(const MagazineStructure& s, uint32_t header_end, uint32_t file_size) {
  const auto usable = [&](int32_t offset) {
    return offset == 0 || (offset >= 0 && static_cast<uint32_t>(offset) >= header_end &&
                           static_cast<uint32_t>(offset) < file_size);
  };
  for (size_t k = 0; k < s.MainCount; ++k) {
    const size_t articles = s.SubCount[k] == 0 ? 1 : s.SubCount[k] - 1u;
    for (size_t j = 0; j < articles; ++j) {
      if (!usable(s.PagePos[k][j])) StructureDamaged();
    }
  }
}

}  // namespace

MagazineStructure& Structure() {
  static MagazineStructure structure;
  return structure;
}

void ReadStructure(platform::File& file) {
  MagazineStructure& s = Structure();
  for (auto& row : s.PagePos) row.fill(0);
  if (ReadByte(file) != 0) StructureDamaged();

  // Counts outside the tables would store entries past their ends; such a
  // header is damaged.
  s.MainCount = ReadByte(file);
  if (s.MainCount < 1 || s.MainCount > MaxMainItems) StructureDamaged();
  for (size_t i = 0; i < s.MainCount; ++i) ReadEntry(file, s.MainItems[i], s.PagePos[i][0]);

  const uint8_t section_count = ReadByte(file);
  s.SubCount.fill(0);
  if (section_count > MaxMainItems) StructureDamaged();
  for (uint8_t section = 0; section < section_count; ++section) {
    const uint8_t owner = ReadByte(file);
    const uint8_t count = ReadByte(file);
    if (owner < 1 || owner > MaxMainItems || count < 1 || count > MaxSubItems - 1) {
      StructureDamaged();
    }
    // A section of a main entry that is not in the menu could never be
    // opened, and a second one for the same entry would silently replace the
    // first: either means the header is not what its writer meant.
    if (owner > s.MainCount || s.SubCount[owner - 1] != 0) StructureDamaged();
    const size_t k = owner - 1;
    s.SubCount[k] = static_cast<uint8_t>(count + 1);
    for (size_t j = 0; j < count; ++j) ReadEntry(file, s.SubItems[k][j], s.PagePos[k][j]);
    s.SubItems[k][count] = "Retornar ao Menu Anterior";
  }
  CheckOffsets(s, file.FilePos(), file.FileSize());
}

}  // namespace app
