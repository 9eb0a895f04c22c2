#include "app/article_export.h"

#include <string>
#include <string_view>

#include "app/article_lines.h"
#include "app/reader_state.h"
#include "platform/dos/files.h"
#include "platform/dos/rtl_file.h"

namespace app {
namespace {

constexpr std::string_view kExportMargin = "     ";
constexpr std::string_view kPrinterMargin = "          ";
constexpr uint16_t kRawMode = 0x20;  // device information bit 5

// Writes every line of the article at `offset` after `margin`, then puts
// the pages file back where it was, so the viewer carries on.
void WriteArticle(int32_t offset, platform::TextFile& out, std::string_view margin) {
  platform::File& pages = Reader().PagesFile;
  const uint32_t resume = pages.FilePos();
  pages.Seek(static_cast<uint32_t>(offset));
  // An article that is only its end marker writes nothing.
  for (uint8_t b = ReadPageByte(pages); b != ArticleEnd; b = ReadPageByte(pages)) {
    std::string line(margin);
    line += PlainText(ReadArticleLine(pages, b));
    out.WriteLn(line);
  }
  pages.Seek(resume);
}

}  // namespace

platform::TextFile& PrinterDevice() {
  static platform::TextFile printer;
  return printer;
}

void OpenPrinterDevice() {
  platform::TextFile& printer = PrinterDevice();
  printer.Assign("LPT1");
  if (printer.Rewrite() != platform::DosOk) return;  // printing then ends in the I/O check
  // Raw mode: DOS passes every byte through unchanged (no tab expansion, no
  // end at Ctrl-Z). The spool itself opens only at the first printed byte.
  uint16_t info = 0;
  if (platform::DosGetDeviceInfo(printer.Handle(), info) == platform::DosOk) {
    platform::DosSetDeviceInfo(printer.Handle(), static_cast<uint16_t>((info | kRawMode) & 0xFF));
  }
}

uint16_t ExportArticle(int32_t offset) {
  platform::TextFile& file = Reader().ExportFile;
  uint16_t result = file.Append();
  // Only a missing file is created: any other failure (a read-only file, a
  // denied directory) must not truncate what the file already holds.
  if (result == platform::DosFileNotFound) result = file.Rewrite();
  if (result != platform::DosOk) return result;
  WriteArticle(offset, file, kExportMargin);
  file.Close();
  return platform::DosOk;
}

// The flush ends the host's print job (a piped command's run), so that a
// printer command that fails is reported here, as a printer that fails.
void PrintArticle(int32_t offset) {
  WriteArticle(offset, PrinterDevice(), kPrinterMargin);
  PrinterDevice().Flush();
}

}  // namespace app
