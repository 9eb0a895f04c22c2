// Fuzzes the PCX reader: the input is a whole file, loaded onto a small
// image (so that large pictures are clipped), queried, and read for its
// palette block; the run-length decoder also sees it as bare data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "gfx/graph_error.h"
#include "gfx/linear_image.h"
#include "gfx/memory_palette.h"
#include "gfx/pcx_codec.h"
#include "gfx/pcx_query.h"
#include "mem/heap.h"
#include "platform/dos_files.h"
#include "platform/machine_parts.h"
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

std::string& FileName() {
  static std::string name = [] {
    platform::MachineSettings settings;
    settings.headless = true;
    settings.clock = platform::ClockMode::Virtual;
    settings.heap_bytes = 4u << 20;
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
    return root + "FUZZ.PCX";
  }();
  return name;
}

void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  platform::DosHandle handle = 0;
  if (platform::DosCreate(name, handle) != 0) std::abort();
  uint32_t done = 0;
  platform::DosWrite(handle, data, static_cast<uint32_t>(size), done);
  platform::DosClose(handle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& name = FileName();
  WriteFile(name, data, size);

  {
    gfx::LinearImage image;
    image.Width = 64;
    image.Height = 48;
    uint8_t error = 0;
    image.Allocate(64, 48, error);
    gfx::MemoryPalette palette;
    uint8_t caller[120] = {120};
    image.LoadPcx(size % 7, size % 5, name, &palette, caller);
    gfx::QueryPcx(name, caller);
    palette.LoadPcxPalette(name, 0, 0, 255);
    palette.LoadTextPalette(name, 0, 0, 255);
    gfx::TakeGraphError();
  }

  if (size > 0) {
    std::vector<uint8_t> line(1 + data[0] % 97);
    gfx::PcxLineDecoder decoder(line);
    std::span<const uint8_t> rest(data + 1, size - 1);
    while (!rest.empty()) {
      decoder.StartLine();
      const size_t used = decoder.Feed(rest);
      if (used == 0 && !decoder.LineFull()) break;
      rest = rest.subspan(used);
    }
  }
  return 0;
}
