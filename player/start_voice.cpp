#include "player/start_voice.h"

#include <algorithm>

namespace player {

void StartVoice(sound::Voice& voice, const SampleHeader* header) {
  using sound::VoiceFlags;
  voice = sound::Voice{};
  if (header == nullptr) return;

  const bool looped = header->Loops();
  voice.Data = header->Data;
  voice.Flags = VoiceFlags::On;
  if (looped) voice.Flags |= VoiceFlags::Looped;

  // All positions are 16-bit values; a loop reaching into the second block is
  // given relative to that block, with a mark saying so.
  const auto loop_start = static_cast<uint32_t>(header->LoopStart);
  const auto loop_length = static_cast<uint32_t>(header->LoopLength);
  const uint32_t loop_end = loop_start + loop_length;
  if (static_cast<uint32_t>(header->Length) <= SampleBlockBytes) {
    voice.Length = static_cast<uint16_t>(header->Length);
    if (looped) {
      voice.LoopLength = static_cast<uint16_t>(loop_length);
      voice.LoopEnd = static_cast<uint16_t>(loop_end);
    }
  } else {
    voice.Flags |= VoiceFlags::TwoBlocks;
    voice.Length = static_cast<uint16_t>(SampleBlockBytes);
    voice.Data2 = header->DataHigh;
    // A MOD sample can reach 131,070 bytes: the bytes past the second block
    // are the third (the 16-bit rest of the length alone would lose them).
    const uint32_t beyond_first = static_cast<uint32_t>(header->Length) - SampleBlockBytes;
    voice.Length2 = static_cast<uint16_t>(std::min(beyond_first, SampleBlockBytes));
    if (beyond_first > SampleBlockBytes) {
      voice.Data3 = header->DataTop;
      voice.Length3 = static_cast<uint16_t>(beyond_first - SampleBlockBytes);
    }
    if (looped) {
      // The whole loop from the sample's first byte, for the mixer to play
      // long samples through; the 16-bit fields and marks stay as they were.
      voice.WholeLoopEnd = loop_end;
      voice.WholeLoopLength = loop_length;
      voice.LoopLength = static_cast<uint16_t>(loop_length);
      if (loop_start <= SampleBlockBytes && loop_end > SampleBlockBytes) {
        voice.LoopLength = static_cast<uint16_t>(loop_length - SampleBlockBytes);
        voice.Flags |= VoiceFlags::LoopFromFirstBlock;
      }
      voice.LoopEnd = static_cast<uint16_t>(loop_end);
      if (loop_end > SampleBlockBytes) {
        voice.LoopEnd = static_cast<uint16_t>(loop_end - SampleBlockBytes);
        voice.Flags |= VoiceFlags::LoopEndInSecondBlock;
      }
    }
  }
  voice.PosFrac = 0;
  voice.Pos = voice.Data;
  voice.SampleStart = voice.Data;
  voice.End = voice.Length;
}

}  // namespace player
