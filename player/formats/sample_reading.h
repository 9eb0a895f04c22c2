// Sample helpers the loaders share: the loop rule and the halving of the
// formats that declare a sample's header before its data, lengths the song
// model can hold, reading the data into the header's blocks and turning
// unsigned data signed.
#pragma once
#include <cstdint>

#include "player/sample.h"

namespace mem {
class Heap;
}

namespace player {

class FileStream;
class Song;

// The loop of S3M-family, STM, 669 and OKT samples: a loop longer than the
// sample becomes the whole sample, then a loop running past the end is
// shortened, its start kept. A start at or past the end leaves no loop.
void ShortenLoop(SampleHeader& header);

// A declared length as the model stores it: at most MaxSampleBytes, the
// bytes beyond are not kept (the file still holds them).
int32_t StorableLength(uint32_t declared);

// How a file stores one frame of a sample. The player keeps 8 bits a frame:
// of a 16-bit little-endian frame it keeps the high byte.
enum class SampleWidth : uint8_t { Bits8 = 1, Bits16 = 2 };

// How every loader reads the data of sample `number`: allocates blocks for
// header.Length frames from `heap` (DataMemory when nil) and reads Length x
// width bytes from the stream. On failure the blocks are given back, the
// header is an empty sample (Length and loop 0: a header the song holds
// already stays consistent), and the song's status and reason say why: NoMemory,
// or ReadError when the data cannot be read (the file ends inside it).
bool ReadSample(Song& song, FileStream& stream, SampleHeader& header, uint16_t number,
                SampleWidth width = SampleWidth::Bits8, mem::Heap* heap = nullptr);

// Data stored as unsigned bytes (128 = silence) turned into signed bytes,
// in every block.
void SignSampleData(SampleHeader& header);

// Halving for formats whose data arrives after Sample.SetHeader: Halve once
// the data is there, when the setting is on.
void HalveIfSet(Sample& sample);

}  // namespace player
