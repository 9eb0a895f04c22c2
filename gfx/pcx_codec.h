// PCX run-length coding over byte spans, with no files and no images: a
// byte with both top bits set (C0h..FFh) is a count (low six bits) for the
// byte after it; any other byte stands for itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gfx {

// Decodes one scan line at a time into a caller's line buffer. Input may
// arrive in pieces of any size (a count byte and its value may be split
// between two pieces). A run that goes past the end of the line is cut
// there: the rest of that run is dropped, and the next line starts with the
// next input byte.
class PcxLineDecoder {
 public:
  explicit PcxLineDecoder(std::span<uint8_t> line) : line_(line) {}

  void StartLine() { filled_ = 0; }
  // Decodes from input until the line is full or the input is used up;
  // returns how many input bytes were consumed.
  std::size_t Feed(std::span<const uint8_t> input);
  bool LineFull() const { return filled_ == line_.size(); }
  std::size_t Filled() const { return filled_; }

 private:
  std::span<uint8_t> line_;
  std::size_t filled_ = 0;
  int pending_count_ = -1;  // a count byte waiting for its value
};

// Appends the encoding of one row, as the toolkit writes it: runs of at
// most 63, a single byte C0h or above as C1h and the byte, and a row never
// ends inside a run. A 1-pixel row is its one byte (as C1h, byte when it is
// C0h or above); an empty row encodes to nothing.
void EncodePcxRow(std::span<const uint8_t> row, std::vector<uint8_t>& out);

// A whole 8-bit PCX file of a width x height picture given row by row in
// `pixels` (at least width x height bytes, else std::invalid_argument).
// `palette_rgb8` is empty (no palette block) or 768 bytes of 8-bit
// red, green, blue. `caller_data`, when given, goes into the header.
std::vector<uint8_t> EncodePcx(uint16_t width, uint16_t height, std::span<const uint8_t> pixels,
                               std::span<const uint8_t> palette_rgb8,
                               const uint8_t* caller_data = nullptr);

}  // namespace gfx
