// MixVoice: one voice resampled into one column of a MixBuffer.
//
// The position is carried as one 32-bit 24.8 value. Rather than compare the
// position after every frame, each run computes how many frames it can write
// before the next event (loop end, sample end, or the end of a data block of
// a long sample) and writes them in a loop with no test at all. The results
// are those of the per-frame rule: a looped voice subtracts LoopLength once
// when an addition reaches or passes LoopEnd, a one-shot voice ends when it
// reaches or passes End.
#include <algorithm>

#include "sound/mixer.h"

namespace sound {
namespace {

constexpr uint32_t BlockBytes = 65520;  // block size of a long sample
constexpr int MaxBlocks = 3;

// The bounds of one call, taken from the voice once.
struct Bounds {
  const int8_t* base[MaxBlocks];  // data blocks, in sample order
  uint32_t start[MaxBlocks + 1];  // first position of each block; start[blocks] = readable
  int blocks;
  uint32_t readable;  // bytes that may be read
  bool looped;
  uint32_t limit;  // loop end (looped) or end (one-shot), in bytes
  uint32_t loop_length;
  bool wrap16;  // one-block samples keep 16-bit positions
};

// The loop of a long sample from its first byte. StartVoice gives it whole
// when it can; otherwise the 16-bit fields count from the second block where
// marked: 0x20 puts the loop end beyond the first block, 0x10 means the loop
// starts in the first block (LoopLength - 65520 was stored). A loop of 64 KB
// or more is recovered from the rule that a 0x10 loop starts at or below 65520.
void LongLoop(const Voice& voice, uint32_t& loop_end, uint32_t& loop_length) {
  if (voice.WholeLoopLength != 0) {
    loop_end = voice.WholeLoopEnd;
    loop_length = voice.WholeLoopLength;
    return;
  }
  loop_end = voice.LoopEnd;
  if (voice.Flags & VoiceFlags::LoopEndInSecondBlock) loop_end += BlockBytes;
  loop_length = voice.LoopLength;
  if (voice.Flags & VoiceFlags::LoopFromFirstBlock) {
    loop_length = (loop_length + BlockBytes) & 0xFFFF;
    if (loop_end - std::min(loop_end, loop_length) > BlockBytes) loop_length += 0x10000;
  }
}

Bounds BoundsOf(const Voice& voice) {
  Bounds b{};
  b.looped = (voice.Flags & VoiceFlags::Looped) != 0;
  b.base[0] = voice.Data;
  b.start[0] = 0;
  b.blocks = 1;
  uint32_t end = voice.Length;
  if ((voice.Flags & VoiceFlags::TwoBlocks) && voice.Data2 != nullptr && voice.Length2 > 0) {
    b.base[b.blocks] = voice.Data2;
    b.start[b.blocks++] = end;
    end += voice.Length2;
    if (voice.Data3 != nullptr && voice.Length3 > 0) {
      b.base[b.blocks] = voice.Data3;
      b.start[b.blocks++] = end;
      end += voice.Length3;
    }
  }
  b.start[b.blocks] = end;
  b.readable = end;
  b.wrap16 = b.blocks == 1;
  if (b.wrap16) {
    b.limit = b.looped ? voice.LoopEnd : voice.End;
    b.loop_length = voice.LoopLength;
  } else if (b.looped) {
    LongLoop(voice, b.limit, b.loop_length);
  } else {
    b.limit = b.readable;
  }
  // Never read past the data: a bound beyond it acts at the data's end.
  b.limit = std::min(b.limit, b.readable);
  b.loop_length = std::min(b.loop_length, b.limit);
  return b;
}

int BlockOf(const Bounds& b, uint32_t pos) {
  int k = 0;
  while (k + 1 < b.blocks && pos >= b.start[k + 1]) ++k;
  return k;
}

// A position that a single LoopLength subtraction left outside the data
// (a step longer than the loop) is wrapped fully back into the loop; reading
// there would leave the sample.
uint32_t IntoLoop(uint32_t pos, const Bounds& b) {
  if (pos < b.readable) return pos;
  if (b.loop_length == 0) return b.limit > 0 ? b.limit - 1 : 0;
  const uint32_t loop_start = b.limit - b.loop_length;
  return loop_start + (pos - loop_start) % b.loop_length;
}

void ZeroColumn(int16_t* column, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) column[size_t{i} * FrameValues] = 0;
}

// The inner loop: one read, one multiply, one store, one add per frame.
// `p` is relative to `base`; returns it after n steps.
uint32_t Resample(const int8_t* base, uint32_t p, uint32_t step, int volume, int16_t* out,
                  uint32_t n) {
#pragma GCC unroll 4
  for (uint32_t i = 0; i < n; ++i) {
    out[size_t{i} * FrameValues] = static_cast<int16_t>(base[p >> 8] * volume);
    p += step;
  }
  return p;
}

uint32_t LoadPosition(const Voice& voice, const Bounds& b) {
  int k = 0;
  if (voice.Flags & VoiceFlags::InSecondBlock) k = (voice.Flags & VoiceFlags::InThirdBlock) ? 2 : 1;
  if (k >= b.blocks) k = 0;
  return b.start[k] + static_cast<uint32_t>(voice.Pos - b.base[k]);
}

void StorePosition(Voice& voice, const Bounds& b, uint32_t p) {
  const uint32_t pos = p >> 8;
  const int k = BlockOf(b, pos);
  voice.PosFrac = static_cast<uint8_t>(p);
  voice.Pos = b.base[k] + (pos - b.start[k]);
  voice.Flags &= static_cast<uint8_t>(~(VoiceFlags::InSecondBlock | VoiceFlags::InThirdBlock));
  if (k >= 1) voice.Flags |= VoiceFlags::InSecondBlock;
  if (k == 2) voice.Flags |= VoiceFlags::InThirdBlock;
}

}  // namespace

bool MixVoice(Voice& voice, int16_t* column, uint16_t count, bool column_zero) {
  const bool silent = !(voice.Flags & VoiceFlags::On) || (voice.Flags & VoiceFlags::Ended) ||
                      voice.Volume == 0 || voice.Data == nullptr || voice.Pos == nullptr;
  if (silent) {
    if (!column_zero) ZeroColumn(column, count);
    return true;
  }
  const Bounds b = BoundsOf(voice);
  uint32_t pos = LoadPosition(voice, b);
  if (pos >= b.readable) {
    if (!b.looped || b.limit == 0) {  // nothing left to play (or nothing at all)
      voice.Flags |= VoiceFlags::Ended;
      if (!column_zero) ZeroColumn(column, count);
      return true;
    }
    pos = IntoLoop(pos, b);
  }

  const uint32_t step = (uint32_t{voice.Step} << 8) | voice.StepFrac;
  const int volume = static_cast<int16_t>(voice.Volume);  // signed: the sample bytes are too
  uint32_t p = (pos << 8) | voice.PosFrac;
  int16_t* out = column;
  uint32_t left = count;
  while (left > 0) {
    // The block p lies in, and the first position at which the run stops.
    const int k = BlockOf(b, p >> 8);
    const uint32_t base_p = b.start[k] << 8;
    const uint32_t stop = std::min(b.limit, b.start[k + 1]) << 8;
    // Frames until the addition that reaches `stop` (at least one frame: the
    // byte at the current position is always played first).
    uint32_t frames = left;
    if (p >= stop) {
      frames = 1;
    } else if (step != 0) {
      frames = std::min(left, (stop - p + step - 1) / step);
    }
    p = Resample(b.base[k], p - base_p, step, volume, out, frames) + base_p;
    out += size_t{frames} * FrameValues;
    left -= frames;
    if (p < stop) continue;            // count used up before the next event
    if ((p >> 8) < b.limit) continue;  // into the next block

    if (!b.looped) {  // the frame just written keeps its value
      voice.Flags |= VoiceFlags::Ended;
      ZeroColumn(out, left);
      return false;
    }
    uint32_t next = (p >> 8) - b.loop_length;
    // One-block samples keep the 16-bit position: an addition that carried
    // past 65535 and the subtraction both wrap.
    if (b.wrap16) next &= 0xFFFF;
    p = (IntoLoop(next, b) << 8) | (p & 0xFF);
  }
  StorePosition(voice, b, p);
  return false;
}

}  // namespace sound
