// The output device framework: the registered outputs, the current one, and
// the hand-over of mixed buffers to the output interrupt.
//
// Each output module registers its OutputDevice records at initialisation;
// the most recently registered is the head of DeviceList, and the first one
// registered (the speaker) stays current until one is selected. A device's
// interrupt routine asks NextBuffer for the next MixBuffer and plays its
// frames; the mixer is reached only through the buffer source.
#pragma once
#include <atomic>
#include <cstdint>
#include <string_view>

#include "platform/cpu.h"
#include "platform/short_string.h"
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

// Registry state.
extern OutputDevice* DeviceList;
extern OutputDevice* CurrentDevice;
extern uint8_t DeviceCount;
extern bool Started;

// What the output interrupt and the foreground share.
extern MixBufferHeader* CurrentHeader;
extern MixBufferHeader* NextHeader;
extern uint16_t FramesLeft;
extern const MixFrame* FramePointer;
extern uint16_t DeviceRate;
extern std::atomic<uint8_t> OutputIdle;      // 1: the last attempt to get a frame found none
extern std::atomic<uint16_t> UnderrunCount;  // read and cleared by the sequencer
extern uint16_t LastReleasedCount;
extern uint16_t DropFrames;
extern std::atomic<uint16_t> MixRate;  // requested rate, 16000 until the reader sets one
extern platform::ShortString<20> SelectedDeviceName;
extern bool OutputFilter;  // run OutputFilterStep in the mono outputs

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

// Start-up state: no device, the buffer source answering nil, the defaults
// above. Runs once before the output modules register (and between tests).
void ResetOutputFramework();

}  // namespace sound
