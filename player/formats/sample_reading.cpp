/*
 * Turns the sample data at the stream's current position into signed 8-bit blocks owned by a
 * SampleHeader, so callers seek or read up to the data first. ReadSample allocates, fills the
 * blocks in order and undoes everything on failure; SignSampleData then rewrites the same blocks
 * in place. Loop and length clamping work on the numbers alone and need no data.
 */
#include "player/formats/sample_reading.h"

#include <algorithm>
#include <string>

#include "player/file_stream.h"
#include "player/loader.h"
#include "player/song.h"

namespace player {

void ShortenLoop(SampleHeader& header) {
  if (header.LoopLength > header.Length) header.LoopLength = header.Length;
  // With Length 100, start 80 and loop 50 this leaves 20; with start 120 and loop 10 it gives -20,
  // which the next test clears.
  if (header.LoopStart + header.LoopLength > header.Length) {
    header.LoopLength = header.Length - header.LoopStart;
  }
  if (header.LoopLength <= 0) {
    // Nothing of the loop lies inside the sample.
    header.LoopStart = 0;
    header.LoopLength = 0;
  }
}

// The clamp runs while the value is still unsigned, so a huge declared length cannot turn negative
// in the cast.
int32_t StorableLength(uint32_t declared) {
  return static_cast<int32_t>(std::min<uint32_t>(declared, MaxSampleBytes));
}

namespace {

// 16-bit frames into one block of high bytes, through a small buffer.
void ReadHighBytes(FileStream& stream, int8_t* block, uint32_t frames) {
  constexpr uint32_t ChunkFrames = 2048;
  uint8_t chunk[2 * ChunkFrames];
  for (uint32_t done = 0; done < frames;) {
    const uint32_t n = std::min(frames - done, ChunkFrames);
    stream.Read(chunk, 2 * n);
    // The low byte comes first: a frame stored as 34 12 (hex) keeps 12.
    for (uint32_t i = 0; i < n; ++i) block[done + i] = static_cast<int8_t>(chunk[2 * i + 1]);
    done += n;
  }
}

}  // namespace

bool ReadSample(Song& song, FileStream& stream, SampleHeader& header, uint16_t number,
                SampleWidth width, mem::Heap* heap) {
  if (!AllocateSampleData(header, header.Length, heap)) {
    header.Length = header.LoopStart = header.LoopLength = 0;
    FailLoad(song, LoadStatus::NoMemory, "no memory for sample " + std::to_string(number));
    return false;
  }
  for (int k = 0; k < SampleBlockCount; ++k) {
    const uint32_t frames = SampleHeader::BlockBytes(header.Length, k);
    if (frames == 0) continue;
    if (width == SampleWidth::Bits16) {
      ReadHighBytes(stream, header.Block(k), frames);
    } else {
      stream.Read(header.Block(k), frames);
    }
  }
  if (stream.Status != StreamStatus::Ok) {
    FreeSampleData(header);
    header.Length = header.LoopStart = header.LoopLength = 0;
    FailLoad(song, LoadStatus::ReadError,
             "the data of sample " + std::to_string(number) + " runs past the end of the file");
    return false;
  }
  return true;
}

void SignSampleData(SampleHeader& header) {
  for (int k = 0; k < SampleBlockCount; ++k) {
    int8_t* block = header.Block(k);
    if (block == nullptr) continue;
    const uint32_t bytes = SampleHeader::BlockBytes(header.Length, k);
    // Flipping the top bit subtracts 128: 0x80 becomes 0, 0xFF becomes 127, 0x00 becomes -128. A
    // second call would undo the first.
    for (uint32_t i = 0; i < bytes; ++i) block[i] = static_cast<int8_t>(block[i] ^ 0x80);
  }
}

void HalveIfSet(Sample& sample) {
  if (HalveSamples()) sample.Halve();
}

}  // namespace player
