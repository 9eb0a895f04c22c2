// The drawing-surface interface shared by the screen and the off-screen
// images: a width, a height and 38 virtual operations in a fixed slot order.
//
// The virtual functions are declared in slot order (slot 13, `Done`, is the
// destructor), so this class and the toolkit's operation table read alike.
// Derived classes add their own operations from slot 38 on. Higher
// operations reach the elementary ones (pixels, runs, rows) only through the
// table, so an override of PutPixel, HLine or PutRow changes every line, box,
// ellipse and fill drawn on that class.
//
// Nothing clips: coordinates are non-negative 16-bit values inside the image
// and lengths are at least 1 unless stated; a length or count of 0 draws
// nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

namespace gfx {

class Palette;    // gfx/palette.h
struct SpanList;  // gfx/span_list.h

// One vertex of a Polygon point list: (x, y), 16 bits each.
struct Point {
  uint16_t x = 0;
  uint16_t y = 0;
};

// CopyFromUntil asks this before each row (0-based); true ends the copy.
using RowStop = std::function<bool(uint16_t row)>;

class Image {
 public:
  Image() = default;
  Image(uint16_t width, uint16_t height) : Width(width), Height(height) {}
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  uint16_t Width = 0;   // pixels per row
  uint16_t Height = 0;  // rows

  // Slot 0: target.CopyFrom(x, y, *this, 0, 0, Width, Height).
  virtual void Draw(Image& target, uint16_t x, uint16_t y);
  virtual uint16_t MaxX() const;     // 1: Width - 1
  virtual uint16_t MaxY() const;     // 2: Height - 1
  virtual uint16_t CenterX() const;  // 3: Width >> 1
  virtual uint16_t CenterY() const;  // 4: Height >> 1
  // 5, 6: v scaled from a 40000 x 30000 virtual plane, in 32-bit unsigned.
  virtual uint16_t ScaleX(uint16_t v) const;
  virtual uint16_t ScaleY(uint16_t v) const;
  virtual uint8_t GetPixel(uint16_t x, uint16_t y) = 0;  // 7
  // 8: count pixels of row y from column x into buffer.
  virtual void GetRow(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) = 0;
  // 9: as GetRow, but a pixel equal to key leaves its buffer byte as it was.
  virtual void GetRowMasked(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count, uint8_t key);
  // 10: writes the w x h rectangle at (x, y) as a PCX file (gfx/pcx_*.cpp).
  virtual void SavePcx(std::string_view file_name, uint16_t x, uint16_t y, uint16_t w, uint16_t h,
                       Palette* palette, const uint8_t* caller_data, bool write_caller_data);
  // 11: a main-heap block that begins with its own size (16 bits, little
  // endian); the base block is just that size, 2. The receiver frees it with
  // FreeStateBlock after RestoreState.
  virtual void* SaveState();
  virtual void RestoreState(void* block);                             // 12: the base does nothing
  virtual ~Image();                                                   // 13: Done
  virtual void PutPixel(uint16_t x, uint16_t y, uint8_t colour) = 0;  // 14
  virtual void Clear(uint8_t colour);                                 // 15: HLine over every row
  // 16: pixels x .. x+len-1 of row y.
  virtual void HLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) = 0;
  virtual void VLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour);  // 17
  virtual void Line(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour);
  virtual void Rectangle(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour);
  virtual void Bar(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour);
  // 21: lines between consecutive points, and back to the first when closed.
  virtual void Polygon(uint16_t count, const Point* points, bool closed, uint8_t colour);
  virtual void Ellipse(uint16_t cx, uint16_t cy, uint16_t rx, uint16_t ry, uint8_t colour);
  virtual void FilledEllipse(uint16_t cx, uint16_t cy, uint16_t rx, uint16_t ry, uint8_t colour);
  virtual void FloodFill(uint16_t x, uint16_t y, uint8_t colour);  // 24
  // 25: count bytes of buffer into row y from column x.
  virtual void PutRow(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) = 0;
  // 26: as PutRow, but bytes equal to key leave the pixel as it was.
  virtual void PutRowMasked(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count,
                            uint8_t key);
  // 27..31: the w x h rectangle at (sx, sy) of source to (x, y) of this.
  virtual void CopyFrom(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy, uint16_t w,
                        uint16_t h);
  virtual void CopyFromUntil(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy,
                             uint16_t w, uint16_t h, const RowStop& stop);
  virtual void CopyFromMasked(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy,
                              uint16_t w, uint16_t h, uint8_t key);
  virtual void CopyFromSpans(uint16_t x, uint16_t y, Image& source, const SpanList& spans);
  virtual void Dissolve(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy, uint16_t w,
                        uint16_t h);
  // 32: decodes a PCX file with its top-left at (x, y) (gfx/pcx_*.cpp).
  virtual void LoadPcx(uint16_t x, uint16_t y, std::string_view file_name, Palette* palette,
                       uint8_t* caller_data);
  virtual void InvertPixel(uint16_t x, uint16_t y);  // 33: the base does nothing
  virtual void InvertHLine(uint16_t x, uint16_t y, uint16_t len);
  virtual void InvertVLine(uint16_t x, uint16_t y, uint16_t len);
  virtual void InvertRectangle(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
  virtual void InvertBar(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);  // 37
};

// Frees a SaveState block from the main heap with the size it records, and
// sets block to nullptr. A nullptr block is left alone.
void FreeStateBlock(void*& block);

}  // namespace gfx
