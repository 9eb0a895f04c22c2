#include "player/formats/mod_header.h"

#include <algorithm>
#include <cstring>

namespace player {
namespace {

struct Signature {
  const char* text;
  uint8_t channels;
  FormatCode format;
};

// Tried in this order; the first match wins. "M!K!" is what trackers write
// for an "M.K." module once it has more than 64 patterns; with 64 or fewer
// it is the same format.
// clang-format off
constexpr Signature Signatures[] = {
    {"M.K.", 4, FormatCode::ModMK},
    {"M!K!", 4, FormatCode::ModMK},
    {"FLT4", 4, FormatCode::ModFLT4},
    {"6CHN", 6, FormatCode::ModMultiChannel},
    {"8CHN", 8, FormatCode::ModMultiChannel},
};
// clang-format on

constexpr uint8_t MaxPatternNumber = 63;
constexpr uint8_t MaxOrderPositions = 128;

bool NameBytesPlausible(const uint8_t* bytes, size_t n) {
  return std::all_of(bytes, bytes + n, [](uint8_t b) { return b == 0 || b >= 32; });
}

}  // namespace

ModVariant ModVariantOf(const Probe& probe, std::string_view extension) {
  for (const Signature& signature : Signatures) {
    if (std::memcmp(probe.data() + ModSignatureAt, signature.text, 4) != 0) continue;
    if (signature.format == FormatCode::ModMK && extension == ".WOW") {
      return {8, FormatCode::Wow, ModPatternsAt};
    }
    return {signature.channels, signature.format, ModPatternsAt};
  }
  return {4, FormatCode::Mod15, Mod15PatternsAt};
}

void ModWidenHeader(Probe& probe) {
  std::memmove(probe.data() + ModSongLengthAt, probe.data() + Mod15SongLengthAt, Mod15MovedBytes);
  std::memset(probe.data() + Mod15SongLengthAt, 0, ModSongLengthAt - Mod15SongLengthAt);
}

bool ModHeaderPlausible(const Probe& probe, bool signed_file) {
  const uint8_t* orders = probe.data() + ModOrdersAt;
  if (std::any_of(orders, orders + ModOrderBytes, [](uint8_t p) { return p > MaxPatternNumber; })) {
    return false;
  }
  if (probe[ModSongLengthAt] > MaxOrderPositions || probe[ModRestartAt] > MaxOrderPositions) {
    return false;
  }
  // Names tell a signature-less 15-sample file from other data; a signed
  // file is a module whatever its names hold (trackers let control bytes in).
  if (signed_file) return true;
  if (!NameBytesPlausible(probe.data(), ModTitleBytes)) return false;
  for (int i = 0; i < ModSampleCount; ++i) {
    if (!NameBytesPlausible(probe.data() + ModSampleRecordsAt + i * ModSampleRecordBytes,
                            ModSampleNameBytes)) {
      return false;
    }
  }
  return true;
}

bool ProbeMod(const Probe& probe, std::string_view extension) {
  if (ModVariantOf(probe, extension).format != FormatCode::Mod15) {
    return ModHeaderPlausible(probe, true);
  }
  Probe widened = probe;
  ModWidenHeader(widened);
  return ModHeaderPlausible(widened, false);
}

}  // namespace player
