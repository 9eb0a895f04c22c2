/*
 * Recognises which MOD variant a header belongs to, brings that header into the 31-sample layout,
 * and judges whether its numbers are plausible. The variant chosen from the signature decides
 * which step follows: widening for 15-sample files, halving for split 8-channel ones. Both steps
 * change the probe in place and must run exactly once, before the checks, which read the song
 * length, restart and orders at their 31-sample offsets.
 */
#include "player/formats/mod_header.h"

#include <algorithm>
#include <cstring>

#include "player/song.h"

namespace player {
namespace {

struct Signature {
  const char* text;
  uint8_t channels;
  FormatCode format;
  // Compared with the orders after halving, so an "FLT8" file may hold numbers up to 127 (127 / 2
  // = 63).
  uint8_t max_pattern = 63;
  bool split_halves = false;
};

// Fixed signatures, first match wins. "M!K!" is what trackers write for an
// "M.K." module once it has more than 64 patterns. Numbered ones ("6CHN",
// "12CH", "TDZ3") are read by ChannelsNamed.
// clang-format off
constexpr Signature Signatures[] = {
    {"M.K.", 4, FormatCode::ModMK},
    {"M!K!", 4, FormatCode::ModMK, 127},
    {"M&K!", 4, FormatCode::ModMK},
    {"FEST", 4, FormatCode::ModMK},
    {"FLT4", 4, FormatCode::ModFLT4},
    {"FLT8", 8, FormatCode::ModMultiChannel, 63, true},  // orders halved first
    {"CD61", 6, FormatCode::ModMultiChannel},
    {"CD81", 8, FormatCode::ModMultiChannel},
    {"OKTA", 8, FormatCode::ModMultiChannel},
    {"OCTA", 8, FormatCode::ModMultiChannel},
    {"FA04", 4, FormatCode::ModMK},
    {"FA06", 6, FormatCode::ModMultiChannel},
    {"FA08", 8, FormatCode::ModMultiChannel},
};
// clang-format on

bool Digit(uint8_t c) { return c >= '0' && c <= '9'; }

// "xCHN" (x = 2..9), "xxCH" (10..99) and "TDZx" (x = 1..3); 0 for others.
uint8_t ChannelsNamed(const uint8_t* s) {
  if (Digit(s[0]) && s[0] != '0' && s[0] != '1' && std::memcmp(s + 1, "CHN", 3) == 0) {
    return static_cast<uint8_t>(s[0] - '0');
  }
  // "12CH" gives 1 * 10 + 2 = 12. A leading zero is turned away, so "08CH" ends as 0.
  if (Digit(s[0]) && Digit(s[1]) && s[0] != '0' && std::memcmp(s + 2, "CH", 2) == 0) {
    return static_cast<uint8_t>((s[0] - '0') * 10 + (s[1] - '0'));
  }
  if (std::memcmp(s, "TDZ", 3) == 0 && s[3] >= '1' && s[3] <= '3') {
    return static_cast<uint8_t>(s[3] - '0');
  }
  return 0;
}

constexpr uint8_t MaxOrderPositions = 128;
constexpr uint8_t MaxVolume = 64;

// The 15 records of a signature-less file: volumes in range, loops inside
// their samples (a length of 0 or 1 word with a 1-word loop is the empty
// sample old trackers wrote).
bool SampleTablePlausible(const Probe& probe) {
  for (int i = 0; i < Mod15SampleCount; ++i) {
    const uint8_t* record = probe.data() + ModSampleRecordsAt + i * ModSampleRecordBytes;
    const uint16_t length = ReadBigEndian16(record + 22);
    const uint16_t loop_length = ReadBigEndian16(record + 28);
    if (record[25] > MaxVolume) return false;
    // Both values are in words: length 0 with loop 1 passes, length 0 with loop 2 fails. The loop
    // start is not tested here; LoadSample moves back a loop that runs past the end.
    if (loop_length > std::max<uint16_t>(length, 1)) return false;
  }
  return true;
}

// Looks at all 128 order bytes, also those past the song length, as the loader's PatternCount
// does.
uint8_t HighestPattern(const Probe& probe) {
  const uint8_t* orders = probe.data() + ModOrdersAt;
  return *std::max_element(orders, orders + ModOrderBytes);
}

}  // namespace

ModVariant ModVariantOf(const Probe& probe, std::string_view extension) {
  const uint8_t* text = probe.data() + ModSignatureAt;
  for (const Signature& signature : Signatures) {
    if (std::memcmp(text, signature.text, 4) != 0) continue;
    // The comparison is exact: upper case, with the dot.
    if (std::memcmp(text, "M.K.", 4) == 0 && extension == ".WOW") {
      return {8, FormatCode::Wow, ModPatternsAt};
    }
    return {signature.channels, signature.format, ModPatternsAt, signature.max_pattern,
            signature.split_halves};
  }
  if (const uint8_t channels = ChannelsNamed(text); channels != 0) {
    return {channels, channels == 4 ? FormatCode::ModMK : FormatCode::ModMultiChannel,
            ModPatternsAt};
  }
  // An unknown signature is no error here; the file is taken as a 15-sample one, and the stricter
  // checks in ModHeaderProblem decide.
  return {4, FormatCode::Mod15, Mod15PatternsAt};
}

void ModHalveOrders(Probe& probe) {
  uint8_t* orders = probe.data() + ModOrdersAt;
  for (uint32_t i = 0; i < ModOrderBytes; ++i) orders[i] = static_cast<uint8_t>(orders[i] / 2);
}

void ModWidenHeader(Probe& probe) {
  // The move comes first because the clearing below wipes its source, 470 to 599. It ends just
  // before 1080, so the signature bytes stay.
  std::memmove(probe.data() + ModSongLengthAt, probe.data() + Mod15SongLengthAt, Mod15MovedBytes);
  std::memset(probe.data() + Mod15SongLengthAt, 0, ModSongLengthAt - Mod15SongLengthAt);
}

const char* ModHeaderProblem(const Probe& probe, const ModVariant& variant, uint64_t file_bytes) {
  // This bound also keeps ReadOrders from wrapping a byte when it adds 1 to each order.
  if (HighestPattern(probe) > variant.max_pattern) return "an order names an impossible pattern";
  if (probe[ModSongLengthAt] > MaxOrderPositions || probe[ModRestartAt] > MaxOrderPositions) {
    return "the song length or restart position is past 128";
  }
  if (variant.format != FormatCode::Mod15) return "";
  if (probe[ModSongLengthAt] == 0) return "the song is empty";
  if (!SampleTablePlausible(probe)) return "the sample table is out of range";
  // With 9 as the highest order: 600 + 10 * 64 * 4 * 4 = 10840 bytes.
  const uint64_t patterns_end = Mod15PatternsAt + uint64_t{HighestPattern(probe) + 1u} * ModRows *
                                                      variant.channels * ModCellBytes;
  if (file_bytes < patterns_end) return "the file is shorter than its patterns";
  return "";
}

// Takes the same steps as LoadMod, on a copy; the two must stay in step or the probe's answer will
// differ from the loader's.
bool ProbeMod(const Probe& probe, std::string_view extension, uint64_t file_bytes) {
  Probe normal = probe;
  const ModVariant variant = ModVariantOf(probe, extension);
  if (variant.format == FormatCode::Mod15) ModWidenHeader(normal);
  if (variant.split_halves) ModHalveOrders(normal);
  return variant.channels <= MaxSongChannels && *ModHeaderProblem(normal, variant, file_bytes) == 0;
}

}  // namespace player
