// The vibrato waveform: the first half of a sine scaled to 255; the second
// half of a cycle plays the same values negated.
#pragma once
#include <array>
#include <cstdint>

namespace player {

inline constexpr std::array<uint8_t, 32> VibratoSine = {
    0,   24,  49,  74,  97,  120, 141, 161, 180, 197, 212, 224, 235, 244, 250, 253,
    255, 253, 250, 244, 235, 224, 212, 197, 180, 161, 141, 120, 97,  74,  49,  24,
};

}  // namespace player
