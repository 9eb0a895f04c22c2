/*
 * Picks a storage class for an off-screen image from its size and the free heap, then obtains the
 * storage. NewImage makes an empty object through ChooseClass and calls Allocate on it;
 * InitFromPcx works on an existing object, takes the size from a PCX file and goes on to LoadPcx.
 * Both hand Allocate's code to SetGraphError, so a non-null image does not prove that it has
 * storage.
 */
#include "gfx/new_image.h"

#include "gfx/graph_error.h"
#include "gfx/linear_image.h"
#include "gfx/pcx_query.h"
#include "gfx/row_image.h"
#include "gfx/swap_image.h"
#include "mem/heap.h"

namespace gfx {

namespace {

constexpr uint32_t MaxLinearWidth = 16380;
constexpr uint32_t HeapSlack = 10;

std::unique_ptr<OffscreenImage> ChooseClass(uint16_t w, uint16_t h, uint32_t reserve) {
  const int64_t n = int64_t{w} * h;
  // Signed 64-bit, so a reserve larger than the free block gives a negative number, which fails
  // both size tests and ends in a SwapImage.
  const int64_t available = int64_t{mem::ObjectMemory().MaxAvail()} - reserve;
  if (n > mem::MaxBlockBytes) {
    if (available >= 4 * int64_t{h} + n + HeapSlack) return std::make_unique<RowImage>();
    return std::make_unique<SwapImage>();
  }
  if (available >= n + HeapSlack && w <= MaxLinearWidth) return std::make_unique<LinearImage>();
  return std::make_unique<SwapImage>();
}

}  // namespace

std::unique_ptr<OffscreenImage> NewImage(uint16_t w, uint16_t h, uint32_t reserve) {
  std::unique_ptr<OffscreenImage> image = ChooseClass(w, h, reserve);
  image->Width = w;
  image->Height = h;
  uint8_t error = 0;
  image->Allocate(w, h, error);
  SetGraphError(static_cast<GraphCode>(error));
  return image;
}

void OffscreenImage::InitFromPcx(std::string_view file_name, Palette* palette,
                                 uint8_t* caller_data) {
  const std::optional<PcxInfo> info = QueryPcx(file_name, nullptr);
  if (!info) return;
  uint8_t error = 0;
  Allocate(info->PcxWidth, info->PcxHeight, error);
  SetGraphError(static_cast<GraphCode>(error));
  if (error != 0) return;
  // LoadPcx clips against Width and Height, so both must be set before it runs.
  Width = info->PcxWidth;
  Height = info->PcxHeight;
  LoadPcx(0, 0, file_name, palette, caller_data);
}

}  // namespace gfx
