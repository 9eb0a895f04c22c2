// Fuzzes the article-line and menu-item drawers: the input is a few header
// bytes (origin, right limit, colour, face, shadow) and then the text. Lines
// are drawn on a strict image that stops the run at any access outside it,
// and on a LinearImage whose block the sanitizers watch.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/reader_state.h"
#include "app/text_render.h"
#include "fuzz/support/fuzz_machine.h"
#include "gfx/image.h"
#include "gfx/linear_image.h"
#include "platform/byte_order.h"

namespace {

class StrictImage : public gfx::Image {
 public:
  StrictImage(uint16_t w, uint16_t h) : Image(w, h) {}
  uint8_t GetPixel(uint16_t x, uint16_t y) override { return Check(x, y), 0; }
  void GetRow(uint8_t*, uint16_t x, uint16_t y, uint16_t count) override { Run(x, y, count); }
  void PutPixel(uint16_t x, uint16_t y, uint8_t) override { Check(x, y); }
  void HLine(uint16_t x, uint16_t y, uint16_t len, uint8_t) override { Run(x, y, len); }
  void VLine(uint16_t x, uint16_t y, uint16_t len, uint8_t) override {
    if (len > 0) Check(x, y), Check(x, static_cast<uint16_t>(y + len - 1));
    if (len > 0 && uint32_t{y} + len > Height) std::abort();
  }
  void PutRow(const uint8_t*, uint16_t x, uint16_t y, uint16_t count) override { Run(x, y, count); }

 private:
  void Check(uint16_t x, uint16_t y) const {
    if (x >= Width || y >= Height) std::abort();
  }
  void Run(uint16_t x, uint16_t y, uint16_t count) const {
    if (count == 0) return;
    Check(x, y);
    if (uint32_t{x} + count > Width) std::abort();
  }
};

constexpr size_t kHeader = 9;

using platform::ReadLe16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartFuzzMachine(4u << 20);
  if (size < kHeader) return 0;
  const bool shadow = data[0] & 1;
  const bool menu = data[0] & 2;
  // Origins are folded near the image so that most lines land on it; bit 2
  // keeps the raw 16-bit value to reach the wrap-around.
  const uint16_t x = data[0] & 4 ? ReadLe16(data + 1) : ReadLe16(data + 1) % 160;
  const uint16_t y = data[0] & 4 ? ReadLe16(data + 3) : ReadLe16(data + 3) % 60;
  const uint16_t max_x = ReadLe16(data + 5);
  uint8_t colour = data[7];
  app::ReaderState& reader = app::Reader();
  reader.CurrentFont = data[8];  // any byte, as a corrupted page could leave it
  reader.TextPaletteBase = static_cast<uint8_t>(data[0] & 0xF0);
  reader.ShadowColour = data[0];

  std::string_view rest(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
  StrictImage strict(128, 48);
  gfx::LinearImage linear;
  linear.Width = 128;
  linear.Height = 48;
  uint8_t error = 0;
  linear.Allocate(128, 48, error);
  // Lines of at most 255 bytes, as the reader holds them, one after another
  // so that colour and face carry over.
  while (true) {
    const std::string_view line = rest.substr(0, 255);
    for (gfx::Image* target :
         {static_cast<gfx::Image*>(&strict), static_cast<gfx::Image*>(&linear)}) {
      if (target == &linear && error != 0) continue;
      if (menu)
        app::DrawMenuText(*target, x, y, line, colour, shadow);
      else
        app::DrawTextLine(*target, x, y, max_x, line, colour, shadow);
    }
    if (rest.size() <= 255) break;
    rest.remove_prefix(255);
  }
  reader.CurrentFont = 0;
  return 0;
}
