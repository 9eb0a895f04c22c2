// Zip files for tests: members stored or deflated, with the header fields a
// hostile or damaged zip lies about set by hand.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fixtures {

struct ZipMember {
  std::string name;
  std::vector<uint8_t> data;
  bool deflate = false;
  std::optional<uint32_t> declared_size{};  // in place of the data's size
  std::optional<uint32_t> crc{};            // in place of the data's CRC-32
  std::optional<uint16_t> method{};         // in place of 0 (stored) or 8 (deflated)
  uint16_t flags = 0;
};

std::vector<uint8_t> ZipFile(const std::vector<ZipMember>& members);

// Bytes of a text.
std::vector<uint8_t> Bytes(const std::string& text);

}  // namespace fixtures
