// What every format loader receives and the helpers they share.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/byte_order.h"
#include "player/load_status.h"

namespace player {

class Song;
class FileStream;

constexpr uint32_t ProbeBytes = 2048;
using Probe = std::array<uint8_t, ProbeBytes>;

// The probe of a module starting at `start`: its first ProbeBytes bytes,
// zeros past the end of a shorter file (each loader's own bounds decide
// whether a short file is its format). A read error shows in the stream.
void ReadProbe(FileStream& stream, uint32_t start, Probe& probe);

// One format in the loader table (player/formats/loader_table.h).
struct LoaderEntry {
  const char* Name;  // as tools and tests show it
  // Is the file this format? Looks at the probe and, where the format needs
  // it, at the stream, which it leaves at the position it found it (the
  // module's first byte) with its status unchanged.
  bool (*Claims)(const Probe& probe, FileStream& stream);
  // Loads a claimed file from the stream, which stands at the module's first
  // byte: sets FormatCode and LoadStatus and fills the song. Only a
  // container may still leave LoadStatus 0 (none of its members loaded), so
  // that the entries after it run.
  void (*Load)(Song& song, FileStream& stream, Probe& probe);
};

// Ends a load with `status` and the reason a user is told (Song.LoadReason).
void FailLoad(Song& song, LoadStatus status, std::string reason);

// Does the file hold `bytes` bytes from the module start `start`? When it
// does not, the load ends with ReadError: "shorter than its <what>".
bool FileHolds(Song& song, FileStream& stream, uint32_t start, uint64_t bytes, const char* what);

// The entry as one step: Load when Claims says yes, else LoadStatus stays 0.
void TryEntry(const LoaderEntry& entry, Song& song, FileStream& stream, Probe& probe);

// A string of exactly n characters from a zero-padded name field: bytes up
// to the first zero (at most n), padded with blanks.
std::string FixedName(const uint8_t* source, size_t n);

// Big-endian file fields to the processor's order.
constexpr uint32_t SwapLong(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}
inline uint16_t ReadBigEndian16(const uint8_t* p) { return platform::ReadBe16(p); }
inline uint32_t ReadBigEndian32(const uint8_t* p) { return platform::ReadBe32(p); }
inline uint16_t ReadLittleEndian16(const uint8_t* p) { return platform::ReadLe16(p); }
inline uint32_t ReadLittleEndian32(const uint8_t* p) { return platform::ReadLe32(p); }

}  // namespace player
