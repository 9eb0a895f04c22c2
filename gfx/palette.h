// Palettes: 256 entries of 6-bit red, green and blue, as the VGA DAC takes
// them. `Palette` keeps its table only and does every range operation entry
// by entry through SetColor; MemoryPalette and DacPalette (own headers)
// replace some slots with block copies or DAC writes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gfx {

constexpr int PaletteEntries = 256;
constexpr int PaletteTableBytes = PaletteEntries * 3;  // 768: r, g, b per entry

class Palette {
 public:
  // Init: takes the 768-byte table from the main heap. On success GraphError
  // is 0; without the memory it is 3 and Table stays nil (the palette then
  // reads as black and ignores writes). The contents start undefined.
  Palette();
  Palette(const Palette&) = delete;
  Palette& operator=(const Palette&) = delete;

  // Slots 0..22 in table order. Ranges include both ends; a range whose end
  // lies before its start is empty. Source and target tables hold at least
  // entries 0..end.
  virtual void GetColor(uint8_t index, uint8_t& r, uint8_t& g, uint8_t& b);
  virtual void GetColor8(uint8_t index, uint8_t& r, uint8_t& g, uint8_t& b);
  virtual uint8_t* EntryAddress(uint8_t index);
  virtual void CopyTo(Palette& target, uint8_t first, uint8_t start, uint8_t end);
  virtual void FadeTo(Palette& target, uint8_t first, uint8_t start, uint8_t end, uint16_t steps);
  virtual uint8_t NearestColor(uint8_t r, uint8_t g, uint8_t b);
  virtual uint8_t NearestColor8(uint8_t r, uint8_t g, uint8_t b);
  virtual uint8_t FarthestColor(uint8_t r, uint8_t g, uint8_t b);
  virtual uint8_t FarthestColor8(uint8_t r, uint8_t g, uint8_t b);
  virtual ~Palette();  // slot 9, Done: gives the table back
  virtual void SetColor(uint8_t index, uint8_t r, uint8_t g, uint8_t b);
  virtual void SetColor8(uint8_t index, uint8_t r, uint8_t g, uint8_t b);
  virtual void ClearRange(uint8_t start, uint8_t end);
  virtual void SetMean(uint8_t index, uint8_t i1, uint8_t i2);
  virtual void Gradient(uint8_t i1, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t i2, uint8_t r2,
                        uint8_t g2, uint8_t b2);
  virtual void Gradient8(uint8_t i1, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t i2, uint8_t r2,
                         uint8_t g2, uint8_t b2);
  virtual void SetRange(uint8_t first, uint8_t start, uint8_t end, const uint8_t* source);
  virtual void SetRange8(uint8_t first, uint8_t start, uint8_t end, const uint8_t* source);
  virtual void FadeRange(uint8_t first, uint8_t start, uint8_t end, const uint8_t* target,
                         uint16_t steps);
  virtual void FadeRange8(uint8_t first, uint8_t start, uint8_t end, const uint8_t* target,
                          uint16_t steps);
  virtual void FadeToBlack(uint8_t start, uint8_t end, uint16_t steps);
  virtual void LoadPcxPalette(std::string_view file_name, uint8_t first, uint8_t start,
                              uint8_t end);
  virtual void LoadTextPalette(std::string_view file_name, uint8_t first, uint8_t start,
                               uint8_t end);

  uint8_t* Table = nullptr;  // 768-byte heap block, entry i at bytes 3i..3i+2
};

// Byte offset of entry i in a table of 3 bytes an entry.
constexpr std::size_t EntryOffset(int i) { return static_cast<std::size_t>(i) * 3; }

// Entries a block operation may move from entry `first` for the range
// start..end without leaving the table: 0 for an empty range.
int BlockEntries(uint8_t first, uint8_t start, uint8_t end);

}  // namespace gfx
