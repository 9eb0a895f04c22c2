// "Tema 2": eight channels in C major, C - G - Am - F, a little faster.
// Channels: 1 kick, 2 snare and hats, 3 bass, 4-6 held pad chords, 7 lead,
// 8 the lead's echo on a bell, three rows late and softer.
#include "demo/music/instruments.h"
#include "demo/music/score.h"
#include "demo/music/songs.h"

namespace demo {
namespace {

constexpr int kKickCh = 0, kBackbeat = 1, kBassCh = 2, kPad1 = 3, kLeadCh = 6, kEcho = 7;
constexpr int kEchoDelayRows = 3;

struct Bar {
  const char* root;
  const char* octave;
  const char* pad[3];  // voiced close together, moving little from bar to bar
};
// C, G, Am, F
constexpr Bar kBars[4] = {{"C-2", "C-3", {"C-2", "E-2", "G-2"}},
                          {"G-1", "G-2", {"B-1", "D-2", "G-2"}},
                          {"A-1", "A-2", {"A-1", "C-2", "E-2"}},
                          {"F-1", "F-2", {"A-1", "C-2", "F-2"}}};

const std::vector<Note> kMelodyA = {
    {"G-3", 4}, {"E-3", 2}, {"G-3", 2}, {"A-3", 4}, {"G-3", 4},   // C
    {"F-3", 4}, {"D-3", 2}, {"F-3", 2}, {"G-3", 4}, {"B-2", 4},   // G
    {"C-3", 4}, {"E-3", 2}, {"A-3", 2}, {"G-3", 4}, {"E-3", 4},   // Am
    {"F-3", 2}, {"E-3", 2}, {"D-3", 2}, {"C-3", 2}, {"D-3", 8}};  // F

const std::vector<Note> kMelodyB = {
    {"E-3", 2}, {"G-3", 2}, {"A-3", 2}, {"G-3", 2}, {"E-3", 4}, {"C-3", 4},  // C
    {"D-3", 2}, {"G-3", 2}, {"B-3", 4}, {"A-3", 4}, {"G-3", 4},              // G
    {"A-3", 4}, {"G-3", 2}, {"E-3", 2}, {"C-3", 4}, {"E-3", 4},              // Am
    {"F-3", 4}, {"A-3", 4}, {"G-3", 6}, {"---", 2}};                         // F

void WriteHarmony(player::ModPattern& p, bool with_bass) {
  for (int bar = 0; bar < 4; ++bar) {
    const Bar& b = kBars[bar];
    const int r = bar * 16;
    for (int v = 0; v < 3; ++v) p.At(r, kPad1 + v) = {kPad, Period(b.pad[v]), 0xC, 22};
    if (!with_bass) continue;
    const std::vector<Note> line = {{b.root, 2}, {b.octave, 2}, {b.root, 2}, {b.octave, 2},
                                    {b.root, 2}, {b.octave, 2}, {b.root, 2}, {b.octave, 2}};
    WriteMelody(p, kBassCh, r, kBass, 44, line, 0);
  }
}

void WriteBeat(player::ModPattern& p, bool kick) {
  for (int bar = 0; bar < 4; ++bar) {
    const int r = bar * 16;
    if (kick) WriteDrums(p, kKickCh, r, kKick, "x...x...x...x...", 60);
    WriteDrums(p, kBackbeat, r, kHat, "..x...x...x...xo", 40);
    if (kick) WriteDrums(p, kBackbeat, r, kSnare, "....x.......x...", 48);
  }
}

// The lead and, a few rows later, its echo, which wraps round to the
// pattern's first rows so the echo of the last notes opens the next pattern.
void WriteLeadWithEcho(player::ModPattern& p, const std::vector<Note>& melody, uint8_t volume) {
  WriteMelody(p, kLeadCh, 0, kPluck, volume, melody);
  player::ModPattern echo(8);
  WriteMelody(echo, kEcho, 0, kBell, static_cast<uint8_t>(volume / 2), melody, 0);
  for (int row = 0; row < 64; ++row) {
    p.At((row + kEchoDelayRows) % 64, kEcho) = echo.At(row, kEcho);
  }
}

}  // namespace

player::ModDescription Tema2() {
  player::ModDescription mod;
  mod.title = "vzine tema 2";
  mod.signature = "8CHN";
  mod.channels = 8;
  mod.samples = {Bass(), Pluck(), Pad(), Kick(), Snare(), HiHat(), Bell()};

  player::ModPattern intro(8), verse_a(8), verse_b(8), bridge(8);
  WriteHarmony(intro, true);
  WriteHarmony(verse_a, true);
  WriteHarmony(verse_b, true);
  WriteHarmony(bridge, false);
  WriteBeat(intro, false);
  WriteBeat(verse_a, true);
  WriteBeat(verse_b, true);
  WriteLeadWithEcho(verse_a, kMelodyA, 40);
  WriteLeadWithEcho(verse_b, kMelodyB, 40);
  // The bridge: only the echo bell plays the first theme, over the pads.
  player::ModPattern bell(8);
  WriteMelody(bell, kEcho, 0, kBell, 40, kMelodyA, 0);
  for (int row = 0; row < 64; ++row) bridge.At(row, kEcho) = bell.At(row, kEcho);
  // Speed 6 and tempo 140 from the start, where lead and echo are still silent.
  WriteSpeedTempo(intro, kLeadCh, 6, kEcho, 140);

  mod.patterns = {intro, verse_a, verse_b, bridge};
  mod.orders = {0, 1, 2, 3, 1, 2};
  mod.restart = 1;
  return mod;
}

}  // namespace demo
