// The output device framework: the registered outputs, the current one, and
// the hand-over of mixed buffers to the output interrupt.
//
// Each output module registers its OutputDevice records at initialisation;
// the most recently registered is the head of DeviceList, and the first one
// registered (the speaker) stays current until one is selected. A device's
// interrupt routine asks NextBuffer for the next MixBuffer and plays its
// frames; the mixer is reached only through the buffer source.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/cpu.h"
#include "platform/short_string.h"
#include "sound/atomic_value.h"
#include "sound/mix_buffer_ring.h"

namespace sound {

// A registered output. The virtual operations are in the record's slot
// order; Describe, Detect and Pause are never called by the system.
class OutputDevice {
 public:
  OutputDevice(std::string_view name, bool block_driven, uint16_t message)
      : Name(name), BlockDriven(block_driven ? 1 : 0), Message(message) {}
  virtual ~OutputDevice() = default;

  platform::ShortString<20> Name;
  uint8_t BlockDriven;  // 1: takes whole buffers through its own card interrupt
  uint16_t Message;     // number of its entry in the message table

  // The message table is never loaded, so every description is empty.
  virtual platform::ShortString<50> Describe() { return {}; }
  virtual bool Detect() = 0;
  virtual void Start(uint16_t rate_hz) = 0;
  virtual void SetRate(uint16_t rate_hz) = 0;
  virtual uint16_t ActualRate(uint16_t rate_hz) = 0;
  // The interrupt routine HookTimer installs on the timer interrupt.
  platform::InterruptHandler Handler = nullptr;
  virtual void Pause() {}
  virtual void Stop() = 0;

  OutputDevice* Next = nullptr;
};

using BufferSourceFn = MixBufferHeader* (*)();

// The output framework's state: the registry, what the output interrupt and
// the foreground share, and the settings the reader gives. The defaults are
// the start-up values.
struct OutputState {
  OutputDevice* DeviceList = nullptr;
  OutputDevice* CurrentDevice = nullptr;
  uint8_t DeviceCount = 0;
  bool Started = false;
  BufferSourceFn BufferSource = NoBuffer;  // answers nil until a song plays
  MixBufferHeader* CurrentHeader = nullptr;
  MixBufferHeader* NextHeader = nullptr;
  uint16_t FramesLeft = 0;
  const MixFrame* FramePointer = nullptr;
  uint16_t DeviceRate = 0;
  AtomicValue<uint8_t> OutputIdle{1};      // 1: the last attempt to get a frame found none
  AtomicValue<uint16_t> UnderrunCount{0};  // read and cleared by the sequencer
  uint16_t LastReleasedCount = 1;
  uint16_t DropFrames = 1;
  AtomicValue<uint16_t> MixRate{16000};  // requested rate, 16000 until the reader sets one
  platform::ShortString<20> SelectedDeviceName{"Speaker"};
  bool OutputFilter = false;  // run OutputFilterStep in the mono outputs
  // Set while NextBuffer runs: an interrupt that comes in between (through
  // SetRate's port writes) gets nothing.
  bool NextBufferBusy = false;
};

namespace state {
extern OutputState output;
}
// The machine's one output framework.
inline OutputState& Output() { return state::output; }

void RegisterDevice(OutputDevice* device);
// The first record, from the head, whose Name starts with `name` (a..z
// folded to upper case); nil when none does. "" gives the head.
OutputDevice* FindDevice(std::string_view name);
// nil is ignored; a running output is stopped, switched and started again.
void SelectDevice(OutputDevice* device);
void StartOutput();
void StopOutput();
void SetBufferSource(BufferSourceFn source);
BufferSourceFn CurrentBufferSource();
// Called by the interrupt routines with interrupts disabled: gives back the
// buffer just played, takes the next, and returns the frames now available.
uint16_t NextBuffer();
// The output drops its hold on the buffers (interrupts disabled): no current
// or next header, no frames left. StopSong runs it before it frees them.
void ReleaseBuffers();

}  // namespace sound
