// Fuzzes the PCX reader: the input is a whole file, loaded onto a small
// image (so that large pictures are clipped), queried, and read for its
// palette block; the run-length decoder also sees it as bare data.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_machine.h"
#include "gfx/graph_error.h"
#include "gfx/linear_image.h"
#include "gfx/memory_palette.h"
#include "gfx/pcx_codec.h"
#include "gfx/pcx_query.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartFuzzMachine(4u << 20);
  const std::string name = fuzz::WriteScratchFile("FUZZ.PCX", data, size);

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
