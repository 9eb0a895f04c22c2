#include "demo/music/instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 8363.0;  // bytes a second at period 428
constexpr int kCycle = 64;        // bytes per waveform cycle of the pitched instruments

int8_t ToByte(double v) { return static_cast<int8_t>(std::lround(std::clamp(v, -1.0, 1.0) * 127)); }

// A fixed-seed generator so every build makes the same noise.
class Noise {
 public:
  double Next() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<double>((state_ >> 8) & 0xFFFF) / 32768.0 - 1.0;
  }

 private:
  uint32_t state_ = 0x1234567u;
};

player::ModSample Make(const char* name, int length, const std::function<double(int)>& wave,
                       uint32_t loop_start = 0, uint32_t loop_length = 0, uint8_t volume = 64) {
  player::ModSample s;
  s.name = name;
  s.data.resize(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) s.data[static_cast<size_t>(i)] = ToByte(wave(i));
  s.loop_start = loop_start;
  s.loop_length = loop_length;
  s.volume = volume;
  return s;
}

// Phase 0..1 within the 64-byte cycle.
double Phase(int i) { return static_cast<double>(i % kCycle) / kCycle; }

}  // namespace

player::ModSample Bass() {
  // A saw with its top harmonics rolled off: the first six partials.
  return Make(
      "bass", kCycle * 4,
      [](int i) {
        double v = 0;
        for (int h = 1; h <= 6; ++h) v += std::sin(2 * kPi * h * Phase(i)) / h;
        return 0.55 * v;
      },
      0, kCycle * 4);
}

player::ModSample Pluck() {
  // Square-ish tone whose brightness and level fall over 0.3 s, then a loop
  // of whole cycles at the final level so long notes can be faded by effect.
  const int attack = kCycle * 40;
  return Make(
      "pluck lead", attack + kCycle * 4,
      [attack](int i) {
        const double t = std::min(i, attack) / kRate;
        const double level = 0.35 + 0.65 * std::exp(-t / 0.08);
        const double bright = 0.15 + 0.85 * std::exp(-t / 0.05);
        double v = 0;
        for (int h = 1; h <= 7; h += 2)
          v += std::sin(2 * kPi * h * Phase(i)) / h * (h == 1 ? 1 : bright);
        return level * 0.9 * v;
      },
      attack, kCycle * 4);
}

player::ModSample Pad() {
  // Two triangles, 128 against 129 cycles over the loop: the loop closes on
  // itself and the second voice, 13 cents sharp, beats gently with the first.
  const int length = kCycle * 128;
  return Make(
      "soft pad", length,
      [length](int i) {
        const double a = std::asin(std::sin(2 * kPi * Phase(i))) * 2 / kPi;
        const double b = std::asin(std::sin(2 * kPi * 129.0 * i / length)) * 2 / kPi;
        return 0.42 * (a + b);
      },
      0, length, 32);
}

player::ModSample Kick() {
  return Make("kick", 2600, [](int i) {
    const double t = i / kRate;
    // Frequency falls from 170 to 45 Hz: the phase is its integral.
    const double phase = 2 * kPi * (45 * t + 125 * 0.03 * (1 - std::exp(-t / 0.03)));
    return 0.95 * std::sin(phase) * std::exp(-t / 0.12);
  });
}

player::ModSample Snare() {
  Noise noise;
  return Make("snare", 2400, [noise](int i) mutable {
    const double t = i / kRate;
    const double tone = std::sin(2 * kPi * 185 * t) * std::exp(-t / 0.04);
    return 0.75 * noise.Next() * std::exp(-t / 0.07) + 0.5 * tone;
  });
}

player::ModSample HiHat() {
  Noise noise;
  double last = 0;
  return Make(
      "hihat", 700,
      [noise, last](int i) mutable {
        const double n = noise.Next();
        const double high = n - last;  // a first difference keeps the hiss, drops the rumble
        last = n;
        return 0.6 * high * std::exp(-(i / kRate) / 0.018);
      },
      0, 0, 40);
}

player::ModSample Bell() {
  // Partials at 1, 2.76 and 5.4 times the fundamental, each decaying on its own.
  return Make("bell", 6000, [](int i) {
    const double t = i / kRate;
    const double f = kRate / kCycle;
    return 0.6 * std::sin(2 * kPi * f * t) * std::exp(-t / 0.5) +
           0.3 * std::sin(2 * kPi * 2.76 * f * t) * std::exp(-t / 0.2) +
           0.15 * std::sin(2 * kPi * 5.4 * f * t) * std::exp(-t / 0.08);
  });
}

}  // namespace demo
