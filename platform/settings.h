// Machine settings: what PC the program runs on. Read once from VZ_*
// environment variables; defaults give a well-equipped PC.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine_time.h"

namespace platform {

struct MachineSettings {
  bool headless = false;                  // VZ_HEADLESS=1
  ClockMode clock = ClockMode::RealTime;  // VZ_CLOCK, virtual when headless
  std::string input_script;               // VZ_INPUT
  std::string shots_dir;                  // VZ_SHOTS
  std::string wav_capture;                // VZ_WAV
  bool host_audio = true;                 // VZ_AUDIO: the live audio device, off when headless

  uint32_t heap_bytes = 16u << 20;      // VZ_HEAP_KB: the program's main heap
  uint32_t video_memory_kb = 1024;      // VZ_VIDEO_KB
  bool vesa_bios = true;                // VZ_NO_VESA=1 turns it off
  uint16_t vesa_version = 0x0200;       // VZ_VESA_VERSION (hex: 0102 or 0200)
  uint8_t window_a_attributes = 0x07;   // VZ_WINDOW_A: VESA window attributes
  uint8_t window_b_attributes = 0x00;   // VZ_WINDOW_B
  uint16_t window_granularity_kb = 64;  // VZ_WINDOW_GRANULARITY_KB
  uint16_t window_size_kb = 64;         // VZ_WINDOW_SIZE_KB
  bool mouse_driver = true;             // VZ_NO_MOUSE=1 turns it off

  uint16_t sb_base = 0x220;  // VZ_SB_BASE (hex; "none" gives 0: no card)
  uint8_t sb_irq = 7;        // VZ_SB_IRQ
  uint8_t sb_dma = 1;        // VZ_SB_DMA
  // The IRQ line or the DMA channel was chosen by its setting: it stays when
  // the program names its own (TakeSoundBlasterLines), as a forced mismatch.
  bool sb_irq_set = false;
  bool sb_dma_set = false;
  uint16_t sb_dsp_version = 0x0302;  // VZ_SB_DSP (e.g. 2.01 -> 0201)
  uint16_t lpt_right = 0x378;        // VZ_LPT_RIGHT (hex): printer port of the right DAC
  std::string printer_spool;         // VZ_PRINTER: a file, or "|command"

  int window_scale = 0;     // VZ_SCALE, 0 = fit the desktop
  bool fullscreen = false;  // VZ_FULLSCREEN=1

  // DOS memory: free conventional memory below A000h, upper memory blocks
  // in C800h..EFFFh (reachable while the UMB link is on), and one large host
  // block outside the 1 MiB space that DOS hands out as its largest block.
  uint32_t dos_free_kb = 400;               // VZ_DOS_FREE_KB (0..600)
  std::vector<uint32_t> umb_kb = {64, 32};  // VZ_UMB_KB, comma list ("" = none)
  uint32_t host_block_mb = 64;              // VZ_HOST_BLOCK_MB (0 = none)

  // Real-time clock: how far machine time may run ahead of the host clock
  // (the host audio buffer's length).
  uint32_t audio_lead_ms = 40;  // VZ_AUDIO_LEAD_MS (0..500)
};

// The settings of the running machine.
const MachineSettings& Settings();
// Reads the VZ_* environment; bad values are reported on standard error and
// left at their defaults.
MachineSettings SettingsFromEnvironment();
// The VZ_* values SettingsFromEnvironment would report and leave at their
// defaults, for a tool that takes the same values as options and refuses
// bad ones instead.
struct SettingProblem {
  std::string name;      // VZ_SB_IRQ
  std::string value;     // as given
  std::string expected;  // "0..15"
};
std::vector<SettingProblem> SettingProblems();
// Replaces the settings (tests, tools); the machine is reset to match.
void ConfigureMachine(const MachineSettings& settings);

// The machine is ours, so its card sits where the program's configuration
// says: the Sound Blaster's IRQ line and 8-bit DMA channel become `irq` and
// `dma` (the reader's vzine.ini), except one a VZ_SB_* setting chose. The
// card must be idle (no transfer running); the settings follow.
void TakeSoundBlasterLines(uint8_t irq, uint8_t dma);

// One line per setting for --help texts.
std::string SettingsHelp();

}  // namespace platform
