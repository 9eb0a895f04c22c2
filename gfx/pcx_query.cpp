// QueryPcx, and Palette::LoadPcxPalette, which reads only the palette block.
#include "gfx/pcx_query.h"

#include "gfx/graph_error.h"
#include "gfx/palette.h"
#include "gfx/pcx_file.h"
#include "mem/heap.h"

namespace gfx {

namespace {

// The record's fields counted without padding: 1 + 1 + 2 + 2 + 1. sizeof(PcxInfo) comes to 8 where
// 16-bit fields are aligned.
constexpr uint32_t PcxInfoBytes = 7;
// LoadPcxPalette refuses files shorter than this.
constexpr uint32_t MinPaletteFileBytes = 900;

}  // namespace

std::optional<PcxInfo> QueryPcx(std::string_view file_name, uint8_t* caller_data) {
  if (mem::ObjectMemory().MemAvail() < PcxInfoBytes) {
    SetGraphError(GraphCode::NoMemory);
    return std::nullopt;
  }
  PcxFile file;
  if (!file.Open(file_name)) {
    SetGraphError(GraphCode::FileError);
    return std::nullopt;
  }
  const std::optional<PcxHeader> header = file.ReadHeader();
  if (!header || header->Manufacturer != PcxManufacturer) {
    SetGraphError(GraphCode::BadFormat);
    return std::nullopt;
  }
  // The tail must be read before Close. A missing block is no error here; it only feeds
  // HasPalette.
  const bool palette_block = IsPaletteBlock(file.ReadTail());
  file.Close();
  PcxInfo info{};
  info.Version = header->Version;
  info.BitsPerPixel = header->BitsPerPixel;
  // Both edges are inclusive, so 0 to 319 gives 320. The cast keeps the low 16 bits: 0 to 65535
  // gives 0.
  info.PcxWidth = static_cast<uint16_t>(header->Xmax - header->Xmin + 1);
  info.PcxHeight = static_cast<uint16_t>(header->Ymax - header->Ymin + 1);
  info.HasPalette = palette_block || header->BitsPerPixel == 2 || header->BitsPerPixel == 4;
  // Copied only after the checks have passed, so a failed query leaves the caller's buffer alone.
  GetCallerData(*header, caller_data);
  SetGraphError(GraphCode::None);
  return info;
}

// Each failure returns before SetRange8, the one call here that changes the palette.
void Palette::LoadPcxPalette(std::string_view file_name, uint8_t first, uint8_t start,
                             uint8_t end) {
  PcxFile file;
  if (!file.Open(file_name)) {
    SetGraphError(GraphCode::FileError);
    return;
  }
  if (file.Size() < MinPaletteFileBytes) {
    SetGraphError(GraphCode::BadFormat);
    return;
  }
  const auto tail = file.ReadTail();
  if (!IsPaletteBlock(tail)) {
    SetGraphError(GraphCode::BadFormat);
    return;
  }
  // The marker byte comes first in the block, so the colours start at offset 1.
  SetRange8(first, start, end, tail->data() + 1);
}

}  // namespace gfx
