// Fuzzes the reader's parsers of its own files: the input is the structure
// header of VZINE.CMP (read through the run-time library's file as the
// start-up reads it) and, from the same bytes, a checksum list and a
// configuration record. A damaged header ends the "program" with its
// message; that is caught here as the exit it is.
#include "app/structure.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/config_record.h"
#include "fuzz/support/fuzz_machine.h"
#include "platform/dos/rtl_file.h"
#include "platform/program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name = fuzz::WriteScratchFile("VZINE.CMP", data, size);

  platform::File pages;
  pages.Assign(name);
  if (pages.Reset(1) != 0) std::abort();
  try {
    app::ReadStructure(pages);
    // Every entry the header declared must lie inside the tables.
    const app::MagazineStructure& s = app::Structure();
    if (s.MainCount < 1 || s.MainCount > app::MaxMainItems) std::abort();
    for (uint8_t count : s.SubCount) {
      if (count == 1 || count > app::MaxSubItems) std::abort();
    }
  } catch (const platform::ProgramExit&) {
    // "ERRO NA ESTRUTURA !!!" or the I/O check of a short file.
  }
  if (pages.IsOpen()) pages.Close();

  if (size >= app::ConfigRecordBytes) {
    std::array<uint8_t, app::ConfigRecordBytes> bytes{};
    std::copy(data, data + bytes.size(), bytes.begin());
    const app::ConfigRecord record = app::ConfigRecord::Decode(bytes);
    if (record.Encode() != bytes) std::abort();
    (void)app::ValidateConfig(record);
  }
  return 0;
}
