/*
 * Sets the position, row record and channels for a song's first row, from the order requests where
 * given and otherwise from the song's own values.
 */
#include "player/song_position.h"

#include "player/sequencer.h"
#include "player/song.h"
#include "player/song_start.h"
#include "sound/mixer.h"

namespace player {

bool PrepareSongStart(Song& song) {
  SequencerState& seq = Sequencer();
  SongPosition& pos = Position();
  pos.FirstPlayOrder = seq.StartOrderRequest;
  pos.LoopOrder = seq.LoopOrderRequest;
  pos.EndOrder = seq.EndOrderRequest != 0 ? seq.EndOrderRequest : song.SongLength;
  pos.NextOrder = pos.FirstPlayOrder != 0 ? pos.FirstPlayOrder : 1;
  // A SongLength of 0 without requests gives end 0 before start 1, so nothing plays.
  if (pos.EndOrder < pos.NextOrder) return false;

  // A restart position beyond the range is ignored (test:
  // RestartBeyondTheEndIsIgnored).
  if (pos.LoopOrder == 0 && song.RestartOrder != 0 && song.RestartOrder <= pos.EndOrder) {
    pos.LoopOrder = song.RestartOrder;
  }
  // Decided before LoopOrder is raised to the start order below; afterwards it is never 0 and
  // every song would loop.
  seq.LoopSong = (pos.LoopOrder != 0 || seq.LoopAlways != 0) ? 1 : 0;

  // 254 reads the first row on the first base tick for any tempo below 250.
  pos.TickInRow = 254;
  pos.Speed = song.InitialSpeed;
  pos.Tempo = song.InitialTempo;
  pos.NextRow = 1;
  sound::MixerState& mixer = sound::Mixer();
  mixer.FramesPerBuffer = 1;
  // 44000 / 50 gives 880 frames, the capacity by which ApplyMixRate bounds the rate.
  mixer.MaxFrames = seq.MaxMixRate / BaseTickRate;
  if (pos.LoopOrder < pos.NextOrder) pos.LoopOrder = pos.NextOrder;

  seq.CurrentRow = RowRecord{};
  for (int c = 0; c < MaxChannels; ++c) seq.CurrentRow.Levels[c] = seq.ChannelVolumes[c];
  seq.Channels.ResetAll();
  seq.RowsRead = 0;
  seq.SongLoops = 0;
  return true;
}

}  // namespace player
