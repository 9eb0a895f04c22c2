// The OKT layout: "OKTASONG", then chunks of a four-character name, a 32-bit
// length and that many bytes. Every number is big-endian.
#pragma once
#include <array>
#include <cstdint>

#include "player/loader.h"
#include "player/note_cell.h"

namespace player {

constexpr uint32_t OktSignatureBytes = 8;     // "OKTASONG"
constexpr uint32_t OktChunkHeaderBytes = 8;   // name, length
constexpr uint32_t OktSampleEntryBytes = 32;  // +0 name (20 bytes), +20 length (32-bit),
                                              // +24 loop start in words, +26 loop length
                                              // in words, +29 volume 0..64
constexpr uint32_t OktSampleNameBytes = 20;
constexpr uint32_t OktLengthAt = 20;
constexpr uint32_t OktLoopStartAt = 24;
constexpr uint32_t OktLoopLengthAt = 26;
constexpr uint32_t OktVolumeAt = 29;
constexpr uint32_t OktCellBytes = 4;  // note (0 none, 1..36), sample from 0, effect, parameter
constexpr uint32_t OktMinPatternChunk = 6;
constexpr uint32_t OktMaxPatternChunk = 2050;
constexpr uint16_t OktMaxRows = 64;
constexpr uint16_t OktMaxChannels = 8;
constexpr uint16_t OktMaxOrders = 256;
constexpr uint8_t OktSpeed = 6;
constexpr uint8_t OktTempo = 125;
constexpr uint8_t OktGlobalVolume = 255;

// Notes 1..36: octaves 1 to 3 of PeriodTable.
constexpr int OktNoteCount = 36;
constexpr std::array<uint16_t, OktNoteCount> OktPeriods = {
    856, 808, 763, 720, 679, 641, 605, 571, 539, 509, 480, 453,  //
    428, 404, 381, 360, 340, 321, 303, 286, 270, 254, 240, 227,  //
    214, 202, 191, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

// One stored cell in the song's form.
NoteCell ConvertOktCell(const uint8_t* bytes);

}  // namespace player
