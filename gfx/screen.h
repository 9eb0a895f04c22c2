// Screen: the Image that drives a 256-colour VESA mode through a banked
// window into video memory.
//
// Pixel (x, y) lives at video address (y + PageLine) x BytesPerLine + x; its
// bank is the address >> BankShift and its window offset the address AND
// OffsetMask. A bank is selected only when its low byte differs from the one
// recorded for the window, and SelectBank runs with interrupts disabled so
// the record and the card never disagree (the mouse handler draws from
// interrupt time between SaveState and RestoreState).
#pragma once
#include <cstdint>

#include "gfx/image.h"
#include "platform/address_space.h"

namespace gfx {

class Screen : public Image {
 public:
  // Init: on failure GraphError holds 1, 2 or 255 and the object has no mode;
  // drawing on it then does nothing.
  explicit Screen(uint16_t mode_index);
  ~Screen() override;  // Done: BIOS set mode SavedMode (unless discarded)

  uint8_t GetPixel(uint16_t x, uint16_t y) override;
  void GetRow(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) override;
  void GetRowMasked(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count, uint8_t key) override;
  void* SaveState() override;  // 6 bytes: size 6, Bank[0], Bank[1]
  void RestoreState(void* block) override;
  void PutPixel(uint16_t x, uint16_t y, uint8_t colour) override;
  void Clear(uint8_t colour) override;
  void HLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) override;
  void VLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) override;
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
  void InvertPixel(uint16_t x, uint16_t y) override;  // XOR 3Fh through the write window

  virtual void ProbeModes();  // 38: fills ModeSet
  // 39: the destructor then leaves the video mode as it is.
  virtual void Discard();
  virtual void SetActivePage(uint8_t page);       // 40: drawing goes to page
  virtual void SetVisualPage(uint8_t page);       // 41: 4F07h display start
  virtual void ClearVideoMemory(uint8_t colour);  // 42: every bank

  uint8_t SavedMode = 0;                // BIOS mode current at Init
  uint32_t ModeSet = 0;                 // bit i: VESA mode list entry i is usable
  uint8_t PageCount = 0;                // whole display pages in video memory
  uint16_t Bank[2] = {0, 0};            // bank mapped into window A (0) and B (1)
  platform::FarPointer WindowFunction;  // window-control entry point
  uint16_t Granularity = 0;             // KB
  uint16_t WindowSize = 0;              // KB
  uint8_t BankShift = 0;                // log2(Granularity) + 10
  uint16_t OffsetMask = 0;              // 2^BankShift - 1, kept to 16 bits
  uint8_t WriteWindow = 0;              // 0 = A, 1 = B
  uint8_t ReadWindow = 0;
  uint16_t WriteSegment = 0;
  uint16_t ReadSegment = 0;
  bool TwoWindows = false;
  uint16_t VideoMemory = 0;  // KB
  uint16_t BytesPerLine = 0;
  uint16_t PageLine = 0;    // first scan line of the page drawn on
  uint8_t VesaVersion = 0;  // major x 10 + minor; 0 without VESA

 private:
  bool Init(uint16_t mode_index);
  bool ReadAdapter();
  bool ChooseWindows(uint8_t a, uint8_t b);
  void SelectBank(uint8_t window, uint16_t bank);
  // Selects bank for window unless its low byte is already recorded there.
  void MapBank(uint8_t window, uint16_t bank);
  uint32_t Address(uint16_t x, uint16_t y) const;
  // Maps the bank of address into window; the host byte at its offset.
  uint8_t* Map(uint8_t window, uint16_t segment, uint32_t address);
  // Calls chunk(host, done, n) for the pieces of a count-byte run from
  // address, switching to the next bank where the run leaves the window.
  template <typename Chunk>
  void ForEachChunk(uint8_t window, uint16_t segment, uint32_t address, uint16_t count,
                    Chunk chunk);
  template <typename RowSink>
  void CopyRowsDirect(uint16_t x, uint16_t y, uint16_t w, uint16_t h, RowSink sink);

  bool mode_read_ = false;  // SavedMode holds the mode found at Init
  // Init reached the window set-up. Before that there is no window to draw
  // through (segment 0 would be the interrupt table), so pixels, runs and
  // copies do nothing and reads give 0.
  bool ready_ = false;
  bool discarded_ = false;
};

}  // namespace gfx
