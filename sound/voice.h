// The mixer's state of one song channel, and the 16 of them.
//
// Position and step are 16.8 fixed point: the play position is
// (Pos - Data) + PosFrac / 256 sample bytes into the first block, the step
// Step + StepFrac / 256 bytes per output frame. Positions, End, LoopEnd and
// Length are unsigned 16-bit byte counts from the first byte of Data.
//
// Samples longer than 65,520 bytes carry a second block (Data2, Length2) and
// the marks 0x10/0x20, which say that LoopLength/LoopEnd count from the second
// block. The mixer plays such a sample through all its blocks: a MOD sample
// can reach 131,070 bytes, so a third block (Data3, Length3) follows the
// second, and the loop is taken from WholeLoopEnd/WholeLoopLength (32-bit,
// from the sample's first byte) when they are set, else decoded from the
// marks. While the position lies beyond the first block, Pos points into the
// block it is in and InSecondBlock is set. Ordinary samples keep the 16-bit
// arithmetic.
#pragma once
#include <array>
#include <cstdint>

namespace sound {

struct VoiceFlags {
  static constexpr uint8_t TwoBlocks = 0x01;  // longer than 65,520 bytes: a second block
  static constexpr uint8_t On = 0x02;         // the channel is enabled (set every tick)
  static constexpr uint8_t Looped = 0x04;
  static constexpr uint8_t InSecondBlock = 0x08;  // Pos points past the first block (mixer only)
  static constexpr uint8_t LoopFromFirstBlock = 0x10;    // loop starts in block 1, ends in block 2
  static constexpr uint8_t LoopEndInSecondBlock = 0x20;  // LoopEnd counts from Data2
  static constexpr uint8_t Ended = 0x40;                 // a one-shot sample has played to its end
  static constexpr uint8_t InThirdBlock = 0x80;  // with InSecondBlock: Pos points into Data3
};

struct Voice {
  uint8_t Flags = 0;                    // VoiceFlags
  uint8_t PosFrac = 0;                  // fraction of the play position, 1/256 byte
  const int8_t* Pos = nullptr;          // the sample byte being played
  const int8_t* SampleStart = nullptr;  // a copy of Data
  uint16_t End = 0;                     // one-shot end position (a copy of Length)
  const int8_t* Data = nullptr;         // first data block
  uint16_t Length = 0;                  // bytes in the first block, at most 65,520
  const int8_t* Data2 = nullptr;        // second data block, nil for ordinary samples
  uint16_t Length2 = 0;                 // bytes in the second block
  uint8_t StepFrac = 0;                 // fraction of the resampling step, 1/256
  uint16_t Step = 0;                    // integer part of the resampling step
  int8_t Volume = 0;                    // multiplier 0..127 applied to every byte
  uint16_t LoopEnd = 0;                 // position at which a looped sample jumps back
  uint16_t LoopLength = 0;              // subtracted from the position at LoopEnd

  // Long samples only (TwoBlocks), set by StartVoice:
  const int8_t* Data3 = nullptr;  // third block, bytes from 131,040 on
  uint16_t Length3 = 0;           // bytes in the third block
  uint32_t WholeLoopEnd = 0;      // loop end from the first byte; 0 = use the marks
  uint32_t WholeLoopLength = 0;
};

constexpr int VoiceCount = 16;

// The 16 voices, numbered 1..16 as the song's channels: voice k plays channel k.
class VoiceTable {
 public:
  Voice& operator[](int k) { return items_[static_cast<unsigned>(k - 1)]; }
  const Voice& operator[](int k) const { return items_[static_cast<unsigned>(k - 1)]; }
  void Clear() { items_.fill(Voice{}); }

 private:
  std::array<Voice, VoiceCount> items_{};
};

}  // namespace sound
