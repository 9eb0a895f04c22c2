// Fuzzes the article reader and the menu texts: the input is a whole
// VZINE.CMP. Its header is read as the start-up reads it; every article a
// menu entry names is read line by line as the page viewer reads it and
// exported as "Exporta ASCII" writes it; every menu's window is sized. An
// article that runs off the end of the file ends the "program" through the
// I/O check, which is caught here as the exit it is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/article_export.h"
#include "app/article_lines.h"
#include "app/menu_window.h"
#include "app/reader_state.h"
#include "app/structure.h"
#include "fuzz/support/fuzz_machine.h"
#include "platform/dos/files.h"
#include "platform/dos/rtl_file.h"
#include "platform/program.h"

namespace {

// Lines as the viewer gets them: at most 255 bytes, the terminator last.
void ReadArticle(platform::File& pages, int32_t offset) {
  pages.Seek(static_cast<uint32_t>(offset));
  for (uint8_t b = app::ReadPageByte(pages); b != app::ArticleEnd; b = app::ReadPageByte(pages)) {
    const std::string line = app::ReadArticleLine(pages, b);
    if (line.empty() || line.size() > app::MaxLineBytes || line.back() != '\0') std::abort();
    for (const char c : app::PlainText(line)) {
      if (static_cast<uint8_t>(c) < 32) std::abort();
    }
  }
}

// The export file holds only margins, text bytes and CR LF line ends.
void CheckExport(const std::string& name) {
  platform::File file;
  file.Assign(name);
  if (file.Reset(1) != 0) return;
  std::vector<uint8_t> bytes(file.FileSize());
  if (!bytes.empty()) file.BlockRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
  file.Close();
  for (size_t i = 0; i < bytes.size(); ++i) {
    const bool line_end = (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ||
                          (bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r');
    if (bytes[i] < 32 && !line_end) std::abort();
  }
}

void SizeMenu(std::string_view title, uint8_t count, const app::MenuItems& items) {
  const app::MenuSize size = app::MenuSizeFor(title, count, items);
  if (size.W > 8 * 60 + 20 || size.H > 21 * app::MaxMenuItems + 30) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name = fuzz::WriteScratchFile("VZINE.CMP", data, size);
  const std::string export_name = name.substr(0, name.rfind('\\') + 1) + "VELOZINE.EXP";
  platform::DosDelete(export_name);

  app::ReaderState& reader = app::Reader();
  reader.PagesFile.Assign(name);
  if (reader.PagesFile.Reset(1) != 0) std::abort();
  reader.ExportFile.Assign(export_name);
  try {
    app::ReadStructure(reader.PagesFile);
    const app::MagazineStructure& s = app::Structure();
    app::MenuItems main_items;
    for (size_t i = 0; i < s.MainCount; ++i) main_items[i] = s.MainItems[i];
    SizeMenu("VELO ZINE Main Menu", s.MainCount, main_items);
    for (size_t k = 0; k < s.MainCount; ++k) {
      const size_t entries = s.SubCount[k];
      if (entries != 0) {
        app::MenuItems work;
        for (size_t j = 0; j < entries; ++j) work[j] = s.SubItems[k][j];
        SizeMenu(s.MainItems[k], static_cast<uint8_t>(entries), work);
      }
      const size_t articles = entries == 0 ? 1 : entries - 1;
      for (size_t j = 0; j < articles; ++j) {
        const int32_t offset = s.PagePos[k][j];
        if (offset == 0) continue;
        ReadArticle(reader.PagesFile, offset);
        const uint32_t before = reader.PagesFile.FilePos();
        if (app::ExportArticle(offset) != 0) std::abort();
        // The viewer carries on where it was.
        if (reader.PagesFile.FilePos() != before) std::abort();
      }
    }
  } catch (const platform::ProgramExit&) {
    // "ERRO NA ESTRUTURA !!!", or the I/O check of an article without its end.
  }
  if (reader.ExportFile.IsOpen()) reader.ExportFile.Close();
  if (reader.PagesFile.IsOpen()) reader.PagesFile.Close();
  CheckExport(export_name);
  return 0;
}
