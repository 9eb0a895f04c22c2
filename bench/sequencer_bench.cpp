// Sequencer cost of one base tick for 16 channels, without mixing: the tempo
// step, a row every sixth tick, the per-tick effects (vibrato, arpeggio,
// slides) and the voice steps. The "x_realtime" counter is song time
// advanced per second of CPU (a base tick is 1/50 s).
#include <benchmark/benchmark.h>

#include "mem/heap.h"
#include "player/effect_codes.h"
#include "player/period_tables.h"
#include "player/player.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "player/song_start.h"
#include "player/tick.h"

namespace {

using player::EffectCode;

constexpr uint8_t kChannels = 16;

// One 64-row pattern: every channel plays a note each fourth row, with one
// of four effects that work on every tick.
void BuildSong(player::Song& song) {
  song.ChannelCount = kChannels;
  song.InitialSpeed = 6;
  song.InitialTempo = 125;
  player::Pattern* pattern = song.GetPattern(1);
  pattern->SetRowCount(64);
  const EffectCode effects[] = {EffectCode::Vibrato, EffectCode::Arpeggio, EffectCode::PortaUp,
                                EffectCode::VibratoVolumeSlide};
  for (uint8_t c = 1; c <= kChannels; ++c) {
    player::NoteCell cells[player::TrackRows] = {};
    for (int row = 0; row < 64; ++row) {
      player::NoteCell& cell = cells[row];
      if (row % 4 == 0) cell.Period = player::PeriodTable[24 + (row + c) % 24];
      cell.Effect = player::ToByte(effects[(row + c) % 4]);
      cell.Parameter = 0x37;
    }
    song.GetTrack(c)->Pack(cells);
    pattern->SetTrackNumber(c, c);
  }
  song.SetOrderPattern(1, 1);
  song.SongLength = 1;
}

void BM_SequencerTick16(benchmark::State& state) {
  mem::RestartMemory(4u << 20);
  mem::LinkMemoryLists();
  player::BuildPeriodToNote();
  player::ActivePlayer() = {};
  player::Sequencer().LoopAlways = 1;
  player::Sequencer().OutputRate = 22000;
  auto* song = new player::Song();  // lives as long as the heaps
  BuildSong(*song);
  player::PrepareSongStart(*song);
  player::Sequencer().Playing = 1;
  for (auto _ : state) {
    player::AdvanceSongTick(*song);
    player::RunLaterTickEffects(*song);
    player::UpdateVoices(*song);
  }
  player::Sequencer().Playing = 0;
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) / 50.0,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SequencerTick16);

}  // namespace
