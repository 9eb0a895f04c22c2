// The MOD family's header: layout, variants and the plausibility checks that
// the probe and the loader share. Multi-byte fields are big-endian.
#pragma once
#include <cstdint>
#include <string_view>

#include "player/load_status.h"
#include "player/loader.h"

namespace player {

// 31-sample layout, offsets from the module start.
constexpr uint32_t ModTitleBytes = 20;       // 0: title, zero-padded
constexpr uint32_t ModSampleRecordsAt = 20;  // 31 records of 30 bytes
constexpr uint32_t ModSampleRecordBytes = 30;
constexpr uint32_t ModSampleNameBytes = 22;  // +0: name, zero-padded
                                             // +22: length in words
                                             // +24: fine tune (not read)
                                             // +25: volume 0..64
                                             // +26: loop start in words
                                             // +28: loop length in words
constexpr uint32_t ModSongLengthAt = 950;    // order positions in the song
constexpr uint32_t ModRestartAt = 951;       // restart position
constexpr uint32_t ModOrdersAt = 952;        // 128 pattern numbers
constexpr uint32_t ModOrderBytes = 128;
constexpr uint32_t ModSignatureAt = 1080;  // four bytes
constexpr uint32_t ModPatternsAt = 1084;
constexpr int ModSampleCount = 31;
constexpr int ModRows = 64;
constexpr uint32_t ModCellBytes = 4;

// 15-sample layout: no signature, everything from the song length on sits
// 480 bytes earlier.
constexpr int Mod15SampleCount = 15;
constexpr uint32_t Mod15SongLengthAt = 470;
constexpr uint32_t Mod15PatternsAt = 600;
constexpr uint32_t Mod15MovedBytes = 130;  // song length, restart, orders

static_assert(ModSampleRecordsAt + ModSampleCount * ModSampleRecordBytes == ModSongLengthAt);
static_assert(ModOrdersAt + ModOrderBytes == ModSignatureAt);
static_assert(Mod15SongLengthAt + Mod15MovedBytes == Mod15PatternsAt);
static_assert(ModPatternsAt <= ProbeBytes, "the whole header is in the probe");

struct ModVariant {
  uint8_t channels;  // may be above what the player mixes ("32CH")
  FormatCode format;
  uint32_t patterns_at;      // where the pattern data starts
  uint8_t max_pattern = 63;  // highest pattern number an order may hold
  // The pattern data of channels 1-4 and 5-8 in two 4-channel blocks, and
  // the orders counting such blocks (even numbers): "FLT8".
  bool split_halves = false;
};

// The variant named by the signature at 1080 (and, for "M.K.", by the
// song's extension: ".WOW" means 8 channels).
ModVariant ModVariantOf(const Probe& probe, std::string_view extension);

// The order bytes of a variant whose orders count 4-channel blocks, made to
// count its patterns.
void ModHalveOrders(Probe& probe);

// A 15-sample header rearranged into the 31-sample layout, in place: the
// song length, restart and orders move up to 950, samples 16..31 are zeroed.
void ModWidenHeader(Probe& probe);

// The checks on a header in the 31-sample layout: orders at most the
// variant's highest pattern, song length and restart at most 128. A file
// without a signature, which has only its numbers to show that it is a
// module, must also have a song of at least one position, samples of at
// most 64 volume whose loops fit them, and room for every pattern among its
// `file_bytes` (names may hold any bytes: old trackers wrote disk names and
// line ends there). "" when plausible, else what is wrong.
const char* ModHeaderProblem(const Probe& probe, const ModVariant& variant, uint64_t file_bytes);

// The cheap probe: would the MOD loader accept this file of `file_bytes`
// bytes? Allocates nothing and leaves the probe as it was.
bool ProbeMod(const Probe& probe, std::string_view extension, uint64_t file_bytes);

}  // namespace player
