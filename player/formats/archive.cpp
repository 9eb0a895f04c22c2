// Module archives: an executable ("MZ" first) carrying S3M members, found
// through a directory at the end of the file.
//
// Layout (little-endian): the last 4 bytes hold the directory offset d,
// 0 < d <= file size. At d: the mark C0 2F C8 00, the entry count, 4 unused
// bytes, then 24-byte entries: member name (12 bytes, zero-padded), 4
// unused, the member's offset in the file, 4 unused. Entries are read in
// blocks of 100.
//
// The members are tried in directory order with the S3M entry; the first
// that loads is kept and remembered, so each archive load plays the next.
#include "player/formats/archive.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "player/file_stream.h"
#include "player/formats/loader_table.h"
#include "player/song.h"

namespace player {
namespace {

constexpr uint8_t DirectoryMark[4] = {0xC0, 0x2F, 0xC8, 0x00};
constexpr uint32_t DirectoryHeaderBytes = 12;  // mark, count, unused
constexpr uint32_t EntryBytes = 24;
constexpr uint32_t NameBytes = 12;
constexpr uint32_t OffsetAt = 16;
constexpr uint32_t BlockEntries = 100;
constexpr uint32_t MaxEntries = 65535;

ArchiveState state;

struct Directory {
  uint32_t entries_at = 0;
  uint32_t count = 0;
};

uint32_t ReadWord32(FileStream& stream) {
  uint8_t bytes[4];
  stream.Read(bytes, 4);
  return ReadLittleEndian32(bytes);
}

// The directory of an archive that starts the file; none otherwise. The
// stream ends where it started, its status as it was.
bool FindDirectory(const Probe& probe, FileStream& stream, Directory& directory) {
  if (probe[0] != 'M' || probe[1] != 'Z' || stream.Position() != 0) return false;
  const uint32_t size = stream.Size();
  stream.Seek(size - 4);
  const int32_t d = static_cast<int32_t>(ReadWord32(stream));
  bool found = false;
  if (stream.Status == StreamStatus::Ok && d > 0 && static_cast<uint32_t>(d) <= size) {
    uint8_t mark[4];
    stream.Seek(static_cast<uint32_t>(d));
    stream.Read(mark, 4);
    const uint32_t count = ReadWord32(stream);
    ReadWord32(stream);
    if (stream.Status == StreamStatus::Ok && std::memcmp(mark, DirectoryMark, 4) == 0) {
      found = true;
      directory.entries_at = static_cast<uint32_t>(d) + DirectoryHeaderBytes;
      // No more entries than the file holds after the directory header.
      const uint32_t room = size > directory.entries_at ? size - directory.entries_at : 0;
      directory.count = std::min({count, room / EntryBytes, MaxEntries});
    }
  }
  stream.Reset();
  stream.Seek(0);
  return found;
}

// The entry clears the resume state for every file that is not an archive.
bool ClaimsArchive(const Probe& probe, FileStream& stream) {
  Directory directory;
  if (FindDirectory(probe, stream, directory)) return true;
  state.Resume = false;
  return false;
}

void UpperCase(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

std::string MemberNameOf(const uint8_t* entry) {
  std::string name = FixedName(entry, NameBytes);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

struct Attempt {
  StreamStatus status = StreamStatus::Ok;
  uint16_t info = 0;
};

// The S3M entry on the member at `offset`, then the archive's own first
// bytes back into the probe. Returns the stream error the attempt left.
Attempt TryMember(Song& song, FileStream& stream, Probe& probe, uint32_t offset) {
  Attempt attempt;
  // A member past the end is passed over; a short one is probed as a
  // short file is.
  if (offset < stream.Size()) {
    stream.Seek(offset);
    ReadProbe(stream, offset, probe);
    if (stream.Status == StreamStatus::Ok) {
      stream.Seek(offset);
      TryEntry(S3mEntry, song, stream, probe);
    }
  }
  if (song.LoadStatus != LoadStatus::NotRecognised) attempt = {stream.Status, stream.ErrorInfo};
  stream.Reset();
  stream.Seek(0);
  ReadProbe(stream, 0, probe);
  stream.Seek(0);
  return attempt;
}

void LoadArchive(Song& song, FileStream& stream, Probe& probe) {
  Directory directory;
  if (!FindDirectory(probe, stream, directory)) return;
  std::string wanted = song.GetMemberName();
  if (!wanted.empty()) {
    UpperCase(wanted);
    song.SetMemberName(wanted);
  }
  Attempt last;
  uint32_t position = directory.entries_at;
  std::vector<uint8_t> block(BlockEntries * EntryBytes);
  const uint32_t blocks = (directory.count + BlockEntries - 1) / BlockEntries;
  for (uint32_t b = 0; b < blocks; ++b) {
    const uint32_t base = BlockEntries * b;
    const uint32_t n =
        base + BlockEntries > directory.count ? directory.count % BlockEntries : BlockEntries;
    stream.Seek(position);
    stream.Read(block.data(), n * EntryBytes);
    if (stream.Status != StreamStatus::Ok) {
      stream.Reset();  // a damaged directory ends the search
      break;
    }
    position = stream.Position();
    const uint32_t first = std::max<uint32_t>(state.Resume ? state.LastIndex + 1u : 1u, base + 1);
    if (base + n < first) continue;
    for (uint32_t i = first - base; i <= n; ++i) {
      const uint8_t* entry = &block[(i - 1) * EntryBytes];
      song.LoadStatus = LoadStatus::NotRecognised;
      song.LoadReason.clear();  // a member passed over leaves no reason behind
      const std::string name = MemberNameOf(entry);
      if (!wanted.empty() && wanted != name) continue;
      last = TryMember(song, stream, probe, ReadLittleEndian32(entry + OffsetAt));
      if (song.LoadStatus == LoadStatus::Loaded || song.LoadStatus == LoadStatus::Truncated) {
        song.SetMemberName(name);
        song.FromContainer = 1;
        state.Resume = true;
        state.LastIndex = static_cast<uint16_t>(base + i);
        if (last.status != StreamStatus::Ok) stream.Fail(last.status, last.info);
        return;
      }
    }
  }
  state.Resume = false;
  if (song.LoadStatus == LoadStatus::NotRecognised) song.LoadReason.clear();
  // The last member tried gives the verdict, and its stream error.
  if (song.LoadStatus != LoadStatus::NotRecognised && last.status != StreamStatus::Ok) {
    stream.Fail(last.status, last.info);
  }
}

}  // namespace

ArchiveState& Archive() { return state; }
void ResetArchive() { state = ArchiveState{}; }

constinit const LoaderEntry ArchiveEntry = {"archive", ClaimsArchive, LoadArchive};

}  // namespace player
