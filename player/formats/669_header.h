// The 669 layout: a 497-byte header (message, counts, order, tempo and break
// lists), 25-byte sample records, 1536-byte patterns of 64 rows x 8
// channels, then the sample data in order, 8-bit unsigned. Little-endian.
#pragma once
#include <cstdint>

#include "player/loader.h"

namespace player {

constexpr uint32_t Format669MessageAt = 2;  // 108 bytes, not read
constexpr uint32_t Format669SampleCountAt = 110;
constexpr uint32_t Format669PatternCountAt = 111;
constexpr uint32_t Format669LoopAt = 112;    // loop order position, from 0
constexpr uint32_t Format669OrdersAt = 113;  // 128 pattern numbers from 0; 0x80 and up end the song
constexpr uint32_t Format669TemposAt = 241;  // 128 speeds, by order position
constexpr uint32_t Format669BreaksAt = 369;  // 128 last rows (from 0), by pattern
constexpr uint32_t Format669SamplesAt = 497;  // records of 25 bytes
constexpr uint32_t Format669ListBytes = 128;
constexpr uint32_t Format669SampleRecordBytes = 25;  // +0 file name (13 bytes)
constexpr uint32_t Format669SampleNameBytes = 13;
constexpr uint32_t Format669LengthAt = 13;     // +13 length (32-bit)
constexpr uint32_t Format669LoopStartAt = 17;  // +17 loop start (32-bit)
constexpr uint32_t Format669LoopEndAt = 21;    // +21 loop end (32-bit); past the length: no loop
constexpr int Format669Channels = 8;
constexpr int Format669Rows = 64;
constexpr uint32_t Format669CellBytes = 3;
constexpr uint32_t Format669PatternBytes = Format669Rows * Format669Channels * Format669CellBytes;
constexpr uint8_t Format669OrderEnd = 0x80;
constexpr uint8_t Format669VolumeOnly = 254;  // note byte: a volume and no note
constexpr uint8_t Format669Empty = 255;       // note byte: nothing in the cell

static_assert(Format669OrdersAt + Format669ListBytes == Format669TemposAt);
static_assert(Format669BreaksAt + Format669ListBytes == Format669SamplesAt);
static_assert(Format669PatternBytes == 1536);

}  // namespace player
