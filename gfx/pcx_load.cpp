// Image::LoadPcx (slot 32): decodes an 8-bit run-length PCX file onto any
// image through PutRow, one call per scan line, reading the file through
// one buffer of up to 65000 bytes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/graph_error.h"
#include "gfx/image.h"
#include "gfx/palette.h"
#include "gfx/pcx_codec.h"
#include "gfx/pcx_file.h"
#include "mem/heap.h"

namespace gfx {

namespace {

constexpr uint32_t ReadBufferMax = 65000;
constexpr uint32_t WholeFileLimit = 65128;  // below this the buffer takes the whole file

// What the toolkit decodes: version 5, run-length, 8 bits per pixel. A
// header whose Xmax lies before its Xmin, or whose lines are narrower than
// the picture, would make the row copies run outside the row buffer. (Ymax
// before Ymin only means no rows: the row loop does not run.)
bool Loadable(const PcxHeader& h) {
  if (h.Manufacturer != PcxManufacturer || h.Version != PcxVersion || h.Encoding != PcxRunLength ||
      h.BitsPerPixel != 8) {
    return false;
  }
  if (h.Xmax < h.Xmin) return false;
  return uint32_t{h.Xmax} - h.Xmin + 1 <= h.BytesPerLine;
}

uint32_t ReadBufferSize(uint32_t file_size) {
  if (file_size >= WholeFileLimit) return ReadBufferMax;
  const uint32_t data = file_size - PcxHeaderBytes;
  return std::max<uint32_t>(data, PcxPaletteBlockBytes);
}

}  // namespace

void Image::LoadPcx(uint16_t x, uint16_t y, std::string_view file_name, Palette* palette,
                    uint8_t* caller_data) {
  PcxFile file;
  if (!file.Open(file_name)) {
    SetGraphError(GraphCode::FileError);
    return;
  }
  const std::optional<PcxHeader> header = file.ReadHeader();
  if (!header || !Loadable(*header)) {
    SetGraphError(GraphCode::BadFormat);
    return;
  }
  GetCallerData(*header, caller_data);

  const uint32_t file_size = file.Size();
  uint32_t buffer_size = ReadBufferSize(file_size);
  const int64_t room = int64_t{mem::ObjectMemory().MaxAvail()} - header->BytesPerLine;
  if (room < int64_t{PcxPaletteBlockBytes}) {
    SetGraphError(GraphCode::NoMemory);
    return;
  }
  buffer_size = static_cast<uint32_t>(std::min<int64_t>(buffer_size, room));

  std::vector<uint8_t> row(header->BytesPerLine);
  std::vector<uint8_t> buffer(buffer_size);

  uint32_t remaining = file_size - PcxHeaderBytes;
  const auto tail = file.ReadTail();
  if (IsPaletteBlock(tail)) {
    if (palette != nullptr) palette->SetRange8(0, 0, 255, tail->data() + 1);
    remaining -= PcxPaletteBlockBytes;
  }
  if (!file.Seek(PcxHeaderBytes)) {
    SetGraphError(GraphCode::BadFormat);
    return;
  }

  // The picture's pixel (Xmin + i, Ymin + j) goes to (x + i, y + Ymin + j);
  // what falls outside this image is left out.
  const uint32_t width = uint32_t{header->Xmax} - header->Xmin + 1;
  const uint16_t put_count =
      x < Width ? static_cast<uint16_t>(std::min<uint32_t>(width, Width - x)) : 0;
  PcxLineDecoder decoder(row);
  std::span<const uint8_t> pending;
  for (uint32_t line = header->Ymin; line <= header->Ymax; ++line) {
    decoder.StartLine();
    while (!decoder.LineFull()) {
      if (pending.empty()) {
        const uint32_t want = std::min(remaining, buffer_size);
        const uint32_t got = want == 0 ? 0 : file.Read(buffer.data(), want);
        if (got == 0) break;
        remaining -= got;
        pending = std::span<const uint8_t>(buffer.data(), got);
      }
      pending = pending.subspan(decoder.Feed(pending));
    }
    const bool complete = decoder.LineFull();
    if (!complete) std::memset(row.data() + decoder.Filled(), 0, row.size() - decoder.Filled());
    const uint32_t target_y = uint32_t{y} + line;
    if (put_count > 0 && target_y < Height) {
      PutRow(row.data(), x, static_cast<uint16_t>(target_y), put_count);
    }
    if (!complete) {
      // The image data ended inside the picture: the lines so far stay drawn.
      SetGraphError(GraphCode::BadFormat);
      return;
    }
  }
  SetGraphError(GraphCode::None);
}

}  // namespace gfx
