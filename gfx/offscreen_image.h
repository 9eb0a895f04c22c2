// The common shape of the three off-screen storage classes: slots 38 and 39
// (Allocate, Release) after the Image table, Dissolve as a plain CopyFrom,
// and the InitFromPcx constructor step. InvertPixel keeps the base's
// do-nothing.
#pragma once
#include <cstdint>
#include <string_view>

#include "gfx/image.h"

namespace gfx {

class OffscreenImage : public Image {
 public:
  using Image::Image;

  void Dissolve(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy, uint16_t w,
                uint16_t h) override {
    CopyFrom(x, y, source, sx, sy, w, h);
  }

  // Slot 38: obtains storage for w x h pixels; error 0 on success, else the
  // GraphError code of the failure.
  virtual void Allocate(uint16_t w, uint16_t h, uint8_t& error) = 0;
  // Slot 39: gives the storage back (nothing when there is none).
  virtual void Release() = 0;

  // Makes the image as large as the picture in a PCX file and loads it. On
  // a failed query the image keeps no storage and GraphError the query's
  // code; otherwise GraphError is Allocate's code, then LoadPcx's.
  void InitFromPcx(std::string_view file_name, Palette* palette, uint8_t* caller_data);
};

}  // namespace gfx
