// The text console: CRT-style output to standard output and keyboard input.
//
// Text is code page 437; it is translated to UTF-8 on the way out. Colours
// become ANSI sequences only when standard output is a terminal. Keys come
// from the BIOS keyboard buffer, which the host (terminal, window or input
// script) fills.
#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

void TextColor(uint8_t colour);  // 0..15, CGA colours
void ClrScr();
void Write(std::string_view cp437);
void WriteLn(std::string_view cp437 = {});
void WriteChar(char c);

// Waits `ms` milliseconds of machine time (interrupts keep running).
void Delay(uint32_t ms);

bool KeyPressed();
// Waits for a key: its character, or 0 followed (at the next call) by the
// scan code of an extended key. When the input script is used up while the
// program waits, the run ends with exit code 124.
char ReadKey();

// Host side: put a key into the BIOS keyboard buffer (ascii 0 = extended).
void PushKey(uint8_t ascii, uint8_t scan_code);

}  // namespace platform
