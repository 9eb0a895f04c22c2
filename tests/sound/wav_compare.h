// Comparing a rendered WAV with the signal a device should give: reading
// the capture, the ideal values held at the host rate, a shared low-pass,
// and the best correlation over a range of lags.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fixtures {

constexpr double CompareHostHz = 48000;

struct StereoWav {
  std::vector<double> left, right;
};

inline StereoWav ReadStereoWav(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  StereoWav s;
  for (size_t i = 44; i + 3 < bytes.size(); i += 4) {
    auto sample = [&](size_t at) {
      return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) |
                                  static_cast<uint8_t>(bytes[at + 1]) << 8) /
             32768.0;
    };
    s.left.push_back(sample(i));
    s.right.push_back(sample(i + 2));
  }
  return s;
}

// Values at `rate_hz`, each held until the next, seen at the host rate.
inline std::vector<double> HeldAtHostRate(const std::vector<double>& values, double rate_hz) {
  std::vector<double> out;
  for (size_t k = 0;; ++k) {
    const auto n = static_cast<size_t>(double(k) * rate_hz / CompareHostHz);
    if (n >= values.size()) break;
    out.push_back(values[n]);
  }
  return out;
}

inline double Correlation(const std::vector<double>& a, size_t a0, const std::vector<double>& b,
                          size_t b0, size_t n) {
  double ma = 0, mb = 0;
  for (size_t i = 0; i < n; ++i) ma += a[a0 + i], mb += b[b0 + i];
  ma /= double(n);
  mb /= double(n);
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    const double x = a[a0 + i] - ma, y = b[b0 + i] - mb;
    ab += x * y;
    aa += x * x;
    bb += y * y;
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// A two-pole low-pass at 8 kHz, the same for both signals, so that neither
// the host rate's band limit nor a held signal's images are compared.
inline std::vector<double> LowPass8k(std::vector<double> x) {
  const double k = std::tan(M_PI * 8000.0 / CompareHostHz), q = std::sqrt(0.5);
  const double norm = 1 / (1 + k / q + k * k);
  const double b0 = k * k * norm, a1 = 2 * (k * k - 1) * norm, a2 = (1 - k / q + k * k) * norm;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (double& v : x) {
    const double y = b0 * (v + 2 * x1 + x2) - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = v;
    y2 = y1;
    y1 = y;
    v = y;
  }
  return x;
}

struct Alignment {
  double correlation = -1;
  size_t lag = 0;  // host frames the capture runs behind the ideal signal
};

// The best alignment of `n` host frames of the ideal signal from `from` on
// with the (filtered) capture, over lags from `min_lag` to `max_lag`.
inline Alignment BestAlignment(const std::vector<double>& captured,
                               const std::vector<double>& ideal, size_t from, size_t n,
                               size_t max_lag, size_t min_lag = 0) {
  Alignment best;
  for (size_t lag = min_lag; lag <= max_lag; ++lag) {
    if (from + lag + n > captured.size() || from + n > ideal.size()) break;
    const double r = Correlation(captured, from + lag, ideal, from, n);
    if (r > best.correlation) best = {r, lag};
  }
  return best;
}

}  // namespace fixtures
