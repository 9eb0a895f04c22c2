// "Tema 1": four channels in A minor, Am - F - C - G, 125 BPM.
// Channel 1 drums, 2 bass, 3 lead, 4 chords as arpeggios.
#include "demo/music/instruments.h"
#include "demo/music/score.h"
#include "demo/music/songs.h"

namespace demo {
namespace {

constexpr int kDrums = 0, kBassCh = 1, kLead = 2, kChords = 3;

struct Chord {
  const char* bass;  // root, low
  const char* high;  // its octave
  const char* fifth;
  const char* arp_root;
  uint8_t arp;  // 0xy intervals
};
// Am, F, C, G
constexpr Chord kBars[4] = {{"A-1", "A-2", "E-2", "A-2", 0x37},
                            {"F-1", "F-2", "C-2", "F-2", 0x47},
                            {"C-2", "C-3", "G-2", "C-2", 0x47},
                            {"G-1", "G-2", "D-2", "G-2", 0x47}};

void WriteBass(player::ModPattern& p) {
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& c = kBars[bar];
    const int r = bar * 16;
    const std::vector<Note> line = {{c.bass, 4},  {c.bass, 2}, {c.high, 2}, {c.bass, 2},
                                    {c.fifth, 2}, {c.bass, 2}, {c.high, 2}};
    WriteMelody(p, kBassCh, r, kBass, 38, line, 0);
  }
}

void WriteChords(player::ModPattern& p) {
  for (int bar = 0; bar < 4; ++bar) {
    WriteArpeggioChord(p, kChords, bar * 16, kBars[bar].arp_root, kBars[bar].arp);
  }
}

void WriteBeat(player::ModPattern& p, bool full) {
  for (int bar = 0; bar < 4; ++bar) {
    const int r = bar * 16;
    if (full) {
      WriteDrums(p, kDrums, r, kKick, "x.......x.x.....", 36);
      WriteDrums(p, kDrums, r, kSnare, "....x.......x...", 36);
      WriteDrums(p, kDrums, r, kHat, "..o...o.......oo", 32);
    } else {
      WriteDrums(p, kDrums, r, kHat, "..o...o.......oo", 32);
    }
  }
  // A fill into the next pattern.
  if (full) WriteDrums(p, kDrums, 48, kSnare, "....x.......x...", 36);
}

const std::vector<Note> kThemeA = {
    {"E-3", 4}, {"D-3", 4}, {"C-3", 4}, {"B-2", 2}, {"C-3", 2},  // Am
    {"A-2", 6}, {"C-3", 2}, {"F-3", 4}, {"E-3", 4},              // F
    {"G-3", 4}, {"E-3", 2}, {"C-3", 2}, {"D-3", 4}, {"E-3", 4},  // C
    {"D-3", 6}, {"B-2", 2}, {"G-2", 6}, {"---", 2}};             // G

const std::vector<Note> kThemeB = {
    {"A-3", 4}, {"G-3", 2}, {"E-3", 2}, {"C-3", 4}, {"E-3", 4},  // Am
    {"F-3", 4}, {"E-3", 2}, {"D-3", 2}, {"C-3", 4}, {"A-2", 4},  // F
    {"G-2", 2}, {"C-3", 2}, {"E-3", 4}, {"G-3", 4}, {"E-3", 4},  // C
    {"D-3", 8}, {"B-2", 4}, {"D-3", 2}, {"E-3", 2}};             // G, leading home

// The break: the lead alone in long notes over the chords.
const std::vector<Note> kBreak = {{"C-3", 8}, {"B-2", 8}, {"A-2", 8}, {"C-3", 8}, {"E-3", 8},
                                  {"G-3", 8}, {"F#3", 8}, {"G-3", 4}, {"B-2", 4}};

}  // namespace

player::ModDescription Tema1() {
  player::ModDescription mod;
  mod.title = "vzine tema 1";
  mod.channels = 4;
  mod.samples = {Bass(), Pluck(), Pad(), Kick(), Snare(), HiHat(), Bell()};

  player::ModPattern intro(4), theme_a(4), theme_b(4), pause(4);
  for (player::ModPattern* p : {&intro, &theme_a, &theme_b, &pause}) WriteChords(*p);
  for (player::ModPattern* p : {&intro, &theme_a, &theme_b}) WriteBass(*p);
  WriteBeat(intro, false);
  WriteBeat(theme_a, true);
  WriteBeat(theme_b, true);
  WriteBeat(pause, false);
  WriteMelody(theme_a, kLead, 0, kPluck, 34, kThemeA);
  WriteMelody(theme_b, kLead, 0, kPluck, 34, kThemeB);
  WriteMelody(pause, kLead, 0, kPluck, 36, kBreak, 0x33);
  // The break's bass: one long root a bar, fading (volume slide down).
  for (int bar = 0; bar < 4; ++bar) {
    pause.At(bar * 16, kBassCh) = {kBass, Period(kBars[bar].bass), 0xC, 40};
    for (int r = 8; r < 16; ++r) pause.At(bar * 16 + r, kBassCh) = {0, 0, 0xA, 0x02};
  }

  mod.patterns = {intro, theme_a, theme_b, pause};
  mod.orders = {0, 1, 2, 3, 1, 2};
  mod.restart = 1;  // the song repeats from the first theme
  return mod;
}

}  // namespace demo
