// PointerScreen: an Image in front of the Screen that draws the toolkit's own
// mouse pointer, saving what lies under it, and takes the pointer away around
// every drawing operation that touches it.
//
// The pointer is drawn exactly when ShowCount is 1. Each wrapped operation
// (pixels, rows, lines, bars, filled ellipses, copies, LoadPcx) tests its
// rectangle against the pointer's: when they meet, the pointer is removed,
// the operation goes to the target, and the pointer is drawn back with what
// lies under it saved anew. Rectangle, Polygon, Ellipse, FloodFill, SavePcx,
// Draw and the invert operations are the base ones and reach the wrapped
// operations through the table; InvertPixel does nothing here, so an invert
// through a PointerScreen draws nothing.
#pragma once
#include <cstdint>
#include <memory>

#include "gfx/image.h"
#include "gfx/offscreen_image.h"

namespace gfx {

struct SpanList;

class PointerScreen : public Image {
 public:
  // Init: binds to target, keeps the picture and its spans, and creates
  // SaveUnder at the picture's size through NewImage (its failure code is
  // left in GraphError). Starts hidden with ShowCount 0.
  PointerScreen(Image& target, Image& pointer_image, const SpanList& spans);
  ~PointerScreen() override;  // Done: destroys SaveUnder

  // Slot 38: Width and Height become the target's.
  virtual void Bind(Image& target);

  void ShowMouse();  // shows the pointer unless the application already did
  void HideMouse();  // removes it unless it is already hidden
  // Moves the picture's top-left corner to (x, y): removed there, drawn here
  // (only changes the position while the pointer is removed).
  void MovePointer(int16_t x, int16_t y);
  void ShowPointer();  // ShowCount + 1, capped at 1; draws it on reaching 1
  void HidePointer();  // ShowCount - 1; restores what was under it from 1

  uint8_t GetPixel(uint16_t x, uint16_t y) override;
  void GetRow(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) override;
  void GetRowMasked(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count, uint8_t key) override;
  void PutPixel(uint16_t x, uint16_t y, uint8_t colour) override;
  void Clear(uint8_t colour) override;  // always removes and redraws the pointer
  void HLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) override;
  void VLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) override;
  void Line(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour) override;
  void Bar(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour) override;
  void FilledEllipse(uint16_t cx, uint16_t cy, uint16_t rx, uint16_t ry, uint8_t colour) override;
  void PutRow(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) override;
  void PutRowMasked(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count,
                    uint8_t key) override;
  void CopyFrom(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy, uint16_t w,
                uint16_t h) override;
  void CopyFromUntil(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy, uint16_t w,
                     uint16_t h, const RowStop& stop) override;
  void CopyFromMasked(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy, uint16_t w,
                      uint16_t h, uint8_t key) override;
  void CopyFromSpans(uint16_t x, uint16_t y, Image& source, const SpanList& spans) override;
  void Dissolve(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy, uint16_t w,
                uint16_t h) override;
  void LoadPcx(uint16_t x, uint16_t y, std::string_view file_name, Palette* palette,
               uint8_t* caller_data) override;

  Image* Target = nullptr;                    // the surface drawn on
  Image* PointerImage = nullptr;              // the pointer picture
  const SpanList* PointerSpans = nullptr;     // its non-transparent runs
  std::unique_ptr<OffscreenImage> SaveUnder;  // what the pointer covers
  int16_t PointerX = 0;                       // top-left corner of the drawn picture
  int16_t PointerY = 0;
  bool Visible = false;      // the application wants the pointer shown
  bool HiddenForOp = false;  // the operation in progress removed it
  int16_t ShowCount = 0;     // 1 while drawn
  // The rectangle of the operation in progress, ordered as unsigned values.
  uint16_t OpLeft = 0;
  uint16_t OpTop = 0;
  uint16_t OpRight = 0;
  uint16_t OpBottom = 0;

 private:
  // Stores the rectangle and removes the pointer when the two meet.
  void BeginOp(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
  void EndOp();  // draws the pointer back when BeginOp removed it
};

}  // namespace gfx
