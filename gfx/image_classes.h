// The map of the Image classes: which class supplies each of the 38 Image
// slots itself and which it takes from the base. It is the layout the class
// declarations follow (and the class tests hold them to).
#pragma once
#include <cstdint>
#include <string_view>

namespace gfx {

enum class ImageClass : uint8_t { Screen, LinearImage, RowImage, SwapImage };

enum class SlotSource : uint8_t {
  Base,      // the Image base behaviour
  Own,       // the class's own
  Wrapped,   // a wrapper that hides the pointer and forwards to its target
  CopyFrom,  // replaced by a plain CopyFrom
  Nothing,   // does nothing
};

constexpr uint8_t kImageSlots = 38;

// Provider of slot 0 .. 37 in class image_class.
SlotSource SlotProvider(ImageClass image_class, uint8_t slot);

// The operation name of slot 0 .. 37 ("Draw" .. "InvertBar").
std::string_view SlotName(uint8_t slot);

}  // namespace gfx
