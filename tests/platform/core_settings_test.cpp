// Machine settings from the VZ_* environment.
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/settings.h"
#include "tests/platform/core_machine.h"

namespace core_test {
namespace {

using platform::MachineSettings;

// Set writes to the real process environment, so a value stays visible to each later
// SettingsFromEnvironment call in the same test until it is overwritten or unset. That is why the
// table loops unset each name, while the headless test leaves its first variable in place on
// purpose.
class SettingsTest : public ::testing::Test {
 protected:
  // The last argument makes setenv replace an existing value, so a test may set the same name
  // twice. setenv copies both strings.
  static void Set(const char* name, const char* value) { setenv(name, value, 1); }

 private:
  CleanEnvironment environment_;
};

// One variable, its text and a predicate over the whole settings object, so that rows can check
// fields of different types in one table.
struct GoodCase {
  const char* name;
  const char* value;
  std::function<bool(const MachineSettings&)> check;
};

TEST_F(SettingsTest, GoodValuesAreTaken) {
  // Each row fixes one parsing rule. A base port is hexadecimal with or without the prefix: "240"
  // gives 0x240, not 240. A DSP version packs major and minor into two bytes, so "2.01" gives
  // 0x0201 and "0405" gives 0x0405. The heap size is converted to bytes (512 becomes 524288),
  // while video memory stays in kilobytes.
  const GoodCase cases[] = {
      {"VZ_SB_BASE", "240", [](auto& s) { return s.sb_base == 0x240; }},
      {"VZ_SB_BASE", "0x260", [](auto& s) { return s.sb_base == 0x260; }},
      {"VZ_SB_IRQ", "5", [](auto& s) { return s.sb_irq == 5; }},
      {"VZ_SB_DMA", "3", [](auto& s) { return s.sb_dma == 3; }},
      {"VZ_SB_DSP", "2.01", [](auto& s) { return s.sb_dsp_version == 0x0201; }},
      {"VZ_SB_DSP", "0405", [](auto& s) { return s.sb_dsp_version == 0x0405; }},
      {"VZ_HEAP_KB", "512", [](auto& s) { return s.heap_bytes == 512u * 1024; }},
      {"VZ_VIDEO_KB", "2048", [](auto& s) { return s.video_memory_kb == 2048; }},
      {"VZ_NO_VESA", "1", [](auto& s) { return !s.vesa_bios; }},
      {"VZ_VESA_VERSION", "0102", [](auto& s) { return s.vesa_version == 0x0102; }},
      {"VZ_NO_MOUSE", "1", [](auto& s) { return !s.mouse_driver; }},
      {"VZ_WINDOW_A", "03", [](auto& s) { return s.window_a_attributes == 3; }},
      {"VZ_WINDOW_GRANULARITY_KB", "4", [](auto& s) { return s.window_granularity_kb == 4; }},
      {"VZ_SCALE", "2", [](auto& s) { return s.window_scale == 2; }},
      {"VZ_FULLSCREEN", "1", [](auto& s) { return s.fullscreen; }},
      {"VZ_PRINTER", "|lpr", [](auto& s) { return s.printer_spool == "|lpr"; }},
      {"VZ_WAV", "out.wav", [](auto& s) { return s.wav_capture == "out.wav"; }},
      {"VZ_DOS_FREE_KB", "100", [](auto& s) { return s.dos_free_kb == 100; }},
      {"VZ_UMB_KB", "60", [](auto& s) { return s.umb_kb == std::vector<uint32_t>{60}; }},
      {"VZ_UMB_KB", "64,32,16",
       [](auto& s) {
         // The list keeps the order in which it was written; vector equality checks order as well
         // as length.
         return s.umb_kb == std::vector<uint32_t>{64, 32, 16};
       }},
      {"VZ_UMB_KB", "", [](auto& s) { return s.umb_kb.empty(); }},
      {"VZ_HOST_BLOCK_MB", "0", [](auto& s) { return s.host_block_mb == 0; }},
      {"VZ_AUDIO_LEAD_MS", "80", [](auto& s) { return s.audio_lead_ms == 80; }},
      {"VZ_CLOCK", "virtual", [](auto& s) { return s.clock == platform::ClockMode::Virtual; }},
  };
  for (const GoodCase& c : cases) {
    Set(c.name, c.value);
    EXPECT_TRUE(c.check(platform::SettingsFromEnvironment())) << c.name << "=" << c.value;
    // Without this the variable would still be set while later rows are parsed, and a row would no
    // longer test one variable alone.
    unsetenv(c.name);
  }
}

TEST_F(SettingsTest, HeadlessMeansVirtualUnlessTheClockIsGiven) {
  // With neither variable set, the default is real time; the checks below are measured against
  // this.
  EXPECT_EQ(platform::SettingsFromEnvironment().clock, platform::ClockMode::RealTime);
  Set("VZ_HEADLESS", "1");
  MachineSettings s = platform::SettingsFromEnvironment();
  EXPECT_TRUE(s.headless);
  EXPECT_EQ(s.clock, platform::ClockMode::Virtual);
  // VZ_HEADLESS is still set here, so this shows that an explicit clock wins over the one headless
  // mode implies.
  Set("VZ_CLOCK", "realtime");
  EXPECT_EQ(platform::SettingsFromEnvironment().clock, platform::ClockMode::RealTime);
}

TEST_F(SettingsTest, BadValuesAreReportedAndLeftAtTheirDefaults) {
  const MachineSettings defaults;
  // The rows cover different ways to fail: out of range ("16" where IRQ lines end at 15), not a
  // number, an empty list item, a negative size and trailing text after a number. "2.1" is refused
  // although "2.01" is accepted, so the minor version needs both digits.
  const std::pair<const char*, const char*> bad[] = {
      {"VZ_SB_IRQ", "16"},       {"VZ_SB_IRQ", "seven"},       {"VZ_SB_BASE", "xyz"},
      {"VZ_SB_DSP", "2.1"},      {"VZ_HEADLESS", "maybe"},     {"VZ_CLOCK", "fast"},
      {"VZ_DOS_FREE_KB", "700"}, {"VZ_UMB_KB", "100,100"},     {"VZ_UMB_KB", "64,,32"},
      {"VZ_VIDEO_KB", "-1"},     {"VZ_HOST_BLOCK_MB", "12MB"}, {"VZ_VESA_VERSION", "0500"},
  };
  for (const auto& [name, value] : bad) {
    Set(name, value);
    // Capture starts just before the call and ends just after it, so err holds this row's messages
    // alone. googletest allows one stderr capture at a time, so each start needs its matching
    // GetCapturedStderr before the next row.
    testing::internal::CaptureStderr();
    const MachineSettings s = platform::SettingsFromEnvironment();
    const std::string err = testing::internal::GetCapturedStderr();
    // Only the variable's name is required in the message; the wording is free to change.
    EXPECT_NE(err.find(name), std::string::npos) << name << "=" << value << " not reported";
    // These fields are compared on every row, whichever variable is bad, so a rejected value may
    // not disturb its neighbours either.
    EXPECT_EQ(s.sb_irq, defaults.sb_irq);
    EXPECT_EQ(s.sb_base, defaults.sb_base);
    EXPECT_EQ(s.sb_dsp_version, defaults.sb_dsp_version);
    EXPECT_EQ(s.headless, defaults.headless);
    EXPECT_EQ(s.dos_free_kb, defaults.dos_free_kb);
    EXPECT_EQ(s.umb_kb, defaults.umb_kb);
    EXPECT_EQ(s.video_memory_kb, defaults.video_memory_kb);
    EXPECT_EQ(s.host_block_mb, defaults.host_block_mb);
    unsetenv(name);
  }
}

TEST_F(SettingsTest, HelpNamesEveryVariableOnItsOwnLine) {
  // The added newline lets a variable on the very first help line match the same pattern as the
  // rest.
  const std::string help = "\n" + platform::SettingsHelp();
  for (const char* name : {"VZ_HEADLESS",
                           "VZ_CLOCK",
                           "VZ_INPUT",
                           "VZ_SHOTS",
                           "VZ_WAV",
                           "VZ_HEAP_KB",
                           "VZ_VIDEO_KB",
                           "VZ_NO_VESA",
                           "VZ_WINDOW_A",
                           "VZ_WINDOW_B",
                           "VZ_WINDOW_GRANULARITY_KB",
                           "VZ_WINDOW_SIZE_KB",
                           "VZ_NO_MOUSE",
                           "VZ_SB_BASE",
                           "VZ_SB_IRQ",
                           "VZ_SB_DMA",
                           "VZ_SB_DSP",
                           "VZ_VESA_VERSION",
                           "VZ_PRINTER",
                           "VZ_SCALE",
                           "VZ_FULLSCREEN",
                           "VZ_DOS_FREE_KB",
                           "VZ_UMB_KB",
                           "VZ_HOST_BLOCK_MB",
                           "VZ_AUDIO_LEAD_MS"}) {
    // The pattern is anchored on both sides, by the line start with two spaces and by the equals
    // sign, so a name mentioned inside another variable's description does not count.
    EXPECT_NE(help.find(std::string("\n  ") + name + "="), std::string::npos) << name;
  }
}

TEST_F(SettingsTest, ConfigureMachineResetsARunningCore) {
  MachineSettings settings = VirtualSettings();
  platform::ConfigureMachine(settings);
  platform::ResetCore();
  // Moves the clock away from zero; otherwise the check for zero below would hold even without a
  // reset.
  platform::WaitUntil(5000);
  settings.dos_free_kb = 100;
  platform::ConfigureMachine(settings);
  EXPECT_EQ(platform::Now(), 0u) << "a fresh machine";
  EXPECT_EQ(platform::Settings().dos_free_kb, 100u);
  // The fixture has no TearDown of its own, so the test stops the core it started.
  platform::StopCore();
}

}  // namespace
}  // namespace core_test
