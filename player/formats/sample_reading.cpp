/*
 * Fits a declared loop to its sample, fills the data blocks from the stream in block order and
 * converts them in place. Reading and sign conversion both split the data by header.Length, so set
 * it first and keep it unchanged between the two.
 */
#include "player/formats/sample_reading.h"

#include <algorithm>

#include "player/file_stream.h"

namespace player {

void ShortenLoop(SampleHeader& header) {
  if (header.LoopLength > header.Length) header.LoopLength = header.Length;
  // With Length 100, a loop of 50 from 80 becomes 20; from 120 it becomes -20, which the next test
  // clears.
  if (header.LoopStart + header.LoopLength > header.Length) {
    header.LoopLength = header.Length - header.LoopStart;
  }
  if (header.LoopLength <= 0) {
    // Nothing of the loop lies inside the sample.
    header.LoopStart = 0;
    header.LoopLength = 0;
  }
}

int32_t StorableLength(uint32_t declared) {
  return static_cast<int32_t>(std::min<uint32_t>(declared, MaxSampleBytes));
}

bool ReadSampleBlocks(FileStream& stream, SampleHeader& header, mem::Heap* heap) {
  if (!AllocateSampleData(header, header.Length, heap)) return false;
  for (int k = 0; k < SampleBlockCount; ++k) {
    const uint32_t bytes = SampleHeader::BlockBytes(header.Length, k);
    if (bytes != 0) stream.Read(header.Block(k), bytes);
  }
  return true;
}

void SignSampleData(SampleHeader& header) {
  for (int k = 0; k < SampleBlockCount; ++k) {
    int8_t* block = header.Block(k);
    if (block == nullptr) continue;
    const uint32_t bytes = SampleHeader::BlockBytes(header.Length, k);
    // Flipping the top bit maps 0 to -128, 128 to 0 and 255 to 127.
    for (uint32_t i = 0; i < bytes; ++i) block[i] = static_cast<int8_t>(block[i] ^ 0x80);
  }
}

void HalveIfSet(Sample& sample) {
  if (HalveSamples()) sample.Halve();
}

}  // namespace player
