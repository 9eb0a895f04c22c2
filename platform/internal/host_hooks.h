// Internal to platform/: hooks by which backends and device models take part
// in the machine's idle steps.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// Runs at every idle step (Idle, each WaitUntil quantum, key waits): the host
// event pump, the input script, the display refresh. Returns an id for removal.
int AddIdleHook(std::function<void()> hook);
void RemoveIdleHook(int id);

// Video windows at A000h..B7FFh: the video card maps seg:off onto video memory.
using VideoWindowMapper = uint8_t* (*)(uint16_t segment, uint16_t offset);
void SetVideoWindowMapper(VideoWindowMapper mapper);

// The console's key waits tell the host when the program waits for input
// (the host side is platform/host/host_input.cpp).
// The program waits for input and none is pending: when the script is used up
// this ends the run with "input script ended" and exit code 124.
//
// "Used up" means every line applied and one idle step more (the last wait
// has run out). Then the run ends at the first of: ReadKey finding the
// keyboard buffer empty; NoteWaitingForInput with the buffer empty; or
// KeyPressed returning false once 250 ms of machine time have passed since
// (a polling loop's grace to act on the last commands). A loop that also
// reads the mouse queue calls this when neither a key nor a mouse event is
// pending; it returns at once otherwise.
void NoteWaitingForInput();
// KeyPressed found no key: after a used-up script has given the program a
// short span of machine time to act on what it got, the run ends.
void NoteKeyPollEmpty();

}  // namespace platform
