// Image::SavePcx (slot 10): writes a rectangle of any image as an 8-bit
// run-length PCX file, collecting the output in a 65000-byte buffer.
#include <vector>

#include "gfx/graph_error.h"
#include "gfx/image.h"
#include "gfx/palette.h"
#include "gfx/pcx_codec.h"
#include "gfx/pcx_file.h"
#include "mem/heap.h"

namespace gfx {

namespace {

constexpr uint32_t OutputBufferBytes = 65000;

// Output bytes go out to the file each time the buffer is full, and once
// more at the end; a short write is remembered and ends the save.
class PcxOutput {
 public:
  explicit PcxOutput(PcxFile& file) : file_(file) { buffer_.reserve(OutputBufferBytes); }

  void Append(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) {
      buffer_.push_back(b);
      if (buffer_.size() == OutputBufferBytes) Flush();
    }
  }
  void Flush() {
    if (!buffer_.empty() && !file_.Write(buffer_.data(), static_cast<uint32_t>(buffer_.size()))) {
      failed_ = true;
    }
    buffer_.clear();
  }
  bool Failed() const { return failed_; }

 private:
  PcxFile& file_;
  std::vector<uint8_t> buffer_;
  bool failed_ = false;
};

}  // namespace

void Image::SavePcx(std::string_view file_name, uint16_t x, uint16_t y, uint16_t w, uint16_t h,
                    Palette* palette, const uint8_t* caller_data, bool write_caller_data) {
  PcxFile file;
  if (!file.Create(file_name)) {
    SetGraphError(GraphCode::FileError);
    return;
  }
  if (mem::ObjectMemory().MaxAvail() < uint32_t{w} + OutputBufferBytes) {
    SetGraphError(GraphCode::NoMemory);
    return;
  }
  PcxHeader header = MakePcxHeader(w, h);
  if (write_caller_data) PutCallerData(header, caller_data);
  const PcxHeaderBytesArray header_bytes = SerializePcxHeader(header);
  if (!file.Write(header_bytes.data(), PcxHeaderBytes)) {
    SetGraphError(GraphCode::DiskFull);
    return;
  }

  std::vector<uint8_t> row(w);
  std::vector<uint8_t> encoded;
  PcxOutput output(file);
  for (uint32_t i = 0; i < h; ++i) {
    if (w > 0) GetRow(row.data(), x, static_cast<uint16_t>(y + i), w);
    encoded.clear();
    EncodePcxRow(row, encoded);
    output.Append(encoded);
    if (output.Failed()) {
      SetGraphError(GraphCode::DiskFull);
      return;
    }
  }
  if (palette != nullptr) {
    std::vector<uint8_t> block;
    block.reserve(PcxPaletteBlockBytes);
    block.push_back(PcxPaletteMarker);
    for (int i = 0; i < PaletteEntries; ++i) {
      uint8_t r, g, b;
      palette->GetColor8(static_cast<uint8_t>(i), r, g, b);
      block.insert(block.end(), {r, g, b});
    }
    output.Append(block);
  }
  output.Flush();
  SetGraphError(output.Failed() ? GraphCode::DiskFull : GraphCode::None);
}

}  // namespace gfx
