// Results of a load and the loader that produced a song.
#pragma once
#include <cstdint>

namespace player {

enum class LoadStatus : uint8_t {
  NotRecognised = 0,  // no loader claimed the file (also while detection runs)
  Loaded = 1,
  Truncated = 2,  // the file ended early; what was read is kept and playable
  OpenFailed = 3,
  NoMemory = 4,
  ReadError = 5,  // also: shorter than the probe, or implausible MOD data
  Refused = 6,    // format recognised but not supported
};

// The reader treats anything above Truncated as a failed load.
constexpr bool LoadFailed(LoadStatus status) { return static_cast<uint8_t>(status) > 2; }

enum class FormatCode : uint8_t {
  None = 0,
  ModMK = 1,    // 31 samples, "M.K."
  ModFLT4 = 2,  // 31 samples, "FLT4"
  Mod15 = 3,    // 15 samples, no signature
  Qzplay = 4,   // refused foreign player format
  Okt = 5,
  Composer669 = 6,
  Wow = 7,              // "M.K." in a file named .WOW, 8 channels
  ModMultiChannel = 8,  // "6CHN" or "8CHN"
  S3m = 9,
  S3mEarly = 10,
  Stm = 11,
};

}  // namespace player
