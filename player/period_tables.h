// Note tables shared by the loaders and the arpeggios: the Amiga periods of
// 7 octaves, the boundaries between neighbouring notes, and the period-to-note
// map built from them.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace player {

constexpr int OctaveCount = 7;
constexpr int NotesPerOctave = 12;
constexpr int NoteCount = OctaveCount * NotesPerOctave;  // 84
constexpr int PeriodToNoteSize = 2048;

// Note index 0..83 = octave * 12 + note, each octave from C up to B.
extern const std::array<uint16_t, NoteCount> PeriodTable;

// Entry [octave][n] lies between note n and note n + 1 of PeriodTable.
extern const std::array<std::array<uint16_t, NotesPerOctave>, OctaveCount> NoteBoundaryTable;

// One entry per period 0..2047. Low byte: note index into PeriodTable; high
// byte: octave * 16 + note. Filled by BuildPeriodToNote at start-up.
extern std::array<uint16_t, PeriodToNoteSize> PeriodToNote;

void BuildPeriodToNote();

// The entry for one period, computed from the boundaries (what the builder
// stores for it).
uint16_t PeriodToNoteEntry(uint16_t period);

// Note index of a period through PeriodToNote; none for periods of 2048 and
// more, which lie outside the table.
std::optional<int> NoteIndexOfPeriod(uint16_t period);

// PeriodTable[index], or none when the index lies outside the 84 notes.
std::optional<uint16_t> PeriodOfNote(int index);

}  // namespace player
