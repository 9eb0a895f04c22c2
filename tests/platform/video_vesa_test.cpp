// The VESA BIOS as the toolkit's Screen drives it: adapter and mode
// information at their offsets, setting and querying modes, no-VESA cards.
#include <array>
#include <cstring>
#include <vector>

#include "platform/address_space.h"
#include "tests/platform/video_machine.h"

namespace {

using video_test::VideoMachine;

class VesaBios : public VideoMachine {
 protected:
  std::vector<uint16_t> ModeList(const std::array<uint8_t, 512>& info) {
    const platform::FarPointer list{Word(info.data(), 16), Word(info.data(), 14)};
    std::vector<uint16_t> modes;
    for (uint16_t at = list.offset;; at += 2) {
      const uint8_t* entry = platform::RealPointer(list.segment, at);
      const uint16_t mode = static_cast<uint16_t>(entry[0] | (entry[1] << 8));
      if (mode == 0xFFFF || modes.size() > 16) break;
      modes.push_back(mode);
    }
    return modes;
  }
};

TEST_F(VesaBios, AdapterInfoReportsSignatureVersionMemoryAndModes) {
  std::array<uint8_t, 512> info;
  info.fill(0xCC);
  const platform::Registers regs = Int10(0x4F00, 0, 0, 0, info.data());
  EXPECT_EQ(regs.ax, 0x004F);
  EXPECT_EQ(std::memcmp(info.data(), "VESA", 4), 0);
  EXPECT_EQ(info[4], 0x00);              // minor
  EXPECT_EQ(info[5], 0x02);              // major
  EXPECT_EQ(Word(info.data(), 18), 16);  // 1024 KB in 64 KB units
  // 1280 x 1024 needs more than 1 MB.
  EXPECT_EQ(ModeList(info), (std::vector<uint16_t>{0x100, 0x101, 0x103, 0x105}));
  // Without "VBE2" in the block only 256 bytes are written.
  EXPECT_EQ(info[255], 0x00);
  EXPECT_EQ(info[256], 0xCC);
  const platform::FarPointer oem{Word(info.data(), 8), Word(info.data(), 6)};
  EXPECT_GT(std::strlen(reinterpret_cast<const char*>(platform::RealPointer(oem))), 0u);
}

TEST_F(VesaBios, AdapterInfoFollowsTheSettings) {
  struct Case {
    uint32_t memory_kb;
    uint16_t version;
    uint16_t memory_units;
    std::vector<uint16_t> modes;
  };
  const Case cases[] = {
      {256, 0x0200, 4, {0x100}},
      {512, 0x0102, 8, {0x100, 0x101, 0x103}},
      {2048, 0x0200, 32, {0x100, 0x101, 0x103, 0x105, 0x107}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memory_kb);
    platform::MachineSettings settings = video_test::HeadlessSettings();
    settings.video_memory_kb = c.memory_kb;
    settings.vesa_version = c.version;
    Start(settings);
    std::array<uint8_t, 512> info{};
    ASSERT_EQ(Int10(0x4F00, 0, 0, 0, info.data()).ax, 0x004F);
    EXPECT_EQ(Word(info.data(), 4), c.version);
    EXPECT_EQ(Word(info.data(), 18), c.memory_units);
    EXPECT_EQ(ModeList(info), c.modes);
  }
}

TEST_F(VesaBios, Vbe2RequestFillsTheLongBlockOnlyOnAVersion2Bios) {
  for (uint16_t version : {uint16_t{0x0200}, uint16_t{0x0102}}) {
    SCOPED_TRACE(version);
    platform::MachineSettings settings = video_test::HeadlessSettings();
    settings.vesa_version = version;
    Start(settings);
    std::array<uint8_t, 512> info;
    info.fill(0xCC);
    std::memcpy(info.data(), "VBE2", 4);
    ASSERT_EQ(Int10(0x4F00, 0, 0, 0, info.data()).ax, 0x004F);
    EXPECT_EQ(std::memcmp(info.data(), "VESA", 4), 0);
    EXPECT_EQ(info[511], version >= 0x0200 ? 0x00 : 0xCC);
  }
}

TEST_F(VesaBios, ModeInfoOf101hAtItsOffsets) {
  std::array<uint8_t, 256> info;
  info.fill(0xCC);
  ASSERT_EQ(Int10(0x4F01, 0, 0x101, 0, info.data()).ax, 0x004F);
  const uint8_t* b = info.data();
  EXPECT_EQ(Word(b, 0) & 0x0001, 0x0001);  // supported
  EXPECT_EQ(Word(b, 0) & 0x0010, 0x0010);  // graphics
  EXPECT_EQ(b[2], 0x07);                   // window A: present, readable, writable
  EXPECT_EQ(b[3], 0x00);                   // no window B
  EXPECT_EQ(Word(b, 4), 64);               // granularity, KB
  EXPECT_EQ(Word(b, 6), 64);               // window size, KB
  EXPECT_EQ(Word(b, 8), 0xA000);
  EXPECT_EQ(Word(b, 10), 0x0000);
  EXPECT_NE(Word(b, 14), 0);    // window function segment
  EXPECT_EQ(Word(b, 16), 640);  // bytes per line
  EXPECT_EQ(Word(b, 18), 640);
  EXPECT_EQ(Word(b, 20), 480);
  EXPECT_EQ(b[24], 1);  // planes
  EXPECT_EQ(b[25], 8);  // bits per pixel
  EXPECT_EQ(b[27], 4);  // packed pixel
  EXPECT_EQ(b[29], 2);  // three pages in 1 MB
  // The toolkit's usability test: low byte non-zero and one of bits 4..11.
  EXPECT_NE(Word(b, 0) & 0xFF, 0);
  EXPECT_NE((Word(b, 0) >> 4) & 0xFF, 0);
}

TEST_F(VesaBios, ModesLargerThanVideoMemoryAreNotSupported) {
  std::array<uint8_t, 256> info{};
  EXPECT_EQ(Int10(0x4F01, 0, 0x107, 0, info.data()).ax, 0x014F);
  EXPECT_EQ(Int10(0x4F01, 0, 0x150, 0, info.data()).ax, 0x014F);
  EXPECT_EQ(Int10(0x4F02, 0x107).ax, 0x014F);
  EXPECT_EQ(Int10(0x4F03).bx, 0x0003);  // still in text mode
}

TEST_F(VesaBios, SetModeAndCurrentMode) {
  EXPECT_EQ(Int10(0x4F03).bx, 0x0003);
  EXPECT_EQ(Int10(0x4F02, 0x101).ax, 0x004F);
  platform::Registers regs = Int10(0x4F03);
  EXPECT_EQ(regs.ax, 0x004F);
  EXPECT_EQ(regs.bx, 0x0101);
  // BIOS set mode 3 returns to text, as the Screen's Done does.
  Int10(0x0003);
  EXPECT_EQ(Int10(0x4F03).bx, 0x0003);
  regs = Int10(0x0F00);
  EXPECT_EQ(regs.al(), 0x03);
  EXPECT_EQ(regs.ah(), 80);
  Int10(0x0013);
  regs = Int10(0x0F00);
  EXPECT_EQ(regs.al(), 0x13);
  EXPECT_EQ(regs.ah(), 40);
}

TEST_F(VesaBios, SetModeClearsVideoMemoryUnlessBit15) {
  ASSERT_EQ(Int10(0x4F02, 0x101).ax, 0x004F);
  *platform::RealPointer(0xA000, 0x0010) = 0x5A;
  ASSERT_EQ(Int10(0x4F02, 0x8101).ax, 0x004F);
  EXPECT_EQ(*platform::RealPointer(0xA000, 0x0010), 0x5A);
  ASSERT_EQ(Int10(0x4F02, 0x0101).ax, 0x004F);
  EXPECT_EQ(*platform::RealPointer(0xA000, 0x0010), 0x00);
}

TEST_F(VesaBios, Mode13hThroughTheVesaSetIsOneLinearWindow) {
  ASSERT_EQ(Int10(0x4F02, 0x0013).ax, 0x004F);
  EXPECT_EQ(Int10(0x4F03).bx, 0x0013);
  uint8_t* window = platform::RealPointer(0xA000, 0);
  // 320 x 200 bytes, contiguous through one segment.
  EXPECT_EQ(platform::RealPointer(0xA000, 63999), window + 63999);
  EXPECT_EQ(platform::RealPointer(0xA000 + 320 / 16, 0), window + 320);
}

TEST_F(VesaBios, CardWithoutVesaBiosAnswersNoVesaFunction) {
  platform::MachineSettings settings = video_test::HeadlessSettings();
  settings.vesa_bios = false;
  Start(settings);
  std::array<uint8_t, 256> info;
  info.fill(0xCC);
  const platform::Registers regs = Int10(0x4F00, 0, 0, 0, info.data());
  EXPECT_NE(regs.ax, 0x004F);
  EXPECT_NE(regs.ah(), 0x00);  // the toolkit's test for a failed call
  EXPECT_EQ(info[0], 0xCC);
  EXPECT_NE(Int10(0x4F02, 0x101).ax, 0x004F);
  EXPECT_NE(Int10(0x4F03).ax, 0x004F);
  // The plain VGA BIOS still sets mode 13h.
  Int10(0x0013);
  EXPECT_EQ(Int10(0x0F00).al(), 0x13);
}

TEST_F(VesaBios, DisplayStartIsSetAndReadBack) {
  ASSERT_EQ(Int10(0x4F02, 0x101).ax, 0x004F);
  EXPECT_EQ(Int10(0x4F07, 0x0000, 0, 480).ax, 0x004F);
  const platform::Registers regs = Int10(0x4F07, 0x0001);
  EXPECT_EQ(regs.ax, 0x004F);
  EXPECT_EQ(regs.bh(), 0);
  EXPECT_EQ(regs.cx, 0);
  EXPECT_EQ(regs.dx, 480);
  // A mode set puts the display start back to the top.
  ASSERT_EQ(Int10(0x4F02, 0x101).ax, 0x004F);
  EXPECT_EQ(Int10(0x4F07, 0x0001).dx, 0);
}

TEST_F(VesaBios, WindowAndDisplayFunctionsAreInvalidInTextMode) {
  EXPECT_EQ(Int10(0x4F05, 0x0000, 0, 1).ax, 0x034F);
  EXPECT_EQ(Int10(0x4F07, 0x0000, 0, 480).ax, 0x034F);
}

}  // namespace
