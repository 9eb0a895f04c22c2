// SwapImage: an off-screen image in a temporary file of Width x Height
// bytes, row after row, for when memory runs out. The file stays open for
// the image's whole life and is deleted by Release, or at program exit on
// any path that skips Release.
#pragma once
#include <memory>
#include <string>

#include "gfx/offscreen_image.h"
#include "platform/dos/rtl_file.h"

namespace gfx {

class SwapImage : public OffscreenImage {
 public:
  SwapImage() = default;
  // InitFromPcx: the image takes the picture's size and pixels.
  SwapImage(std::string_view pcx_file, Palette* palette, uint8_t* caller_data);
  ~SwapImage() override;  // Done: Release, then destroy

  // Pixel and row access skip what lies outside the image; GetPixel there
  // gives 0. Any file error ends the program with a run-time I/O error.
  uint8_t GetPixel(uint16_t x, uint16_t y) override;
  void GetRow(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) override;
  void PutPixel(uint16_t x, uint16_t y, uint8_t colour) override;
  void HLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) override;
  void PutRow(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) override;

  // Error 4 when the current drive has less than w x h bytes free, 5 when
  // no swap file could be created; the file is filled with zeros.
  void Allocate(uint16_t w, uint16_t h, uint8_t& error) override;
  void Release() override;

  // The swap file's DOS name; empty while the image has none.
  const std::string& SwapFileName() const;

  struct SwapState;

 private:
  platform::File& SwapFile() const;
  void SeekPixel(uint16_t x, uint16_t y);

  std::shared_ptr<SwapState> state_;  // seen by the exit handler
};

}  // namespace gfx
