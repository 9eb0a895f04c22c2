/*
 * Checks app::Crc16Xmodem against a known check value and against a separate bit-by-bit
 * calculation with polynomial 1021h and start value 0. The comparison uses pseudo-random data from
 * a fixed seed, so a failure repeats. A further test passes the result for one block in as the
 * start value of the next and expects the same CRC as a single pass.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "app/data_check.h"

namespace {

// The register as the bit-serial routine keeps it: data bits shifted in at
// the bottom, two zero bytes of augmentation at the end.
uint16_t BitSerialCrc(const std::vector<uint8_t>& data) {
  uint16_t reg = 0;
  auto feed = [&reg](uint8_t byte) {
    for (int bit = 7; bit >= 0; --bit) {
      const bool top = reg & 0x8000;
      reg = static_cast<uint16_t>((reg << 1) | ((byte >> bit) & 1));
      if (top) reg ^= 0x1021;
    }
  };
  for (uint8_t b : data) feed(b);
  // The zero bytes push the last 16 data bits through the register. For the single byte 01h it
  // holds 0001h before them and 1021h, the CRC, after.
  feed(0);
  feed(0);
  return reg;
}

TEST(Crc16Xmodem, CheckValueOfTheStandardString) {
  const std::string text = "123456789";
  EXPECT_EQ(app::Crc16Xmodem(0, reinterpret_cast<const uint8_t*>(text.data()), text.size()),
            0x31C3);
}

TEST(Crc16Xmodem, EmptyInputIsZero) { EXPECT_EQ(app::Crc16Xmodem(0, nullptr, 0), 0x0000); }

TEST(Crc16Xmodem, TableFormEqualsAugmentedBitSerialForm) {
  std::mt19937 random(7);
  for (size_t length : {1u, 2u, 17u, 16384u, 16385u}) {
    std::vector<uint8_t> data(length);
    for (auto& b : data) b = static_cast<uint8_t>(random());
    EXPECT_EQ(app::Crc16Xmodem(0, data.data(), data.size()), BitSerialCrc(data)) << length;
  }
}

TEST(Crc16Xmodem, BlocksChainLikeOnePass) {
  std::vector<uint8_t> data(40000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31 + 7);
  uint16_t chained = app::Crc16Xmodem(0, data.data(), 16384);
  chained = app::Crc16Xmodem(chained, data.data() + 16384, data.size() - 16384);
  EXPECT_EQ(chained, app::Crc16Xmodem(0, data.data(), data.size()));
}

}  // namespace
