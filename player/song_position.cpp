/*
 * Holds the play position and sets it up for a new song, taking the order range from the requests
 * where set and from the song otherwise.
 */
#include "player/song_position.h"

#include "player/sequencer.h"
#include "player/song.h"
#include "player/song_start.h"
#include "sound/mixer.h"

namespace player {

uint16_t FirstPlayOrder = 0;
uint16_t LoopOrder = 0;
uint16_t EndOrder = 0;
uint16_t NextOrder = 0;
uint16_t NextRow = 0;
uint8_t Speed = 0;
uint16_t Tempo = 0;
uint16_t TempoAccumulator = 0;
uint8_t TickInRow = 0;

bool PrepareSongStart(Song& song) {
  FirstPlayOrder = StartOrderRequest;
  LoopOrder = LoopOrderRequest;
  EndOrder = EndOrderRequest != 0 ? EndOrderRequest : song.SongLength;
  NextOrder = FirstPlayOrder != 0 ? FirstPlayOrder : 1;
  // With no end request, a song of length 0 stops here, since NextOrder is at least 1; the range
  // variables have already changed by then.
  if (EndOrder < NextOrder) return false;

  // A restart position beyond the range is ignored (test:
  // RestartBeyondTheEndIsIgnored).
  if (LoopOrder == 0 && song.RestartOrder != 0 && song.RestartOrder <= EndOrder) {
    LoopOrder = song.RestartOrder;
  }
  LoopSong = (LoopOrder != 0 || LoopAlways != 0) ? 1 : 0;

  // 254 reads the first row on the first base tick for any tempo below 250.
  TickInRow = 254;
  Speed = song.InitialSpeed;
  Tempo = song.InitialTempo;
  NextRow = 1;
  sound::FramesPerBuffer = 1;
  sound::MaxFrames = MaxMixRate / BaseTickRate;
  // This must follow the LoopSong test, which needs 0 to mean no loop. Starting at order 5 with a
  // restart at 2 loops to 5.
  if (LoopOrder < NextOrder) LoopOrder = NextOrder;

  CurrentRow = RowRecord{};
  for (int c = 0; c < MaxChannels; ++c) CurrentRow.Levels[c] = ChannelVolumes[c];
  Channels.ResetAll();
  RowsRead = 0;
  SongLoops = 0;
  return true;
}

}  // namespace player
