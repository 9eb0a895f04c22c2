/*
 * Converts between pixel rows and PCX run-length codes. A decoding caller runs StartLine, then
 * Feed until LineFull, and keeps the bytes Feed did not consume for the next line, as LoadPcx
 * does. For encoding, EncodePcx puts the header into one vector, lets EncodePcxRow append each
 * row, and adds the palette block last.
 */
#include "gfx/pcx_codec.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "gfx/pcx_header.h"

namespace gfx {

namespace {

constexpr uint8_t CountFlag = 0xC0;
constexpr int MaxRun = 63;

void PutRun(std::vector<uint8_t>& out, int count, uint8_t value) {
  out.push_back(static_cast<uint8_t>(count | CountFlag));
  out.push_back(value);
}

}  // namespace

std::size_t PcxLineDecoder::Feed(std::span<const uint8_t> input) {
  std::size_t used = 0;
  while (!LineFull() && used < input.size()) {
    const uint8_t b = input[used++];
    int count = 1;
    uint8_t value = b;
    // Zero is a real count: C0h still takes the following byte as its value and writes nothing.
    // That is why -1 marks that no count is waiting.
    if (pending_count_ >= 0) {
      count = pending_count_;
      pending_count_ = -1;
    } else if ((b & CountFlag) == CountFlag) {
      pending_count_ = b & 0x3F;
      continue;
    }
    const std::size_t take = std::min<std::size_t>(count, line_.size() - filled_);
    std::memset(line_.data() + filled_, value, take);
    filled_ += take;
  }
  return used;
}

// The toolkit's encoder: prev holds the byte whose run is being counted, and
// each pass of the inner loop reads ahead until the run ends.
void EncodePcxRow(std::span<const uint8_t> row, std::vector<uint8_t>& out) {
  const std::size_t w = row.size();
  if (w == 0) return;
  if (w == 1) {
    if (row[0] >= CountFlag) out.push_back(CountFlag | 1);
    out.push_back(row[0]);
    return;
  }
  uint8_t prev = row[0];
  std::size_t k = 1;
  while (k < w) {
    int count = 0;
    uint8_t cur;
    do {
      cur = row[k];
      ++count;
      // Count is now the number of prev bytes before cur. A byte of C0h or above stops the loop at
      // once, so equal ones are written singly, except for a pair that ends the row.
      ++k;
    } while (cur == prev && cur < CountFlag && count < MaxRun && k < w);
    if (k >= w) {
      // The last byte joins the run if there is room: A A A becomes C3 A, while A A B becomes C2
      // A, C1 B. With 64 equal bytes count is already 63, so the last one gets its own pair.
      if (cur == prev && count < MaxRun) {
        PutRun(out, count + 1, prev);
      } else {
        PutRun(out, count, prev);
        PutRun(out, 1, cur);
      }
    } else {
      if (count > 1 || prev >= CountFlag) {
        PutRun(out, count, prev);
      } else {
        out.push_back(prev);
      }
      prev = cur;
    }
  }
}

std::vector<uint8_t> EncodePcx(uint16_t width, uint16_t height, std::span<const uint8_t> pixels,
                               std::span<const uint8_t> palette_rgb8, const uint8_t* caller_data) {
  PcxHeader header = MakePcxHeader(width, height);
  PutCallerData(header, caller_data);
  const PcxHeaderBytesArray header_bytes = SerializePcxHeader(header);
  std::vector<uint8_t> out(header_bytes.begin(), header_bytes.end());
  if (pixels.size() < std::size_t{width} * height) {
    throw std::invalid_argument("EncodePcx: fewer pixels than width x height");
  }
  for (std::size_t y = 0; y < height; ++y) EncodePcxRow(pixels.subspan(y * width, width), out);
  // A palette shorter than 768 bytes is left out like an empty one; bytes beyond 768 are ignored.
  if (palette_rgb8.size() >= PcxPaletteBlockBytes - 1) {
    out.push_back(PcxPaletteMarker);
    out.insert(out.end(), palette_rgb8.begin(), palette_rgb8.begin() + (PcxPaletteBlockBytes - 1));
  }
  return out;
}

}  // namespace gfx
