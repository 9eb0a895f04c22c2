// Export and printing of the open article: the whole article, from its first
// line to its end marker, as plain text with a left margin of blanks and
// CR LF line ends.
#pragma once
#include <cstdint>

namespace platform {
class TextFile;
}

namespace app {

// The printer device "LPT1", opened for output at start-up and switched to
// raw mode; it stays open for the whole run.
platform::TextFile& PrinterDevice();
void OpenPrinterDevice();

// Appends the article at `offset` to "velozine.exp" (each line after five
// blanks). When the file does not exist it is created; any other failure to
// open it, or a failed create, leaves the file as it was and returns the
// DOS error (0 on success). A write error ends the program through the I/O
// check; what was written before it stays in the file.
uint16_t ExportArticle(int32_t offset);

// Writes the article at `offset` to the printer, each line after ten blanks.
void PrintArticle(int32_t offset);

}  // namespace app
