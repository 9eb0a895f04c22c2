// Internal to platform/: the DOS handle table and the printer spool behind it.
#pragma once
#include <cstdint>

namespace platform {

// As DOS with FILES=20: handles 0..19, of which 0..4 are the standard
// devices (0 console input, 1 standard output, 2 standard error, 3 AUX,
// 4 PRN), so 15 are left for files.
constexpr int DosHandleCount = 20;
constexpr int DosFirstFileHandle = 5;

// Closes every file handle and the printer spool (the machine stops).
void CloseAllDosHandles();

// The printer's host side: Settings().printer_spool, a file appended to or
// "|command" piped to; without a setting the file "lpt1.txt" in the working
// directory. Opened at the first byte printed, without blocking (a FIFO that
// nobody reads is refused at once). `done` gets the bytes taken; a spool
// that takes nothing for kPrinterWaitMs, or that cannot be opened, is a
// DosWriteFault with a message.
constexpr int kPrinterWaitMs = 3000;
uint16_t SpoolPrinterBytes(const void* data, uint32_t count, uint32_t& done);

// Ends a print job: a command's input is closed and its end awaited (at
// most kPrinterWaitMs, then it is stopped); a failed, killed or hung command
// is a DosWriteFault with a message. The next byte printed starts the
// command again. A file spool stays open.
uint16_t EndPrinterJob();
void ClosePrinterSpool();

}  // namespace platform
