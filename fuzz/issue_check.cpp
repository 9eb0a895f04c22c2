// Fuzzes vzmake's check of VZINE.CMP with damaged pages files. The check
// must finish on any input, and when it finds no error the reader itself
// must accept the header and read every article to its end marker: a file
// the check passes never stops the reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "app/article_lines.h"
#include "app/structure.h"
#include "fuzz/support/fuzz_machine.h"
#include "platform/dos/rtl_file.h"
#include "platform/program.h"
#include "tools/vzmake/check/pages_check.h"

namespace {

// Reads each article the structure names through the reader's own line
// reader; passing the end of the file is an exit of the program.
void ReadEveryArticle(platform::File& pages) {
  const app::MagazineStructure& s = app::Structure();
  for (size_t k = 0; k < s.MainCount; ++k) {
    const size_t articles = s.SubCount[k] == 0 ? 1 : s.SubCount[k] - 1u;
    for (size_t j = 0; j < articles; ++j) {
      const int32_t offset = s.PagePos[k][j];
      if (offset == 0) continue;
      pages.Seek(static_cast<uint32_t>(offset));
      for (uint8_t first = app::ReadPageByte(pages); first != app::ArticleEnd;
           first = app::ReadPageByte(pages)) {
        app::ReadArticleLine(pages, first);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vzmake::Findings findings;
  vzmake::CheckPages(std::span<const uint8_t>(data, size), "VZINE.CMP", findings);
  if (findings.HasErrors()) return 0;

  const std::string name = fuzz::WriteScratchFile("VZINE.CMP", data, size);
  platform::File pages;
  pages.Assign(name);
  if (pages.Reset(1) != 0) std::abort();
  try {
    app::ReadStructure(pages);
    ReadEveryArticle(pages);
  } catch (const platform::ProgramExit&) {
    std::abort();  // the check passed a file the reader refuses
  }
  pages.Close();
  return 0;
}
