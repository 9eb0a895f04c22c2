// The STM layout: a 1168-byte header (title, 31 instrument records, order
// list), 1024-byte patterns of 64 rows x 4 channels, then the sample data of
// instruments 1..31 in order with no padding. Little-endian.
#pragma once
#include <cstdint>

#include "player/loader.h"

namespace player {

constexpr uint32_t StmTitleBytes = 20;       // 0: title, zero-padded
constexpr uint32_t StmSignatureAt = 20;      // "!Scream!"
constexpr uint32_t StmSpeedAt = 32;          // initial speed in the high nibble
constexpr uint32_t StmPatternCountAt = 33;   // number of patterns
constexpr uint32_t StmGlobalVolumeAt = 34;   // 0..64
constexpr uint32_t StmInstrumentsAt = 48;    // 31 records of 32 bytes
constexpr uint32_t StmInstrumentBytes = 32;  // +0 name (14 bytes taken)
constexpr uint32_t StmInstrumentNameBytes = 14;
constexpr uint32_t StmLengthAt = 16;       // +16 length (16-bit)
constexpr uint32_t StmLoopStartAt = 18;    // +18 loop start (16-bit)
constexpr uint32_t StmLoopEndAt = 20;      // +20 loop end (16-bit); 0xFFFF with start 0: no loop
constexpr uint32_t StmVolumeAt = 22;       // +22 volume 0..64
constexpr uint32_t StmMiddleCRateAt = 24;  // +24 middle-C rate in Hz (16-bit)
constexpr uint32_t StmOrdersAt = 1040;     // 128 pattern numbers from 0; 99 and above end the song
constexpr uint32_t StmOrderBytes = 128;
constexpr uint32_t StmPatternsAt = 1168;
constexpr int StmInstrumentCount = 31;
constexpr int StmChannels = 4;
constexpr int StmRows = 64;
constexpr uint32_t StmCellBytes = 4;
constexpr uint32_t StmPatternBytes = StmRows * StmChannels * StmCellBytes;  // 1024
constexpr uint8_t StmOrderEnd = 99;
constexpr uint8_t StmNoNote = 255;
constexpr uint16_t StmNoLoopEnd = 0xFFFF;
constexpr uint16_t StmPitchBase = 8448;  // the middle-C rate the periods assume

static_assert(StmInstrumentsAt + StmInstrumentCount * StmInstrumentBytes == StmOrdersAt);
static_assert(StmOrdersAt + StmOrderBytes == StmPatternsAt);
static_assert(StmPatternsAt <= ProbeBytes, "the whole header is in the probe");

}  // namespace player
