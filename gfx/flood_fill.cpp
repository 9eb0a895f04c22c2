// FloodFill: a scan-line fill of the 4-connected region of the seed's colour,
// with an explicit stack of runs in one main-heap block.
//
// Each stack entry is a run (left, right, y) still to be drawn, the run of
// its parent row (parent left, parent right) and the direction it was found
// in. After drawing a run, the row ahead is scanned whole and the row back
// (the parent's) only outside the parent's run, which is already filled.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gfx/graph_error.h"
#include "gfx/image.h"
#include "gfx/image_defaults.h"

namespace gfx {
namespace {

constexpr uint16_t kStackBytes = 65527;
constexpr uint16_t kEntryBytes = 11;  // five 16-bit fields and a signed byte
constexpr uint16_t kStackEntries = kStackBytes / kEntryBytes;  // 5957

struct Run {
  uint16_t left;
  uint16_t right;
  uint16_t y;
  uint16_t parent_left;
  uint16_t parent_right;
  int8_t direction;  // +1 downwards, -1 upwards
};

class RunStack {
 public:
  explicit RunStack(uint8_t* block) : block_(block) {}

  bool Empty() const { return depth_ == 0; }

  // A full stack drops the run, reports a lack of memory and leaves the
  // region partly filled: the block is never overrun.
  void Push(const Run& run) {
    if (depth_ == kStackEntries) {
      SetGraphError(GraphCode::NoMemory);
      return;
    }
    uint8_t* p = block_ + size_t{depth_} * kEntryBytes;
    const uint16_t words[5] = {run.left, run.right, run.y, run.parent_left, run.parent_right};
    std::memcpy(p, words, sizeof words);
    std::memcpy(p + sizeof words, &run.direction, 1);
    ++depth_;
  }

  Run Pop() {
    --depth_;
    const uint8_t* p = block_ + size_t{depth_} * kEntryBytes;
    uint16_t words[5];
    std::memcpy(words, p, sizeof words);
    Run run{words[0], words[1], words[2], words[3], words[4], 0};
    std::memcpy(&run.direction, p + sizeof words, 1);
    return run;
  }

 private:
  uint8_t* block_;
  uint32_t depth_ = 0;
};

class Filler {
 public:
  Filler(Image& image, uint8_t old, uint8_t colour, RunStack& stack)
      : image_(image), old_(old), colour_(colour), stack_(stack) {}

  // Smallest x' <= x with pixels x' .. x-1 all old.
  uint16_t ScanLeft(uint16_t x, uint16_t y) {
    while (x > 0 && image_.GetPixel(static_cast<uint16_t>(x - 1), y) == old_) --x;
    return x;
  }

  // Largest x' >= x with pixels x+1 .. x' all old.
  uint16_t ScanRight(uint16_t x, uint16_t y) {
    while (x + 1 < image_.Width && image_.GetPixel(static_cast<uint16_t>(x + 1), y) == old_) ++x;
    return x;
  }

  void Fill(uint16_t x, uint16_t y) {
    uint16_t left = ScanLeft(x, y);
    uint16_t right = ScanRight(x, y);
    stack_.Push({left, right, y, left, right, +1});
    stack_.Push({left, right, y, left, right, -1});
    while (!stack_.Empty()) {
      Run run = stack_.Pop();
      image_.HLine(run.left, run.y, static_cast<uint16_t>(run.right - run.left + 1), colour_);
      ScanAhead(run);
      ScanBack(run);
    }
  }

 private:
  bool InRows(int32_t y) const { return y >= 0 && y < image_.Height; }

  void ScanAhead(const Run& run) {
    int32_t row = int32_t{run.y} + run.direction;
    if (!InRows(row)) return;
    uint16_t y = static_cast<uint16_t>(row);
    for (uint32_t i = run.left; i <= run.right;) {
      uint16_t x = static_cast<uint16_t>(i);
      if (image_.GetPixel(x, y) != old_) {
        ++i;
        continue;
      }
      uint16_t right = ScanRight(x, y);
      stack_.Push({ScanLeft(x, y), right, y, run.left, run.right, run.direction});
      i = uint32_t{right} + 2;
    }
  }

  // A run found on the row back may reach left of this run's left end (a
  // pocket that opens towards the parent's row), so it is widened to the
  // left like the runs ahead; pushing it from i would leave that part unfilled.
  void ScanBack(const Run& run) {
    int32_t row = int32_t{run.y} - run.direction;
    if (!InRows(row)) return;
    uint16_t y = static_cast<uint16_t>(row);
    for (uint32_t i = run.left; i <= run.right;) {
      if (i >= run.parent_left && i <= run.parent_right) {
        i = uint32_t{run.parent_right} + 2;
        continue;
      }
      uint16_t x = static_cast<uint16_t>(i);
      if (image_.GetPixel(x, y) != old_) {
        ++i;
        continue;
      }
      uint16_t right = ScanRight(x, y);
      stack_.Push(
          {ScanLeft(x, y), right, y, run.left, run.right, static_cast<int8_t>(-run.direction)});
      i = uint32_t{right} + 2;
    }
  }

  Image& image_;
  uint8_t old_;
  uint8_t colour_;
  RunStack& stack_;
};

}  // namespace

void Image::FloodFill(uint16_t x, uint16_t y, uint8_t colour) {
  uint8_t old = GetPixel(x, y);
  if (old == colour) return;
  PutPixel(x, y, colour);
  if (GetPixel(x, y) == old) return;  // the surface does not take the colour
  if (LargestFreeBlock() < kStackBytes) {
    SetGraphError(GraphCode::NoMemory);
    return;
  }
  SetGraphError(GraphCode::None);
  HeapBlock block(kStackBytes);
  if (!block.Valid()) {
    SetGraphError(GraphCode::NoMemory);
    return;
  }
  RunStack stack(block.Data());
  Filler(*this, old, colour, stack).Fill(x, y);
}

}  // namespace gfx
