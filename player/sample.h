// A sample slot of a song and its header with the sound data.
//
// Sample data is 8-bit signed, held in blocks of at most 65,520 bytes:
// `Data` holds bytes 0..65,519, `DataHigh` the bytes from 65,520 on, and
// `DataTop` the bytes from 131,040 on. The third block exists because a MOD
// length field reaches 131,070 bytes, which two blocks cannot hold.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace mem {
class Heap;
}

namespace player {

constexpr uint32_t SampleBlockBytes = 65520;
constexpr int SampleBlockCount = 3;
constexpr int32_t MaxSampleBytes = SampleBlockBytes * SampleBlockCount;
constexpr uint16_t DefaultPitch = 8192;  // PitchBase / PitchRate of MOD-family samples

struct SampleHeader {
  int32_t Length = 0;          // bytes
  int32_t LoopStart = 0;       // bytes
  int32_t LoopLength = 0;      // bytes; the sample loops when this is 4 or more
  uint8_t Volume = 0;          // default volume 0..64
  uint16_t PitchBase = 0;      // numerator of the period correction
  uint16_t PitchRate = 0;      // denominator of the period correction
  int8_t* Data = nullptr;      // bytes 0 .. min(Length, 65,520) - 1
  int8_t* DataHigh = nullptr;  // bytes 65,520 .. 131,039; nil when not needed
  int8_t* DataTop = nullptr;   // bytes 131,040 ..; nil when not needed

  bool Loops() const { return LoopLength >= 4; }

  // Block `index` (0..2) and its size for the current Length.
  int8_t* Block(int index) const;
  static uint32_t BlockBytes(int32_t length, int index);

  // Byte at `position` (0 <= position < Length).
  int8_t At(uint32_t position) const;
  // Pointer to byte `position` and, in `run`, how many bytes follow it
  // contiguously in its block (also limited by Length). nil past the end.
  const int8_t* Span(uint32_t position, uint32_t& run) const;
};

// Halving of sample data on load (configuration byte 8 equal to 0).
void SetHalveSamples(bool on);
bool HalveSamples();

class Sample {
 public:
  Sample() = default;
  virtual ~Sample();  // disposes of the name and the data
  Sample(const Sample&) = delete;
  Sample& operator=(const Sample&) = delete;

  void SetName(std::string_view text);
  std::string NameText() const;  // "" when nil

  // Takes over the data blocks the header names (from DataMemory); nil
  // leaves the slot empty. Returns false when no header could be allocated
  // (the blocks are then freed and the slot is empty).
  bool SetHeader(const SampleHeader* header);
  void FreeData();
  void Halve();

  uint8_t* Name = nullptr;         // heap string, nil = none
  SampleHeader* Header = nullptr;  // nil = empty slot
};

// Allocates the data blocks for `length` bytes from `heap` (DataMemory when
// nil) into header.Data/DataHigh/DataTop. On failure frees what it took and
// returns false. `length` must be at most MaxSampleBytes.
bool AllocateSampleData(SampleHeader& header, int32_t length, mem::Heap* heap = nullptr);
// Frees the blocks for header.Length and sets the pointers to nil. They go
// back through DataMemory, which holds every heap a block may come from.
void FreeSampleData(SampleHeader& header);

}  // namespace player
