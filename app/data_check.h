// Start-up proof that the three data files are the published ones.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace app {

// CRC-16/XMODEM: polynomial 1021h, initial 0, no reflection, no final XOR.
uint16_t Crc16Xmodem(uint16_t crc, const uint8_t* data, size_t length);

// CRC of a data file, with one "o" of progress per 16384-byte block read.
// Ends the program (code 3) when the file cannot be opened.
uint16_t FileCrc(std::string_view name);

// Checks VZINE.CMP, MOUSE.PCX and VBZINE.INF against VZINE.CRC; returns
// only when all three match.
void CheckDataFiles();

}  // namespace app
