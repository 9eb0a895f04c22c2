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
// with the (filtered) capture, over lags from `min_lag` to `max_lag`: the
// lag of the highest correlation coefficient. Done at every lag of a tenth of a second
// of 48 kHz frames, so each lag costs one product per frame: the ideal
// passage is taken less its mean once, which makes the sum of products the
// covariance, and the capture's sums come from running totals.
inline Alignment BestAlignment(const std::vector<double>& captured,
                               const std::vector<double>& ideal, size_t from, size_t n,
                               size_t max_lag, size_t min_lag = 0) {
  Alignment best;
  if (n == 0 || from + n > ideal.size()) return best;
  std::vector<double> b(ideal.begin() + from, ideal.begin() + from + n);
  double mb = 0;
  for (const double v : b) mb += v;
  mb /= double(n);
  double bb = 0;
  for (double& v : b) {
    v -= mb;
    bb += v * v;
  }
  // sum[i] and square[i]: totals of the capture's first i frames.
  const size_t end = std::min(captured.size(), from + max_lag + n);
  std::vector<double> sum(end + 1, 0.0), square(end + 1, 0.0);
  for (size_t i = 0; i < end; ++i) {
    sum[i + 1] = sum[i] + captured[i];
    square[i + 1] = square[i] + captured[i] * captured[i];
  }
  // A capture that holds still has no variance; its rounding is not one.
  const double still = 1e-12 * double(n);
  for (size_t lag = min_lag; lag <= max_lag; ++lag) {
    const size_t a0 = from + lag;
    if (a0 + n > captured.size()) break;
    const double* a = captured.data() + a0;
    double ab = 0;
    for (size_t i = 0; i < n; ++i) ab += a[i] * b[i];
    const double sa = sum[a0 + n] - sum[a0];
    const double aa = square[a0 + n] - square[a0] - sa * sa / double(n);
    const double r = aa > still && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
    if (r > best.correlation) best = {r, lag};
  }
  return best;
}

}  // namespace fixtures
