/*
 * Checks the conversion of code page 437 text to UTF-8 and the console output built on it. The
 * system's iconv serves as an independent reference for single bytes, fixed strings cover the
 * control characters, and a round trip covers the upper half. The last test captures stdout to see
 * what the console writes when no terminal is there.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/dos/console.h"
#include "platform/dos/cp437.h"

namespace platform {
namespace {

// Converts a single byte. An empty result means that iconv doesn't know the code page, which the
// caller uses to skip its test.
std::string ViaIconv(uint8_t byte) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* in_ptr = in;
  char* out_ptr = out;
  size_t in_left = 1, out_left = sizeof out;
  iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  // iconv lowers out_left by what it wrote, so the difference is the length: 8 - 6 = 2 bytes for
  // 87h.
  return std::string(out, sizeof out - out_left);
}

TEST(Cp437, UpperHalfAgreesWithIconv) {
  if (ViaIconv(0x87).empty()) GTEST_SKIP() << "iconv has no CP437 here";
  // Starts at 20h because the control codes differ on purpose: Esc, for one, becomes an arrow
  // here.
  for (int b = 0x20; b < 0x100; ++b) {
    if (b == 0x7F) continue;  // shown as its glyph, not as DEL
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(b))), ViaIconv(static_cast<uint8_t>(b)))
        << b;
  }
}

TEST(Cp437, NamedCharacters) {
  struct Case {
    const char* cp437;
    const char* utf8;
  };
  const Case cases[] = {
      {"Erro na valida\x87\x84o", "Erro na valida\xC3\xA7\xC3\xA4o"},  // ç ä
      {"N\x84o", "N\xC3\xA4o"},
      {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},                  // ╔═╗
      {"\xB3\xC4\xDA\xDB", "\xE2\x94\x82\xE2\x94\x80\xE2\x94\x8C\xE2\x96\x88"},  // │─┌█
      {"\x07\x07!", "\x07\x07!"},                                                // bell passes
      {"a\r\nb", "a\r\nb"},
      {"\x1B[2J", "\xE2\x86\x90[2J"},  // Esc shows as ←: text cannot drive the terminal
      {"\x01\x7F\xFF", "\xE2\x98\xBA\xE2\x8C\x82\xC2\xA0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUtf8(c.cp437), c.utf8) << c.cp437;
}

TEST(Cp437, EveryUpperByteMapsBack) {
  for (int b = 0x80; b < 0x100; ++b) {
    uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(b)), back)) << b;
    EXPECT_EQ(back, b);
  }
  uint8_t byte = 0;
  EXPECT_FALSE(UnicodeToCp437(U'\u20AC', byte));  // no euro sign in 437
}

TEST(Console, RedirectedOutputIsPlainUtf8WithoutColours) {
  ::testing::internal::CaptureStdout();
  // Neither the colours nor ClrScr may leave escape sequences in the captured text, and WriteLn
  // has to end its line with a bare LF.
  TextColor(14);
  Write("Musicas disponiveis -> ");
  TextColor(11);
  WriteLn("SONG.MOD");
  ClrScr();
  WriteChar('\x87');
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Musicas disponiveis -> SONG.MOD\n\xC3\xA7");
}

}  // namespace
}  // namespace platform
