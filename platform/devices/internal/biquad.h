// A two-pole low-pass section (a biquad in direct form I, in doubles), the
// output filter of the sound devices that model an analogue stage: the FM
// card's fourth-order Butterworth is two of them, the speaker's cone one.
#pragma once
#include <cmath>

namespace platform {

class LowPassBiquad {
 public:
  LowPassBiquad() = default;
  // Corner and rate in Hz; q 0.7071 is a second-order Butterworth, 0.5412
  // and 1.3066 the two sections of a fourth-order one.
  LowPassBiquad(double corner_hz, double rate_hz, double q) {
    const double k = std::tan(M_PI * corner_hz / rate_hz);
    const double norm = 1.0 / (1.0 + k / q + k * k);
    b0_ = k * k * norm;
    a1_ = 2.0 * (k * k - 1.0) * norm;
    a2_ = (1.0 - k / q + k * k) * norm;
  }

  double Step(double x) {
    const double y = b0_ * x + 2 * b0_ * x1_ + b0_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace platform
