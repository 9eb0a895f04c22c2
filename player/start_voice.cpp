#include "player/start_voice.h"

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
    voice.Length2 = static_cast<uint16_t>(header->Length - SampleBlockBytes);
    voice.Data2 = header->DataHigh;
    if (looped) {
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
