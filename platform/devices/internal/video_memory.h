// Internal to platform/: the card's video memory and its banked windows.
//
// The program reaches video memory through one or two windows in the real-mode
// space. Each window shows `size` bytes of video memory starting at its bank
// (in granularity units). A host pointer cannot tell a read from a write, so
// the two windows of a two-window layout do not overlap: 32 KB at A000h and
// 32 KB at B000h, which keeps window B clear of the text screen at B800h. A
// single window is 64 KB at A000h.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace platform {

enum class Window : uint8_t { A = 0, B = 1 };

struct WindowLayout {
  std::array<uint8_t, 2> attributes{};  // VESA bits: 0 present, 1 readable, 2 writable
  std::array<uint16_t, 2> segments{};   // 0 for an absent window
  uint32_t granularity_bytes = 64 * 1024;
  uint32_t size_bytes = 64 * 1024;
  bool banked = true;  // false: mode 13h, window A shows memory 0.. directly
};

// Window attributes and segments as reported for the machine's settings:
// present windows get A000h and then B000h; with two windows the size and
// granularity are cut to 32 KB so that neither reaches past B7FFh:FFFFh.
WindowLayout WindowLayoutFromSettings(uint8_t a_attributes, uint8_t b_attributes,
                                      uint16_t granularity_kb, uint16_t size_kb);

class VideoMemory {
 public:
  explicit VideoMemory(uint32_t bytes);

  uint32_t Size() const { return size_; }
  uint8_t* Data() { return bytes_.get(); }
  const uint8_t* Data() const { return bytes_.get(); }
  void Fill(uint8_t value);

  void SetLayout(const WindowLayout& layout);
  const WindowLayout& Layout() const { return layout_; }
  // Windows off: text modes, where A000h..B7FFh show nothing.
  void SetWindowsEnabled(bool enabled) { windows_enabled_ = enabled; }

  bool WindowPresent(Window w) const { return layout_.attributes[Index(w)] != 0; }
  void SelectBank(Window w, uint16_t bank) { banks_[Index(w)] = bank; }
  uint16_t Bank(Window w) const { return banks_[Index(w)]; }

  // Host pointer for seg:off in A0000h..B7FFFh, found by its linear address.
  // The byte and the rest of its window are always backed: banks past the
  // end of video memory, and addresses no window covers, land in a sink that
  // is never shown.
  uint8_t* Map(uint16_t segment, uint16_t offset);

 private:
  static std::size_t Index(Window w) { return static_cast<std::size_t>(w); }
  uint8_t* Sink(uint32_t offset);

  uint32_t size_;
  // Video memory, then 64 KB of slack so a window on the last bank can be
  // walked to its end without leaving the allocation, then the 128 KB sink.
  // From calloc: fresh zero pages, touched only where a program draws.
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], Free> bytes_;
  WindowLayout layout_;
  std::array<uint16_t, 2> banks_{};
  bool windows_enabled_ = false;
};

}  // namespace platform
