/*
 * Checks the name helpers beneath the DOS layer on literal strings alone: wildcard matching, the
 * test for an 8.3 name, recognition of the printer device and the basis from which an alias is
 * built. Most tests walk a table and print the failing name with the mismatch, so a new case is
 * one more entry.
 */
#include <gtest/gtest.h>

#include "platform/dos/internal/aliases.h"
#include "platform/dos/internal/names.h"

namespace platform {
namespace {

struct MatchCase {
  const char* name;
  const char* pattern;
  bool matches;
};

TEST(DosNames, WildcardsMatchLikeDos) {
  const MatchCase cases[] = {
      {"SONG.MOD", "*.*", true},       {"README", "*.*", true},
      {"SONG.MOD", "*.MOD", true},     {"SONG.S3M", "*.MOD", false},
      {"song.mod", "*.mod", true},     {"SONG.MOD", "S?NG.MOD", true},
      {"SANG.MOD", "S?NG.MOD", true},  {"SONG.MOD", "S??.MOD", false},
      {"SO.MOD", "SO??.MOD", true},  // '?' also matches the blank padding
      {"README", "*", true},           {"SONG.MOD", "*", false},  // "*" has no extension
      {"SONG.MOD", "S*X.MOD", true},  // what follows '*' in a field is ignored
      {"SONG.MO", "*.MOD", false},     {"SONG", "*.", true},
      {"SONG.MOD", "SONG.MOD", true},  {"SONGS.MOD", "SONG.MOD", false},
      {"LONGNA~1.MOD", "*.MOD", true}, {"A.B", "?.?", true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(MatchesDosPattern(c.name, c.pattern), c.matches) << c.name << " vs " << c.pattern;
  }
}

TEST(DosNames, ShortNames) {
  for (const char* name :
       {"SONG.MOD", "song.mod", "A", "12345678.123", "$$$00000.TMP", "A-B_C.~1"}) {
    EXPECT_TRUE(IsShortName(name)) << name;
  }
  // A dot must have something on both sides, so ".hidden" and "SONG." fail as surely as a
  // nine-character base or a four-character extension.
  for (const char* name : {"", ".hidden", "123456789.MOD", "SONG.MODS", "two.dots.mod",
                           "with space", "SONG.", "ma\xC3\xA7\xC3\xA3.mod", "a+b.mod"}) {
    EXPECT_FALSE(IsShortName(name)) << name;
  }
}

// Only the bare name is the device: with an extension it is a file, so a
// module called PRN.MOD or LPT1.MOD is read as one.
TEST(DosNames, PrinterDeviceInAnyCaseWithoutAnExtension) {
  for (const char* name : {"LPT1", "lpt1", "Lpt1:", "PRN", "prn:", "lpt1."})
    EXPECT_TRUE(IsPrinterDeviceName(name)) << name;
  for (const char* name : {"LPT2", "LPT1X", "PRINTER", "prn.txt", "PRN.MOD", "LPT1.MOD"}) {
    EXPECT_FALSE(IsPrinterDeviceName(name)) << name;
  }
}

TEST(DosNames, AliasBasisShortensAndCleans) {
  std::string ext;
  EXPECT_EQ(AliasBasis("longname_song.mod", ext), "LONGNAME");
  EXPECT_EQ(ext, "MOD");
  // The last dot starts the extension; the blank is dropped, '+' becomes '_' and the rest is cut
  // to eight characters.
  EXPECT_EQ(AliasBasis("my song+mix.s3m.bak", ext), "MYSONG_M");
  EXPECT_EQ(ext, "BAK");
  EXPECT_EQ(AliasBasis(".profile", ext), "PROFILE");
  EXPECT_EQ(ext, "");
  // Each byte outside ASCII becomes one '_': two letters of two bytes each give four.
  EXPECT_EQ(AliasBasis("can\xC3\xA7\xC3\xA3o.xm", ext), "CAN____O");
  EXPECT_EQ(ext, "XM");
}

}  // namespace
}  // namespace platform
