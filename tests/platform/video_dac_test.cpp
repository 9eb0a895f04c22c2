// The DAC through its ports, in the order the toolkit's palettes use them.
#include "platform/devices/video_card.h"
#include "platform/ports.h"
#include "tests/platform/video_machine.h"

namespace {

using platform::In8;
using platform::Out8;
using video_test::VideoMachine;

using VgaDacPorts = VideoMachine;

// Drives the palette ports and compares the card's stored entries with what was sent. A write to
// 3C8h or 3C7h picks the entry for writing or reading, and three accesses to 3C9h then pass red,
// green and blue before the index moves on. The tests look at the table through this reference, so
// checking an entry does not disturb a port sequence in progress.
const platform::DacTable& Dac() { return platform::ActiveVideoCard()->Dac().Entries(); }

TEST_F(VgaDacPorts, WriteSequenceAutoIncrementsAfterBlue) {
  Out8(0x3C8, 10);
  for (uint8_t v : {1, 2, 3, 4, 5, 6}) Out8(0x3C9, v);
  EXPECT_EQ(Dac()[10], (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(Dac()[11], (std::array<uint8_t, 3>{4, 5, 6}));
  // 3C8h reads back the entry the next write goes to: 10, plus two full triples.
  EXPECT_EQ(In8(0x3C8), 12);
}

TEST_F(VgaDacPorts, ComponentsKeepSixBits) {
  Out8(0x3C8, 0);
  Out8(0x3C9, 0xFF);
  Out8(0x3C9, 0x40);
  Out8(0x3C9, 0x3F);
  // The upper two bits are dropped, not clamped: FFh becomes 63 and 40h becomes 0.
  EXPECT_EQ(Dac()[0], (std::array<uint8_t, 3>{63, 0, 63}));
}

TEST_F(VgaDacPorts, ReadSequenceReturnsAllEntriesAndWraps) {
  // ReadDac: index 0 to 3C7h, then 768 reads.
  Out8(0x3C8, 0);
  // Red and green together differ for all 256 entries, so a shifted read cannot pass. Entry 200 is
  // 8, 50, 55.
  for (int i = 0; i < 256; ++i) {
    Out8(0x3C9, i & 63);
    Out8(0x3C9, (i >> 2) & 63);
    Out8(0x3C9, 63 - (i & 63));
  }
  Out8(0x3C7, 0);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(In8(0x3C9), i & 63) << i;
    ASSERT_EQ(In8(0x3C9), (i >> 2) & 63) << i;
    ASSERT_EQ(In8(0x3C9), 63 - (i & 63)) << i;
  }
  // After entry 255 the sequence continues at 0.
  EXPECT_EQ(In8(0x3C9), 0);
  // Entry 0 holds 0, 0, 63; the blue value shows that the wrapped read is at the right component.
  EXPECT_EQ(In8(0x3C9), 0);
  EXPECT_EQ(In8(0x3C9), 63);
}

TEST_F(VgaDacPorts, WriteSequenceWrapsFrom255To0) {
  // The index is eight bits wide, so the second triple lands in entry 0 with no new index written.
  Out8(0x3C8, 255);
  for (uint8_t v : {7, 8, 9, 10, 11, 12}) Out8(0x3C9, v);
  EXPECT_EQ(Dac()[255], (std::array<uint8_t, 3>{7, 8, 9}));
  EXPECT_EQ(Dac()[0], (std::array<uint8_t, 3>{10, 11, 12}));
}

TEST_F(VgaDacPorts, ReadAndWriteSequencesKeepTheirOwnPlace) {
  Out8(0x3C8, 20);
  Out8(0x3C9, 30);
  Out8(0x3C9, 31);
  Out8(0x3C9, 32);
  // Starts a second triple and leaves it after red, so the read sequence below begins in the
  // middle of a write.
  Out8(0x3C8, 40);
  Out8(0x3C9, 1);  // red of entry 40
  Out8(0x3C7, 20);
  EXPECT_EQ(In8(0x3C7), 0x03);  // DAC state: reading
  EXPECT_EQ(In8(0x3C9), 30);
  Out8(0x3C9, 2);  // green of entry 40, the write sequence goes on
  EXPECT_EQ(In8(0x3C9), 31);
  Out8(0x3C9, 3);
  EXPECT_EQ(In8(0x3C9), 32);
  EXPECT_EQ(Dac()[40], (std::array<uint8_t, 3>{1, 2, 3}));
  // The write index moved to 41 after blue; the three reads of entry 20 did not count towards it.
  EXPECT_EQ(In8(0x3C8), 41);
}

TEST_F(VgaDacPorts, NewIndexRestartsAtRed) {
  Out8(0x3C8, 5);
  Out8(0x3C9, 9);  // red only
  Out8(0x3C8, 6);
  Out8(0x3C9, 1);
  Out8(0x3C9, 2);
  Out8(0x3C9, 3);
  // Red was stored as soon as it was written, without waiting for green and blue. The new index
  // then dropped the unfinished triple, so 1 went to red of entry 6.
  EXPECT_EQ(Dac()[5][0], 9);
  EXPECT_EQ(Dac()[6], (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(In8(0x3C7), 0x00);  // DAC state: writing
}

TEST_F(VgaDacPorts, PixelMaskStartsOpen) {
  EXPECT_EQ(In8(0x3C6), 0xFF);
  // Reads back the full byte; what the mask does to the picture is tested with the frames.
  Out8(0x3C6, 0x0F);
  EXPECT_EQ(In8(0x3C6), 0x0F);
}

}  // namespace
