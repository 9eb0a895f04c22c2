// The player's state and ResetPlayer.
#include <atomic>

#include "player/sequencer.h"
#include "sound/mixer.h"

namespace player {

uint16_t MaxMixRate = 44000;
Song* PlayingSong = nullptr;
std::atomic<uint8_t> Playing{0};
uint8_t LoopSong = 0;
uint8_t LoopAlways = 0;
uint16_t StartOrderRequest = 0;
uint16_t LoopOrderRequest = 0;
uint16_t EndOrderRequest = 0;
uint16_t OutputRate = 0;
uint16_t StepRate = 0;
uint8_t AutoLowerRate = 0;
uint8_t AutoLowerRateSetting = 1;
std::array<std::atomic<uint8_t>, MaxChannels> ChannelVolumes{};
std::array<std::atomic<uint8_t>, MaxChannels> ChannelEnabled{};
ChannelTable Channels;
RowRecord CurrentRow;
uint32_t RowsRead = 0;
uint32_t SongLoops = 0;

void ResetPlayer() {
  Playing = 0;
  OutputRate = 0;
  for (auto& level : ChannelVolumes) level = 255;
  for (auto& enabled : ChannelEnabled) enabled = 1;
  // The buffers' capacity before any song: ApplyMixRate bounds the rate by
  // it, and a capacity of 0 would lower the rate for ever
  // (test: ResetPlayerGivesTheBuffersTheirCapacity).
  sound::MaxFrames = MaxMixRate / BaseTickRate;
  sound::FilterHistory.fill(0);
  sound::FilterLevel = sound::FilterSwitch != 0 ? sound::FilterLevelOn : sound::FilterLevelOff;
}

}  // namespace player
