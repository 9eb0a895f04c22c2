// A fresh machine with the sound outputs registered as at start-up, and
// buffers of chosen frames handed to the output as the mixer would.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/ports.h"
#include "sound/mix_buffer_ring.h"
#include "sound/output_device.h"
#include "sound/output_modules.h"
#include "sound/timer.h"
#include "tests/support/scratch_drive.h"

namespace sound::testing {

// A frame whose group sums are A (channel 1) and B (channel 2).
inline MixFrame GroupFrame(int16_t a, int16_t b) {
  MixFrame f{};
  f.Values[0] = a;
  f.Values[1] = b;
  return f;
}

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::StartTestMachine(4u << 20);
    Register();
  }
  // The outputs' start-up, as the reader runs it.
  static void Register() { InitOutputs(); }
  void TearDown() override {
    StopOutput();
    SetBufferSource(nullptr);
    Output() = {};
    Timer() = {};
  }

  // Queues one buffer of `frames` computed for `rate_hz`; the buffer source
  // hands out queued buffers in order.
  void Queue(std::vector<MixFrame> frames, uint16_t rate_hz) {
    buffers_.emplace_back();
    Buffer& b = buffers_.back();
    b.frames = std::move(frames);
    b.header.Data = b.frames.data();
    b.header.FrameCount = static_cast<uint16_t>(b.frames.size());
    b.header.Rate = rate_hz;
    b.header.Channels = 16;
    b.header.WidthCode = 1;
    b.header.Full = 1;
    queue_.push_back(&b.header);
    current_ = this;
    SetBufferSource(Source);
  }

  // Selects and starts `name` (as StartSong would) at `rate_hz`.
  OutputDevice* StartDevice(const char* name, uint16_t rate_hz) {
    OutputDevice* d = FindDevice(name);
    EXPECT_NE(d, nullptr) << name;
    SelectDevice(d);
    Output().MixRate = rate_hz;
    Output().DeviceRate = 0;
    StartOutput();
    return d;
  }

  // One interrupt of the current device, as the timer would deliver it.
  static void Interrupt() { Output().CurrentDevice->Handler(); }

  static std::vector<platform::PortAccess> WritesTo(const platform::PortTrace& trace,
                                                    uint16_t port) {
    std::vector<platform::PortAccess> out;
    for (const auto& a : trace.Writes()) {
      if (a.port == port) out.push_back(a);
    }
    return out;
  }

 private:
  struct Buffer {
    std::vector<MixFrame> frames;
    MixBufferHeader header;
  };
  static MixBufferHeader* Source() {
    if (current_->queue_.empty()) return nullptr;
    MixBufferHeader* h = current_->queue_.front();
    current_->queue_.pop_front();
    return h;
  }

  std::deque<Buffer> buffers_;
  std::deque<MixBufferHeader*> queue_;
  static inline OutputTest* current_ = nullptr;
};

}  // namespace sound::testing
