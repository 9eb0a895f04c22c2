// The Sound Blaster card: a DSP at base + 6 (reset), + Ah (read data),
// + Ch (write data and command; read: write status), + Eh (read status, and
// acknowledge of the 8-bit interrupt); from DSP 3.00 on a mixer chip at
// base + 4 (register index) and + 5 (data). Base, IRQ line, 8-bit DMA channel
// and DSP version are machine settings (VZ_SB_*; VZ_SB_BASE=none: no card).
//
// The DSP version decides what the card knows: 1.xx plays direct output
// (10h) and single-cycle DMA blocks (14h); from 2.01 on it has the
// high-speed commands (48h block length, 91h one high-speed block; while
// that block plays the DSP takes no commands, before 4.00); from 3.00 on a
// mixer whose register 0Eh bit 1 switches DMA playback to stereo (bytes
// alternate between the channels, the first byte of a transfer going to the
// left); from 4.00 on the 8-bit commands C0h-C7h (auto-initialise with C6h,
// mode byte bit 5 for stereo frames, left byte first) with 45h (continue
// auto-initialise) and DAh (end auto-initialise after the current block),
// E3h (identification text), and a speaker that is always on. The time
// constant of 40h gives 1000000 / (256 - tc) samples a second (frames a
// second for stereo transfers on 4.xx). Other commands are ignored.
//
// Time: each access to the card's ports takes one ISA bus cycle (1 us) of
// the card's own clock, which runs with machine time but ahead of it while a
// program polls. The reset's AAh answers 50 us after the reset ends, the
// write status reads busy for 2 us after each write, and E1h/E3h answers
// 10 us after the command, so polling loops see what they wait for within a
// few dozen reads in either clock. DMA playback runs in machine time: byte k
// of a transfer is taken at k sample periods after its start, and the card
// raises its IRQ when the last byte of a block is taken. The IRQ is an edge:
// while one is unacknowledged (port base + Eh not read) the card raises no
// other. A DMA channel that is masked stalls the transfer until it opens.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/machine_time.h"

namespace platform {

// The card's DAC output from `time` on, unsigned 8-bit, 80h silent. A muted
// speaker (D3h before DSP 4.00) reads as 80h.
struct SbDacLevel {
  MachineTicks time;
  uint8_t left;
  uint8_t right;
};
// One listener; nullptr removes it. Changes come in time order.
void SetSoundBlasterListener(std::function<void(const SbDacLevel&)> listener);

// Brings DMA playback up to the present (its output is otherwise made when
// a block ends or the program touches the card or its DMA channel).
void SoundBlasterCatchUp();

struct SoundBlasterState {
  bool present;
  bool speaker_on;
  bool playing;  // a DMA transfer is running (or stalled)
  bool stalled;  // waiting for its DMA channel to open
  bool auto_initialise;
  bool high_speed;
  bool stereo;  // of the transfer: mixer switch or 4.xx stereo mode
  uint8_t time_constant;
  uint32_t block_bytes;   // length of the current block
  uint32_t blocks_ended;  // since the machine started
  bool irq_pending;       // raised and not yet acknowledged
};
SoundBlasterState CurrentSoundBlaster();

}  // namespace platform
