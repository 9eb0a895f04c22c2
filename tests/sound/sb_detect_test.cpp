// Finding the card and talking to its DSP: the base scan, the version and
// the probes by DSP generation, the polls of a write to a card that is not
// there, and the stereo switch.
#include <string>

#include "tests/sound/sb_fixture.h"

namespace sound::testing {
namespace {

// The bases reset, in order: each reset writes 1 and then 0 to base + 6.
std::vector<uint16_t> ResetBases(const platform::PortTrace& trace) {
  std::vector<uint16_t> bases;
  for (const auto& a : trace.Writes()) {
    // Ports match by their low digit, whatever the base: a 1 written to 226h gives 220h. The 0
    // that ends a reset is skipped, or each base would be listed twice.
    if ((a.port & 0x0F) == 0x06 && a.value == 1) bases.push_back(a.port - 6);
  }
  return bases;
}

// A card_base of 0 means that no card answers. A port_setting of FFFFh lets DetectSb walk the
// bases, while 220h holds it to that one. After a failed walk base_after is the last base tried,
// 280h.
struct ScanCase {
  const char* name;
  uint16_t card_base;
  uint16_t port_setting;
  std::vector<uint16_t> tried;
  bool found;
  uint16_t base_after;
};

class SbScanTest : public SbOutputTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(SbScanTest, ResetsCandidatesInIncreasingOrder) {
  const ScanCase& c = GetParam();
  UseCard({0x0302, c.card_base});
  Dsp().SbPortSetting = c.port_setting;
  platform::PortTrace trace;
  EXPECT_EQ(DetectSb(), c.found);
  EXPECT_EQ(ResetBases(trace), c.tried);
  EXPECT_EQ(Dsp().SbBase, c.base_after);
  if (!c.found) {
    // 100 reads of base + Eh and base + Ah at every base tried.
    size_t reads = 0;
    // A read adds 1 and a write 0. Without a card the walk over eight bases makes 1600 reads, the
    // fixed base 200.
    for (const auto& a : trace.Accesses()) reads += !a.write;
    EXPECT_EQ(reads, c.tried.size() * 200);
  }
}

// FixedBaseWithoutCard puts the card at 240h and the setting at 220h: a fixed base that fails must
// not fall back to the walk.
INSTANTIATE_TEST_SUITE_P(
    Bases, SbScanTest,
    ::testing::Values(
        ScanCase{"CardAt240", 0x240, 0xFFFF, {0x210, 0x220, 0x230, 0x240}, true, 0x240},
        ScanCase{"NoCard",
                 0,
                 0xFFFF,
                 {0x210, 0x220, 0x230, 0x240, 0x250, 0x260, 0x270, 0x280},
                 false,
                 0x280},
        ScanCase{"FixedBase", 0x220, 0x220, {0x220}, true, 0x220},
        ScanCase{"FixedBaseWithoutCard", 0x240, 0x220, {0x220}, false, 0x220}),
    [](const auto& info) { return info.param.name; });

TEST_F(SbOutputTest, CardAt240IsWrittenThrough24C) {
  UseCard({0x0302, 0x240});
  InitSb();
  platform::PortTrace trace;
  WriteDsp(0xD3, Dsp().DspTimeout);
  EXPECT_EQ(DspBytes(trace, 0x240), std::vector<uint16_t>{0xD3});
}

struct VersionCase {
  uint16_t version;
  bool high_speed;
  bool pro;
  bool sb16;
};

class SbProbeTest : public SbOutputTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(SbProbeTest, VersionDecidesHighSpeedAndTheCardKind) {
  const VersionCase& c = GetParam();
  UseCard({c.version});
  platform::PortTrace trace;
  InitSb();
  EXPECT_EQ(Dsp().DspVersion, c.version);
  EXPECT_EQ(Dsp().HighSpeed, c.high_speed);
  EXPECT_EQ(DetectSbPro(), c.pro);
  EXPECT_EQ(DetectSb16(), c.sb16);
  const std::vector<uint16_t> bytes = DspBytes(trace);
  ASSERT_EQ(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xE1);
  EXPECT_EQ(bytes[1], 0xD1) << "speaker on, once";
  // The same trace is still recording, so a size that stays at 2 shows that a second InitSb sends
  // the DSP nothing.
  InitSb();
  EXPECT_EQ(DspBytes(trace).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Versions, SbProbeTest,
                         ::testing::Values(VersionCase{0x0105, false, false, false},
                                           VersionCase{0x0201, true, false, false},
                                           VersionCase{0x0302, true, true, false},
                                           VersionCase{0x0405, true, false, true}),
                         [](const auto& info) {
                           // The version goes into the name in decimal: 0105h becomes Dsp261 and
                           // 0405h Dsp1029.
                           return "Dsp" + std::to_string(info.param.version);
                         });

// The expected text is 18 characters long, the 17 visible ones and the closing zero, which the
// string comparison counts too.
TEST_F(SbOutputTest, IdentificationTextOfAVersion4Card) {
  UseCard({0x0405});
  InitSb();
  GetDspIdent();
  // The read after the closing zero runs out; its byte is what goes, so
  // the zero stays.
  EXPECT_EQ(Dsp().DspIdent.str(), std::string("VZINE MACHINE DSP") + '\0');
}

TEST_F(SbOutputTest, VersionReadSkipsALeftOverAa) {
  UseCard({0x0201});
  ASSERT_TRUE(DetectSb());
  // A second reset whose AAh nobody reads.
  platform::Out8(0x226, 1);
  platform::Out8(0x226, 0);
  // The card needs time to finish its reset. Without this wait the AAh might not yet be in the
  // read buffer, and the version read would have nothing to skip.
  platform::WaitUntil(platform::Now() + platform::MillisecondsToTicks(1));
  GetDspVersion();
  EXPECT_EQ(Dsp().DspVersion, 0x0201);
}

TEST_F(SbOutputTest, WriteToAnAbsentCardPollsTwiceAndWritesAnyway) {
  UseCard({0x0302, 0});
  platform::PortTrace trace;
  WriteDsp(0x10, 10);
  EXPECT_EQ(Dsp().DspReady, 0);
  std::vector<uint16_t> reads;
  for (const auto& a : trace.Accesses()) {
    if (!a.write) reads.push_back(a.port);
  }
  // A timeout of 10 gives nine polls of the status port 22Ch. One read of 22Ah then empties the
  // data port in case the DSP is blocked on it, and nine more polls follow: 19 reads before the
  // byte goes out.
  std::vector<uint16_t> expected(9, 0x22C);
  expected.push_back(0x22A);
  expected.insert(expected.end(), 9, 0x22C);
  EXPECT_EQ(reads, expected);
  EXPECT_EQ(DspBytes(trace), std::vector<uint16_t>{0x10});
}

TEST_F(SbOutputTest, WriteShowsItsByteAndTheWaitsOutcome) {
  UseCard({0x0302, 0});
  Display().DiagnosticDisplay = true;
  WriteDsp(0x91, 10);
  // Text memory holds a character and then its colour for each cell, so even offsets spell the
  // text and odd ones hold attributes.
  const uint8_t* cells = platform::RealPointer(0xB800, 0);
  EXPECT_EQ(std::string({char(cells[0]), char(cells[2]), char(cells[4]), char(cells[6])}), "0091");
  EXPECT_EQ(cells[1], 0x60);
  EXPECT_EQ(cells[8], 'A') << "the wait ran out";
  EXPECT_EQ(cells[9], 0x40);
}

TEST_F(SbOutputTest, StereoSwitchKeepsTheOtherBitsOnAProCard) {
  UseCard({0x0302});
  ASSERT_TRUE(DetectSbPro());
  // 20h stands for the bits that belong to others. Stereo is bit 1, so switching it on must give
  // 22h, and a plain write of 02h would fail.
  WriteMixer(0x0E, 0x20);
  SetSbStereo(true);
  EXPECT_EQ(ReadMixer(0x0E), 0x22);
  EXPECT_TRUE(Dsp().StereoOutput);
  SetSbStereo(false);
  EXPECT_EQ(ReadMixer(0x0E), 0x20);
}

TEST_F(SbOutputTest, StereoSwitchLeavesAVersion4CardAlone) {
  UseCard({0x0405});
  ASSERT_TRUE(DetectSb16());
  // The trace opens after detection, so it sees just the switch, which may not even read the
  // mixer.
  platform::PortTrace trace;
  SetSbStereo(true);
  EXPECT_TRUE(trace.Accesses().empty());
  EXPECT_FALSE(Dsp().StereoOutput);
}

}  // namespace
}  // namespace sound::testing
