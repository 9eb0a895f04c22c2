#include "player/period_tables.h"

namespace player {

const std::array<uint16_t, NoteCount> PeriodTable = {
    1712, 1616, 1525, 1440, 1359, 1283, 1211, 1143, 1078, 1018, 961, 907,  //
    856,  808,  763,  720,  679,  641,  605,  571,  539,  509,  480, 453,  //
    428,  404,  381,  360,  340,  321,  303,  286,  270,  254,  240, 227,  //
    214,  202,  191,  180,  170,  160,  151,  143,  135,  127,  120, 113,  //
    107,  101,  95,   90,   85,   80,   76,   71,   67,   64,   60,  57,   //
    53,   50,   48,   45,   42,   40,   38,   36,   34,   32,   30,  28,   //
    27,   25,   24,   22,   21,   20,   19,   18,   17,   16,   15,  14,
};

const std::array<std::array<uint16_t, NotesPerOctave>, OctaveCount> NoteBoundaryTable = {{
    {1664, 1570, 1482, 1399, 1321, 1247, 1177, 1110, 1048, 989, 934, 881},
    {832, 785, 741, 699, 660, 623, 588, 555, 524, 494, 466, 440},
    {416, 392, 370, 350, 330, 312, 294, 278, 262, 247, 233, 220},
    {208, 196, 185, 175, 165, 155, 147, 139, 131, 123, 116, 110},
    {104, 98, 92, 87, 82, 78, 73, 69, 65, 62, 58, 55},
    {51, 49, 46, 43, 41, 39, 37, 35, 33, 31, 29, 27},
    {26, 24, 23, 21, 20, 19, 18, 17, 16, 15, 14, 14},
}};

std::array<uint16_t, PeriodToNoteSize> PeriodToNote = {};

uint16_t PeriodToNoteEntry(uint16_t period) {
  // The first octave whose last boundary lies below the period, then the
  // first note of it whose boundary does; a period equal to a boundary thus
  // goes to the higher note. Periods of 14 and less fall through every
  // octave and count as note 0 of octave 0, as do periods above 1664.
  for (int octave = 0; octave < OctaveCount; ++octave) {
    const auto& bounds = NoteBoundaryTable[octave];
    if (bounds[NotesPerOctave - 1] >= period) continue;
    for (int note = 0; note < NotesPerOctave; ++note) {
      if (bounds[note] < period) {
        const int index = octave * NotesPerOctave + note;
        return static_cast<uint16_t>(((octave * 16 + note) << 8) | index);
      }
    }
  }
  return 0;
}

void BuildPeriodToNote() {
  for (int period = 0; period < PeriodToNoteSize; ++period) {
    PeriodToNote[period] = PeriodToNoteEntry(static_cast<uint16_t>(period));
  }
}

std::optional<int> NoteIndexOfPeriod(uint16_t period) {
  if (period >= PeriodToNoteSize) return std::nullopt;
  return PeriodToNote[period] & 0xFF;
}

std::optional<uint16_t> PeriodOfNote(int index) {
  if (index < 0 || index >= NoteCount) return std::nullopt;
  return PeriodTable[index];
}

}  // namespace player
