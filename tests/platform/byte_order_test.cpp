#include "platform/byte_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::AppendBe16;
using platform::AppendBe32;
using platform::AppendLe16;
using platform::AppendLe32;

// Each value with its bytes in both orders; the top bits are set where they
// can be, so that a sign extension or a lost shift shows.
struct Case32 {
  uint32_t value;
  std::vector<uint8_t> le;
};

TEST(ByteOrder, ThirtyTwoBitValuesReadAndWriteInBothOrders) {
  const Case32 cases[] = {
      {0x00000000, {0x00, 0x00, 0x00, 0x00}},
      {0x04034B50, {0x50, 0x4B, 0x03, 0x04}},  // a ZIP entry's signature
      {0x80FF017F, {0x7F, 0x01, 0xFF, 0x80}},
      {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case32& c : cases) {
    const std::vector<uint8_t> be(c.le.rbegin(), c.le.rend());
    EXPECT_EQ(platform::ReadLe32(c.le.data()), c.value) << std::hex << c.value;
    EXPECT_EQ(platform::ReadBe32(be.data()), c.value) << std::hex << c.value;
    std::vector<uint8_t> out;
    AppendLe32(out, c.value);
    EXPECT_EQ(out, c.le);
    out.clear();
    AppendBe32(out, c.value);
    EXPECT_EQ(out, be);
    std::vector<uint8_t> stored(4);
    platform::WriteLe32(stored.data(), c.value);
    EXPECT_EQ(stored, c.le);
    platform::WriteBe32(stored.data(), c.value);
    EXPECT_EQ(stored, be);
  }
}

TEST(ByteOrder, SixteenBitValuesReadOnlyTheirTwoBytes) {
  // The bytes after the value are not part of it.
  const uint8_t bytes[] = {0x34, 0xF2, 0xAA, 0xAA};
  EXPECT_EQ(platform::ReadLe16(bytes), 0xF234);
  EXPECT_EQ(platform::ReadBe16(bytes), 0x34F2);
  uint8_t stored[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  platform::WriteLe16(stored, 0x80FE);
  EXPECT_EQ(stored[0], 0xFE);
  EXPECT_EQ(stored[1], 0x80);
  EXPECT_EQ(stored[2], 0xAA);
  platform::WriteBe16(stored, 0x80FE);
  EXPECT_EQ(stored[0], 0x80);
  EXPECT_EQ(stored[1], 0xFE);
  std::vector<uint8_t> out = {0x11};
  AppendLe16(out, 0x0201);
  AppendBe16(out, 0x0201);
  EXPECT_EQ(out, (std::vector<uint8_t>{0x11, 0x01, 0x02, 0x02, 0x01}));
}

}  // namespace
