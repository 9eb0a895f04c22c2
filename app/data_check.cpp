/*
 * Lets start-up continue only if each data file's CRC equals the word stored for it.
 * CheckDataFiles walks the names and the stored words in step, FileCrc reads a file block by
 * block, and Crc16Xmodem carries the running value from one block to the next. Progress is printed
 * along the way, so the order of the calls also shapes the screen line.
 */
#include "app/data_check.h"

#include <array>
#include <vector>

#include "app/command_line.h"
#include "app/error_report.h"
#include "platform/dos/console.h"
#include "platform/dos/rtl_file.h"
#include "platform/program.h"

namespace app {
namespace {

// The order is that of the words in VZINE.CRC; moving a name would compare its file with another's
// checksum.
constexpr std::array<std::string_view, 3> kCheckedFiles{"VZINE.CMP", "MOUSE.PCX", "VBZINE.INF"};
constexpr uint32_t kBlockBytes = 16384;

// Each entry is the register after a byte placed in its top half has been shifted out bit by bit.
// Byte 1 starts as 0x0100, reaches 0x8000 after seven shifts, and the eighth gives 0x1021.
constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> table{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    uint16_t crc = static_cast<uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    table[byte] = crc;
  }
  return table;
}
constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

// The table-driven form equals the bit-serial register fed with the data and
// two zero bytes of augmentation.
uint16_t Crc16Xmodem(uint16_t crc, const uint8_t* data, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    // The register's high byte, combined with the data byte, picks the entry, while the low byte
    // moves up. Passing the result back in continues the sum, so block boundaries don't affect it.
    crc = static_cast<uint16_t>((crc << 8) ^ kCrcTable[((crc >> 8) ^ data[i]) & 0xFF]);
  }
  return crc;
}

uint16_t FileCrc(std::string_view name) {
  platform::File file;
  file.Assign(name);
  // A record size of 1 makes BlockRead count in bytes, as the length passed to the CRC requires.
  if (file.Reset(1) != 0) {
    platform::Write("Erro de acesso ao arquivo !");
    platform::WriteChar('\x07');
    platform::WriteLn();
    platform::Exit(3);
  }
  std::vector<uint8_t> buffer(kBlockBytes);
  uint16_t crc = 0;
  for (;;) {
    const uint32_t got = file.BlockRead(buffer.data(), kBlockBytes);
    // Only `got` bytes are summed, since a short last block leaves older data behind it in the
    // buffer. An empty file keeps 0 and still shows one "o".
    crc = Crc16Xmodem(crc, buffer.data(), got);
    platform::Write("o");
    // An exact multiple of the block size stops on the end-of-file test, so
    // a 16384-byte file shows one "o", not two.
    if (got < kBlockBytes || file.Eof()) break;
  }
  file.Close();
  return crc;
}

void CheckDataFiles() {
  platform::File sums;
  // Opened with 2-byte records, so each Read below takes one whole checksum.
  sums.Assign("VZINE.CRC");
  if (const uint16_t result = sums.Reset(2); ReportIoError(result, "VZINE.CRC")) {
    if (result == 2 || result == 3) ExplainMissingIssue();  // file or path not found
    platform::Exit(0);
  }

  platform::Write("Checando arquivos :\r\n");
  platform::WriteLn();
  for (std::string_view name : kCheckedFiles) {
    uint8_t word[2];
    sums.Read(word);
    // The low byte is stored first: 0x34, 0x12 reads as 0x1234.
    const uint16_t expected = static_cast<uint16_t>(word[0] | (word[1] << 8));
    platform::Write("Checando : ");
    platform::Write(name);
    platform::Write(" ");
    // FileCrc prints its progress between the name and the verdict. The first mismatch ends the
    // run, leaving later files unread.
    if (FileCrc(name) != expected) {
      platform::WriteLn();
      platform::Write("\x07\x07");
      platform::Write("Erro na valida\x87\x84o do arquivo !!!");
      platform::WriteLn();
      platform::Write("N\x84o modifique os arquivos de dados do VZINE !!!");
      platform::WriteLn();
      sums.Close();
      platform::Exit(0);
    }
    platform::Write(" Ok!");
    platform::WriteLn();
  }
  sums.Close();
}

}  // namespace app
