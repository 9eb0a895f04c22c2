// MixVoice: one voice resampled into one column of a MixBuffer.
//
// The position is carried as one 32-bit 24.8 value. Rather than compare the
// position after every frame, each run computes how many frames it can write
// before the next event (loop end, sample end, or the end of the first block
// of a two-block sample) and writes them in a loop with no test at all. The
// results are those of the per-frame rule: a looped voice subtracts
// LoopLength once when an addition reaches or passes LoopEnd, a one-shot voice
// ends when it reaches or passes End.
#include <algorithm>

#include "sound/mixer.h"

namespace sound {
namespace {

constexpr uint32_t FirstBlockBytes = 65520;  // block size of a two-block sample

// The bounds of one call, taken from the voice once.
struct Bounds {
  const int8_t* block1;
  uint32_t length1;
  const int8_t* block2;  // nil for one-block samples
  uint32_t readable;     // bytes that may be read: length1 (+ the second block)
  bool looped;
  uint32_t limit;        // loop end (looped) or end (one-shot), in bytes
  uint32_t loop_length;
};

// The loop of a two-block sample in whole-sample positions. StartVoice stores
// them 16 bits wide, counted from the second block when marked: 0x20 puts the
// loop end beyond the first block, 0x10 means the loop starts in the first
// block (LoopLength - 65520 was stored). A loop of 64 KB or more is recovered
// from the rule that a 0x10 loop starts at or below 65520.
void TwoBlockLoop(const Voice& voice, uint32_t& loop_end, uint32_t& loop_length) {
  loop_end = voice.LoopEnd;
  if (voice.Flags & VoiceFlags::LoopEndInSecondBlock) loop_end += FirstBlockBytes;
  loop_length = voice.LoopLength;
  if (voice.Flags & VoiceFlags::LoopFromFirstBlock) {
    loop_length = (loop_length + FirstBlockBytes) & 0xFFFF;
    if (loop_end - std::min(loop_end, loop_length) > FirstBlockBytes) loop_length += 0x10000;
  }
}

Bounds BoundsOf(const Voice& voice) {
  Bounds b{};
  b.block1 = voice.Data;
  b.length1 = voice.Length;
  b.looped = (voice.Flags & VoiceFlags::Looped) != 0;
  const bool two_blocks =
      (voice.Flags & VoiceFlags::TwoBlocks) && voice.Data2 != nullptr && voice.Length2 > 0;
  if (two_blocks) {
    b.block2 = voice.Data2;
    b.readable = b.length1 + voice.Length2;
    if (b.looped) {
      TwoBlockLoop(voice, b.limit, b.loop_length);
    } else {
      b.limit = b.readable;
    }
  } else {
    b.block2 = nullptr;
    b.readable = b.length1;
    if (b.looped) {
      b.limit = voice.LoopEnd;
      b.loop_length = voice.LoopLength;
    } else {
      b.limit = voice.End;
    }
  }
  // Never read past the data: a bound beyond it acts at the data's end.
  b.limit = std::min(b.limit, b.readable);
  b.loop_length = std::min(b.loop_length, b.limit);
  return b;
}

// A position that a single LoopLength subtraction left outside the data
// (a step longer than the loop) is wrapped fully back into the loop; reading
// there would leave the sample.
uint32_t IntoLoop(uint32_t pos, const Bounds& b) {
  if (pos < b.readable) return pos;
  if (b.loop_length == 0) return b.limit - 1;
  const uint32_t loop_start = b.limit - b.loop_length;
  return loop_start + (pos - loop_start) % b.loop_length;
}

void ZeroColumn(int16_t* column, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) column[i * FrameValues] = 0;
}

// The inner loop: one read, one multiply, one store, one add per frame.
// `p` is relative to `base`; returns it after n steps.
uint32_t Resample(const int8_t* base, uint32_t p, uint32_t step, int volume, int16_t* out,
                  uint32_t n) {
#pragma GCC unroll 4
  for (uint32_t i = 0; i < n; ++i) {
    out[i * FrameValues] = static_cast<int16_t>(base[p >> 8] * volume);
    p += step;
  }
  return p;
}

void StorePosition(Voice& voice, const Bounds& b, uint32_t p) {
  const uint32_t pos = p >> 8;
  voice.PosFrac = static_cast<uint8_t>(p);
  if (pos < b.length1) {
    voice.Pos = b.block1 + pos;
    voice.Flags &= static_cast<uint8_t>(~VoiceFlags::InSecondBlock);
  } else {
    voice.Pos = b.block2 + (pos - b.length1);
    voice.Flags |= VoiceFlags::InSecondBlock;
  }
}

}  // namespace

void MixVoice(Voice& voice, int16_t* column, uint16_t count) {
  const bool silent = !(voice.Flags & VoiceFlags::On) || (voice.Flags & VoiceFlags::Ended) ||
                      voice.Volume == 0 || voice.Data == nullptr || voice.Pos == nullptr;
  if (silent) {
    ZeroColumn(column, count);
    return;
  }
  const Bounds b = BoundsOf(voice);
  const bool in_second = (voice.Flags & VoiceFlags::InSecondBlock) && b.block2 != nullptr;
  uint32_t pos = in_second ? b.length1 + static_cast<uint32_t>(voice.Pos - b.block2)
                           : static_cast<uint32_t>(voice.Pos - b.block1);
  if (pos >= b.readable) {
    if (!b.looped || b.limit == 0) {  // nothing left to play (or nothing at all)
      voice.Flags |= VoiceFlags::Ended;
      ZeroColumn(column, count);
      return;
    }
    pos = IntoLoop(pos, b);
  }

  const uint32_t step = (uint32_t{voice.Step} << 8) | voice.StepFrac;
  const int volume = voice.Volume;
  uint32_t p = (pos << 8) | voice.PosFrac;
  int16_t* out = column;
  uint32_t left = count;
  while (left > 0) {
    // The block p lies in, and the first position at which the run stops.
    const bool second = (p >> 8) >= b.length1;
    const int8_t* base = second ? b.block2 : b.block1;
    const uint32_t base_p = second ? b.length1 << 8 : 0;
    const uint32_t block_end = second ? b.readable : b.length1;
    const uint32_t stop = std::min(b.limit, block_end) << 8;
    // Frames until the addition that reaches `stop` (at least one frame: the
    // byte at the current position is always played first).
    uint32_t frames = left;
    if (p >= stop) {
      frames = 1;
    } else if (step != 0) {
      frames = std::min(left, (stop - p + step - 1) / step);
    }
    p = Resample(base, p - base_p, step, volume, out, frames) + base_p;
    out += frames * FrameValues;
    left -= frames;
    if (p < stop) continue;  // count used up before the next event
    if ((p >> 8) < b.limit) continue;  // into the second block

    if (!b.looped) {  // the frame just written keeps its value
      voice.Flags |= VoiceFlags::Ended;
      ZeroColumn(out, left);
      return;
    }
    uint32_t next = (p >> 8) - b.loop_length;
    // One-block samples keep the 16-bit position: an addition that carried
    // past 65535 and the subtraction both wrap.
    if (b.block2 == nullptr) next = ((p >> 8) - b.loop_length) & 0xFFFF;
    p = (IntoLoop(next, b) << 8) | (p & 0xFF);
  }
  StorePosition(voice, b, p);
}

}  // namespace sound
