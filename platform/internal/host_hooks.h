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

}  // namespace platform
