// Internal to platform/devices/: the parts of the Sound Blaster card and
// what they tell each other: the DSP's command side (sb_dsp_chip.cpp), its DMA
// playback (sb_playback.cpp) and the mixer chip (sb_mixer.cpp).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/internal/clock.h"
#include "platform/internal/dma_request.h"
#include "platform/machine_time.h"

namespace platform {

struct SbConfig {
  uint16_t base;
  uint8_t irq;
  uint8_t dma;
  uint16_t version;  // major << 8 | minor
};

// The mixer chip on base + 4/5 (DSP 3.00 and later).
void StartSbMixer(const SbConfig& config);
bool SbMixerStereo();  // register 0Eh bit 1, on the cards that have it

// The DAC levels from `time` on, unsigned 8-bit.
struct SbLevel {
  MachineTicks time;
  uint8_t left;
  uint8_t right;
};

// The DSP's output stage: the DAC levels, through the speaker switch; a run
// of them in time order (DMA playback hands over a run at a time).
void SbOutput(MachineTicks time, uint8_t left, uint8_t right);
void SbOutputRun(SbLevel* levels, size_t count);
// What leaves the card (sb_output.cpp): to the mix and the test listener.
void StartSbOutput();
void StopSbOutput();
void SbAnalogOutput(const SbLevel* levels, size_t count);
// The block-end interrupt of the DSP.
void SbRaiseIrq8();

// DMA playback of the DSP: pulls bytes from its channel at the sample rate.
class SbPlayback : public DmaRequester {
 public:
  void Reset(const SbConfig& config);
  void SetTimeConstant(uint8_t tc);
  // A new transfer of `bytes` bytes from now on. Stereo frames (4.xx) take
  // two bytes a sample period; otherwise the mixer switch decides whether
  // the bytes alternate between the channels.
  void Start(uint32_t bytes, bool auto_initialise, bool high_speed, bool stereo_frames);
  void ExitAutoInitialise() { exit_after_block_ = true; }
  void ContinueAutoInitialise() { exit_after_block_ = false; }
  void Stop();

  bool Active() const { return active_; }
  bool HighSpeedActive() const { return active_ && high_speed_; }
  bool Stalled() const { return active_ && stalled_; }
  bool AutoInitialise() const { return auto_initialise_; }
  bool Stereo() const { return active_ && (stereo_frames_ || mixer_stereo_); }
  uint8_t TimeConstant() const { return time_constant_; }
  uint32_t BlockBytes() const { return block_bytes_; }
  uint32_t BlocksEnded() const { return blocks_ended_; }

  void DmaCatchUp() override { Advance(Now()); }
  void DmaChannelReady() override;

 private:
  // Bytes pulled from the channel in one go, and the levels they make.
  static constexpr size_t RunBytes = 1024;

  void Advance(MachineTicks until);
  uint64_t PeriodsEndedBy(MachineTicks until) const;
  void EndBlock();
  MachineTicks PeriodTime(uint64_t index) const;
  void Reschedule();

  uint8_t dma_channel_ = 1;
  uint8_t time_constant_ = 0;
  bool active_ = false;
  bool stalled_ = false;
  bool auto_initialise_ = false;
  bool high_speed_ = false;
  bool stereo_frames_ = false;
  bool mixer_stereo_ = false;
  bool exit_after_block_ = false;
  uint32_t block_bytes_ = 0;
  uint32_t done_ = 0;        // bytes of the block taken
  uint32_t byte_count_ = 0;  // bytes of the transfer taken: odd ones go right in stereo
  MachineTicks epoch_ = 0;   // time of period 0
  uint64_t periods_ = 0;     // periods taken since epoch_
  uint8_t left_ = 0x80;
  uint8_t right_ = 0x80;
  uint32_t blocks_ended_ = 0;
  EventId event_ = 0;
  std::array<uint8_t, RunBytes> run_bytes_{};
  std::array<SbLevel, RunBytes> run_levels_{};
};

}  // namespace platform
