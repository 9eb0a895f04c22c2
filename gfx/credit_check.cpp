/*
 * Builds a phrase and a credit text in scrambled form during constant evaluation, and restores
 * them at run time by applying the same exclusive-or steps again. CreditCheck toggles the phrase,
 * compares it with the parameter, and only on a match toggles the credit and writes it around the
 * version text. The overload without parameters works on the mutable stored_data, while
 * MakeCreditData copies the constant.
 */
#include "gfx/credit_check.h"

#include <string>

#include "platform/dos/console.h"
#include "platform/program.h"

namespace gfx {

namespace {

constexpr std::size_t PhraseLength = 8;
constexpr uint8_t PhraseConstant = 0x5B;
constexpr std::size_t CreditFirstPart = 22;   // characters before the version text
constexpr std::size_t CreditSecondPart = 19;  // characters after it
// The literal is split because a hex escape takes in every hex digit after it: joined, the 7 would
// become part of the escape.
constexpr std::string_view VersionText =
    " v1.1 \xE1"
    "7";  // code page 437: E1h is the sharp s

// Our own phrase, credit and key. Only their scrambled forms reach the
// program's data: the plain texts are used in constant evaluation alone.
constexpr std::string_view PlainPhrase = "LuaCheia";
constexpr std::string_view PlainCredit = "Leitor e tocador VZine - feito em C++20 -";
constexpr std::array<uint8_t, 8> CreditKey = {7, 0x3A, 0x91, 0x5C, 0xE7, 0x12, 0x6B, 0xC4};

static_assert(PlainPhrase.size() == PhraseLength);
static_assert(PlainCredit.size() == CreditFirstPart + CreditSecondPart);
// The text fills bytes 1 to 41 and the key block starts at 48; an overlap would make ToggleCredit
// change its own key.
static_assert(PlainCredit.size() < CreditKeyOffset);
static_assert(CreditKeyOffset + CreditKey.size() <= sizeof(CreditData::Credit));

// Only the low byte of the product is kept: i = 2 gives B6h, i = 3 gives 111h and so 11h.
constexpr uint8_t PhraseMask(std::size_t i) {
  return static_cast<uint8_t>((i * PhraseConstant) & 0xFF);
}

// Exclusive-or is its own inverse: the same step scrambles and restores.
constexpr void TogglePhrase(std::array<uint8_t, 9>& phrase) {
  for (std::size_t i = 1; i <= PhraseLength; ++i) phrase[i] ^= PhraseMask(i);
}

// Byte 0 and the key block stay unscrambled, as both passes need them. With key[0] = 7, i = 7 uses
// key[0] itself and i = 8 uses key[1].
constexpr void ToggleCredit(std::array<uint8_t, 64>& credit) {
  const uint8_t* key = credit.data() + CreditKeyOffset;
  const std::size_t n = credit[0];
  for (std::size_t i = 1; i <= n; ++i) credit[i] ^= key[i % key[0]];
}

constexpr CreditData Scrambled() {
  CreditData data{};
  data.PassPhrase[0] = PhraseLength;
  for (std::size_t i = 0; i < PhraseLength; ++i) {
    data.PassPhrase[i + 1] = static_cast<uint8_t>(PlainPhrase[i]);
  }
  TogglePhrase(data.PassPhrase);
  data.Credit[0] = static_cast<uint8_t>(PlainCredit.size());
  for (std::size_t i = 0; i < PlainCredit.size(); ++i) {
    data.Credit[i + 1] = static_cast<uint8_t>(PlainCredit[i]);
  }
  for (std::size_t i = 0; i < CreditKey.size(); ++i)
    data.Credit[CreditKeyOffset + i] = CreditKey[i];
  ToggleCredit(data.Credit);
  return data;
}

constexpr CreditData ScrambledData = Scrambled();
CreditData stored_data = ScrambledData;

std::string_view Text(const uint8_t* first, std::size_t count) {
  return {reinterpret_cast<const char*>(first), count};
}

}  // namespace

CreditData MakeCreditData() { return ScrambledData; }

void CreditCheck(std::string_view parameter, CreditData& data) {
  // A wrong length returns before data is touched; past this point data must hold the scrambled
  // phrase, since toggling a plain one scrambles it.
  if (parameter.size() != PhraseLength) return;
  TogglePhrase(data.PassPhrase);
  if (parameter != Text(data.PassPhrase.data() + 1, PhraseLength)) return;
  ToggleCredit(data.Credit);
  platform::WriteLn();
  platform::Write(Text(data.Credit.data() + 1, CreditFirstPart));
  platform::Write(VersionText);
  platform::Write(Text(data.Credit.data() + 1 + CreditFirstPart, CreditSecondPart));
  platform::WriteLn();
  platform::Exit(0);
}

void CreditCheck() {
  CreditCheck(platform::ParamCount() >= 1 ? platform::ParamStr(1) : std::string(), stored_data);
}

}  // namespace gfx
