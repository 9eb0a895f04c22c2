// Internal to platform/: host keys as the BIOS keyboard buffer holds them.
#pragma once
#include <cstdint>

namespace platform {

// Scan code and character; ascii 0 marks an extended key (arrows, F-keys...).
struct BiosKey {
  uint8_t ascii = 0;
  uint8_t scan = 0;
};

// A printable character (space to tilde) typed on a US keyboard.
bool BiosKeyForChar(char32_t c, BiosKey& key);

}  // namespace platform
