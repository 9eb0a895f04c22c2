// Golden renders: the CRC-32 and length of each named render, kept in a file
// of "name crc32 bytes" lines under tests/sound/golden. A change that alters
// the sound on purpose runs the tests with VZ_UPDATE_GOLDEN=1, which rewrites
// the file in place of checking, and the new file is reviewed with the change
// (git diff shows which renders moved).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/sound/fixture_songs.h"

namespace fixtures {

class GoldenChecksums {
 public:
  // `file` below tests/sound/golden; `about` heads the file when rewritten.
  GoldenChecksums(const std::string& file, std::string about)
      : path_(std::string(VZ_SOURCE_DIR) + "/tests/sound/golden/" + file),
        about_(std::move(about)) {}

  // Checks `bytes` against the stored checksum of `name`; with
  // VZ_UPDATE_GOLDEN set, stores theirs and marks the test skipped.
  void Check(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const Entry got{Crc32(bytes), bytes.size()};
    std::map<std::string, Entry> stored = Read();
    if (std::getenv("VZ_UPDATE_GOLDEN") != nullptr) {
      stored[name] = got;
      Write(stored);
      GTEST_SKIP() << "golden checksum of " << name << " rewritten";
    }
    const auto found = stored.find(name);
    ASSERT_NE(found, stored.end()) << "no golden checksum for " << name << " in " << path_;
    EXPECT_EQ(got.bytes, found->second.bytes) << name;
    EXPECT_EQ(got.crc, found->second.crc) << name << std::hex << ": render CRC-32 0x" << got.crc;
  }

 private:
  struct Entry {
    uint32_t crc = 0;
    size_t bytes = 0;
  };

  std::map<std::string, Entry> Read() const {
    std::map<std::string, Entry> stored;
    std::ifstream in(path_);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
      std::string name, crc;
      Entry entry;
      if (fields >> name >> crc >> entry.bytes) {
        entry.crc = static_cast<uint32_t>(std::stoul(crc, nullptr, 16));
        stored[name] = entry;
      }
    }
    return stored;
  }

  void Write(const std::map<std::string, Entry>& stored) const {
    std::ofstream out(path_);
    out << about_;
    for (const auto& [name, entry] : stored) {
      char crc[16];
      std::snprintf(crc, sizeof crc, "%08x", entry.crc);
      out << name << ' ' << crc << ' ' << entry.bytes << '\n';
    }
  }

  std::string path_;
  std::string about_;
};

}  // namespace fixtures
