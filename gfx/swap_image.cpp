#include "gfx/swap_image.h"

#include <algorithm>
#include <vector>

#include "gfx/swap_file.h"
#include "mem/heap.h"
#include "platform/dos/files.h"
#include "platform/program.h"

namespace gfx {

// The open swap file. The exit handler sees it too, so a program that ends
// on a fatal path with the image still alive leaves no file on the disk.
struct SwapImage::SwapState {
  std::unique_ptr<platform::File> file;
  std::string name;

  // Closes without the I/O check and deletes: the exit path must not fail.
  void Discard() {
    if (!file) return;
    file.reset();
    platform::DosDelete(name);
  }
};

namespace {

const std::string kNoName;

// Swap files still open, for the one exit handler that removes them when the
// program ends with images alive. The handler is registered again after it
// has run, for a program run that follows in the same process (tests).
std::vector<std::weak_ptr<SwapImage::SwapState>>& LiveSwapFiles() {
  static std::vector<std::weak_ptr<SwapImage::SwapState>> live;
  return live;
}
bool exit_handler_registered = false;

void DiscardAtExit(const std::shared_ptr<SwapImage::SwapState>& state) {
  auto& live = LiveSwapFiles();
  std::erase_if(live, [](const auto& entry) { return entry.expired(); });
  live.push_back(state);
  if (exit_handler_registered) return;
  exit_handler_registered = true;
  platform::AddExitHandler([] {
    exit_handler_registered = false;
    for (const auto& entry : LiveSwapFiles()) {
      if (auto open = entry.lock()) open->Discard();
    }
    LiveSwapFiles().clear();
  });
}

// Zero blocks of at most 65520 bytes, or of the largest free heap block
// when that is smaller; a heap with nothing left still gets a small block.
constexpr uint32_t FillBlockMax = mem::MaxBlockBytes;
constexpr uint32_t FillBlockMin = 512;

void FillWithZeros(platform::File& file, uint32_t total) {
  uint32_t block_size = std::min(total, FillBlockMax);
  block_size = std::min(block_size, mem::ObjectMemory().MaxAvail());
  block_size = std::max(block_size, std::min(total, FillBlockMin));
  if (block_size == 0) return;
  void* block = nullptr;
  mem::ObjectMemory().GetMem(block, static_cast<uint16_t>(block_size));
  std::vector<uint8_t> host_block;
  uint8_t* zeros = static_cast<uint8_t*>(block);
  if (zeros == nullptr) {
    host_block.assign(block_size, 0);
    zeros = host_block.data();
  }
  std::fill_n(zeros, block_size, uint8_t{0});
  for (uint32_t left = total; left > 0;) {
    const uint32_t part = std::min(left, block_size);
    file.BlockWrite(zeros, part);
    left -= part;
  }
  if (block != nullptr) mem::ObjectMemory().FreeMem(block, static_cast<uint16_t>(block_size));
}

}  // namespace

SwapImage::SwapImage(std::string_view pcx_file, Palette* palette, uint8_t* caller_data) {
  InitFromPcx(pcx_file, palette, caller_data);
}

SwapImage::~SwapImage() { Release(); }

const std::string& SwapImage::SwapFileName() const { return state_ ? state_->name : kNoName; }

// An image whose swap file could not be made has none to use: that is a
// file that is not open, as for any other file variable.
platform::File& SwapImage::SwapFile() const {
  if (!state_ || !state_->file) platform::IoCheckFailed(platform::IoFileNotOpen);
  return *state_->file;
}

void SwapImage::Allocate(uint16_t w, uint16_t h, uint8_t& error) {
  error = 0;
  const uint32_t n = uint32_t{w} * h;
  if (platform::DosDiskFree() < n) {
    error = 4;
    return;
  }
  const std::string directory = platform::DosGetEnv("TMP");
  auto file = std::make_unique<platform::File>();
  const bool created = CreateSwapFile(directory, *file);
  Width = w;
  Height = h;
  if (!created) {
    // NewImage and InitFromPcx pass GraphError itself as the error variable.
    error = 5;
    return;
  }
  auto state = std::make_shared<SwapState>();
  state->name = file->Name();
  state->file = std::move(file);
  state_ = state;
  DiscardAtExit(state);
  FillWithZeros(*state->file, n);
}

void SwapImage::Release() {
  if (!state_ || !state_->file) return;
  state_->file->Close();
  state_->file.reset();
  const uint16_t result = platform::DosDelete(state_->name);
  state_.reset();
  if (result != platform::DosOk) platform::IoCheckFailed(result);
}

void SwapImage::SeekPixel(uint16_t x, uint16_t y) { SwapFile().Seek(uint32_t{y} * Width + x); }

uint8_t SwapImage::GetPixel(uint16_t x, uint16_t y) {
  if (x >= Width || y >= Height) return 0;
  uint8_t value = 0;
  SeekPixel(x, y);
  SwapFile().Read(&value);
  return value;
}

void SwapImage::PutPixel(uint16_t x, uint16_t y, uint8_t colour) {
  if (x >= Width || y >= Height) return;
  SeekPixel(x, y);
  SwapFile().Write(&colour);
}

void SwapImage::GetRow(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) {
  if (count == 0 || x >= Width || y >= Height || uint32_t{x} + count > Width) return;
  SeekPixel(x, y);
  if (SwapFile().BlockRead(buffer, count) != count)
    platform::IoCheckFailed(platform::IoDiskReadError);
}

void SwapImage::PutRow(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) {
  if (count == 0 || x >= Width || y >= Height || uint32_t{x} + count > Width) return;
  SeekPixel(x, y);
  SwapFile().BlockWrite(buffer, count);
}

void SwapImage::HLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) {
  if (x >= Width || y >= Height) return;
  len = static_cast<uint16_t>(std::min<uint32_t>(len, Width - x));
  if (len == 0) return;
  const std::vector<uint8_t> run(len, colour);
  SeekPixel(x, y);
  SwapFile().BlockWrite(run.data(), len);
}

}  // namespace gfx
