// "Tema 3": six channels in E minor, Em - C - D - Bm, written as an S3M at
// 112 BPM. Channel 1 kick and snare, 2 hats, 3 bass, 4 lead, 5 bell answer,
// 6 chords as arpeggios.
#include "demo/music/instruments.h"
#include "demo/music/score.h"
#include "demo/music/songs.h"
#include "demo/music/to_s3m.h"

namespace demo {
namespace {

// Zero-based, so one below the channel numbers listed above. Cells lie row by row, kChannels wide,
// so an index of 6 or more would address a cell of the next row.
constexpr int kDrums = 0, kHats = 1, kBassCh = 2, kLead = 3, kAnswer = 4, kChords = 5;
constexpr int kChannels = 6;

struct Bar {
  const char* root;
  const char* fifth;
  const char* arp_root;
  // Two semitone offsets, one per hex digit: 0x37 adds 3 and 7 to the root (E, G, B, minor), 0x47
  // adds 4 and 7 (C, E, G, major).
  uint8_t arp;
};
// Em, C, D, Bm
constexpr Bar kBars[4] = {{"E-1", "B-1", "E-2", 0x37},
                          {"C-2", "G-1", "C-2", 0x47},
                          {"D-2", "A-1", "D-2", 0x47},
                          {"B-1", "F#1", "B-1", 0x37}};

void WriteHarmony(player::ModPattern& p, bool bass) {
  for (int bar = 0; bar < 4; ++bar) {
    const Bar& b = kBars[bar];
    WriteArpeggioChord(p, kChords, bar * 16, b.arp_root, b.arp);
    if (!bass) continue;
    // The lengths must fill the bar: 3 + 3 + 2 + 4 + 2 + 2 = 16 rows.
    WriteMelody(p, kBassCh, bar * 16, kBass, 40,
                {{b.root, 3}, {b.root, 3}, {b.fifth, 2}, {b.root, 4}, {b.fifth, 2}, {b.root, 2}},
                0);
  }
}

void WriteBeat(player::ModPattern& p, bool full) {
  for (int bar = 0; bar < 4; ++bar) {
    const int r = bar * 16;
    WriteDrums(p, kHats, r, kHat, full ? "o.x.o.x.o.x.o.xo" : "..o...o...o...o.", 30);
    if (!full) continue;
    // Kick and snare share one channel, so their hits must not meet: the kick falls on rows 0, 6
    // and 10 of the bar, the snare on 4 and 12.
    WriteDrums(p, kDrums, r, kKick, "x.....x...x.....", 38);
    WriteDrums(p, kDrums, r, kSnare, "....x.......x...", 36);
  }
}

// Each source line adds up to 16 rows, rests included, so the phrases change with the chords and
// the four fill a 64-row pattern.
const std::vector<Note> kCall = {{"B-2", 6},  {"G-2", 2}, {"E-2", 4}, {"F#2", 4},  // Em
                                 {"G-2", 6},  {"E-2", 2}, {"C-3", 8},              // C
                                 {"A-2", 6},  {"F#2", 2}, {"D-2", 4}, {"A-2", 4},  // D
                                 {"B-2", 12}, {"---", 4}};                         // Bm

const std::vector<Note> kLift = {{"E-3", 4}, {"D-3", 4}, {"B-2", 4}, {"G-2", 4},  // Em
                                 {"C-3", 4}, {"B-2", 4}, {"G-2", 4}, {"E-2", 4},  // C
                                 {"F#2", 4}, {"A-2", 4}, {"D-3", 4}, {"C#3", 4},  // D
                                 {"D-3", 8}, {"B-2", 8}};                         // Bm

// The bell answers each phrase in the rows the lead holds.
const std::vector<Note> kAnswerLine = {{"---", 12}, {"E-3", 2},  {"G-3", 2},  {"---", 12},
                                       {"G-3", 2},  {"E-3", 2},  {"---", 12}, {"F#3", 2},
                                       {"A-3", 2},  {"---", 12}, {"F#3", 4}};

}  // namespace

player::S3mDescription Tema3() {
  player::ModDescription mod;
  mod.title = "vzine tema 3";
  mod.channels = kChannels;
  // The order here sets the instrument numbers. ToS3m keeps it and the cells refer to it by
  // number, so moving an entry changes which sound the notes play.
  mod.samples = {Bass(), Pluck(), Pad(), Kick(), Snare(), HiHat(), Bell()};

  player::ModPattern intro(kChannels), call(kChannels), lift(kChannels), outro(kChannels);
  WriteHarmony(intro, false);
  WriteHarmony(call, true);
  WriteHarmony(lift, true);
  WriteHarmony(outro, true);
  WriteBeat(intro, false);
  WriteBeat(call, true);
  WriteBeat(lift, true);
  WriteBeat(outro, false);
  WriteMelody(call, kLead, 0, kPluck, 36, kCall);
  WriteMelody(call, kAnswer, 0, kBell, 30, kAnswerLine, 0);
  WriteMelody(lift, kLead, 0, kPluck, 38, kLift);
  WriteMelody(outro, kAnswer, 0, kBell, 34, kCall, 0);

  mod.patterns = {intro, call, lift, outro};
  // Indexes into the pattern list above: intro, call, lift, call again, outro.
  mod.orders = {0, 1, 2, 1, 3};
  return ToS3m(mod, 112);
}

}  // namespace demo
