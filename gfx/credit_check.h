// The start-up credit check: an 8-character pass phrase as the first
// command-line parameter prints a hidden credit line and ends the program.
// Phrase and credit text are kept scrambled and restored in place.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace gfx {

constexpr std::size_t CreditKeyOffset = 48;  // key block, from the credit's length byte

struct CreditData {
  // Length byte 8, then the phrase; character i (from 1) is stored
  // exclusive-ored with the low byte of i x the scrambling constant.
  std::array<uint8_t, 9> PassPhrase;
  // Length byte n, then the text; character i is stored exclusive-ored with
  // byte (i mod K) of the key block at CreditKeyOffset, whose byte 0 is K.
  std::array<uint8_t, 64> Credit;
};

// A fresh scrambled copy (the program keeps one of its own).
CreditData MakeCreditData();

// Steps of the check for one parameter, restoring `data` in place. Returns
// when the parameter is not the pass phrase; otherwise writes the credit
// line and ends the program with exit code 0.
void CreditCheck(std::string_view parameter, CreditData& data);

// The check as the toolkit runs it: the first command-line parameter
// against the program's stored copy.
void CreditCheck();

}  // namespace gfx
