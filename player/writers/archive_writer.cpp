/*
 * Lays out stub, member bytes, directory and closing offset in one growing vector, so a position
 * is simply the vector's size at that moment. Member offsets are noted in a first pass over the
 * members and stored by the second, which writes the entries. Overrides change the stored numbers,
 * not the layout.
 */
#include "player/writers/archive_writer.h"

#include <algorithm>

namespace player {
namespace {

constexpr uint8_t DirectoryMark[4] = {0xC0, 0x2F, 0xC8, 0x00};
constexpr size_t NameBytes = 12;

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> WriteArchive(const ArchiveDescription& archive) {
  std::vector<uint8_t> out(archive.stub_bytes, 0);
  // The header declares two 16-byte paragraphs, so a stub under 32 bytes cannot hold it.
  if (out.size() >= 32) {
    // An executable header: "MZ", the size in 512-byte pages, the header
    // size in paragraphs and the memory the program asks for.
    const uint8_t header[] = {'M', 'Z', 0, 0, 4, 0, 0, 0, 2, 0, 0x10, 0, 0xFF, 0xFF};
    std::copy(std::begin(header), std::end(header), out.begin());
  } else if (out.size() >= 2) {
    out[0] = 'M';
    out[1] = 'Z';
  }
  std::vector<uint32_t> offsets;
  for (const ArchiveMember& member : archive.members) {
    offsets.push_back(static_cast<uint32_t>(out.size()));
    out.insert(out.end(), member.bytes.begin(), member.bytes.end());
  }
  // Taken before the mark is appended, so it points at the mark's first byte.
  const uint32_t directory = static_cast<uint32_t>(out.size());
  out.insert(out.end(), std::begin(DirectoryMark), std::end(DirectoryMark));
  if (archive.bad_mark) out.back() = 1;
  Put32(out, archive.entry_count.value_or(static_cast<uint32_t>(archive.members.size())));
  Put32(out, 0);
  for (size_t i = 0; i < archive.members.size(); ++i) {
    const ArchiveMember& member = archive.members[i];
    // A 12-byte name fills its field and leaves no terminating zero.
    for (size_t k = 0; k < NameBytes; ++k) {
      out.push_back(k < member.name.size() ? static_cast<uint8_t>(member.name[k]) : 0);
    }
    Put32(out, static_cast<uint32_t>(member.bytes.size()));
    Put32(out, member.offset.value_or(offsets[i]));
    Put32(out, 0);
  }
  Put32(out, archive.directory_offset.value_or(directory));
  return out;
}

}  // namespace player
