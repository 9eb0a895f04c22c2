// Fuzzes the reader's parsers of its own files: the input is the structure
// header of VZINE.CMP (read through the run-time library's file as the
// start-up reads it) and, from the same bytes, a checksum list and a
// configuration record. A damaged header ends the "program" with its
// message; that is caught here as the exit it is.
#include "app/structure.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/config_record.h"
#include "platform/dos_files.h"
#include "platform/machine_parts.h"
#include "platform/program.h"
#include "platform/rtl_file.h"
#include "platform/settings.h"

namespace {

std::string& ScratchHost() {
  static std::string host;
  return host;
}

void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchHost(), ignored);
}

const std::string& FileName() {
  static const std::string name = [] {
    platform::MachineSettings settings;
    settings.headless = true;
    settings.clock = platform::ClockMode::Virtual;
    platform::ConfigureMachine(settings);
    platform::StartMachine();
    const char* tmp = std::getenv("TMPDIR");
    std::string host = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/vzfuzzXXXXXX";
    if (mkdtemp(host.data()) == nullptr) std::abort();
    ScratchHost() = host;
    std::atexit(RemoveScratch);
    std::string root = platform::DosMountHostDirectory(host);
    if (root.empty()) std::abort();
    if (root.back() != '\\') root += '\\';
    return root + "VZINE.CMP";
  }();
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& name = FileName();
  platform::DosHandle handle = 0;
  if (platform::DosCreate(name, handle) != 0) std::abort();
  uint32_t done = 0;
  platform::DosWrite(handle, data, static_cast<uint32_t>(size), done);
  platform::DosClose(handle);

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
