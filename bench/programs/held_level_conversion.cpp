// How a held-level device (a printer-port DAC) reaches the 48 kHz mix, in
// quality and cost, for each way the mix can take its frames:
//   own frames + soxr:  the device's 74,574 Hz frames (each the mean over 16
//                       PIT clocks), converted by soxr HQ;
//   96 kHz + soxr 2:1:  the exact mean over each 1/96,000 s, then soxr HQ's
//                       2:1 step (what the mix does by default);
//   48 kHz area:        the exact mean over each host frame, nothing more
//                       (vzplay --resample area).
// The signals are level histories as LevelHistory keeps them, with levels
// far finer than a DAC's 256 so that only the conversion is measured:
//   1 kHz, every clock:  a sine whose level changes at every PIT clock; the
//                        SNR is the sine against everything else;
//   1 kHz at 22,096 Hz:  the same sine held between writes at the sample
//                        rate of the DAC outputs (one write per timer
//                        interrupt); its images below 24 kHz belong to the
//                        signal and are fitted out with the sine;
//   20 kHz, every clock: the level of a tone near the band's edge (the
//                        frames' own low-pass);
//   N kHz, every clock:  a tone the host rate cannot carry; what is left of
//                        it, relative to the tone.
// The cost is the CPU time of the frames and the conversion per second of
// the 22,096 Hz signal.
#include <soxr.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/pcm_mix.h"
#include "platform/devices/level_history.h"
#include "platform/machine_time.h"

namespace {

using LevelHistory = platform::LevelHistory<1>;
using platform::MachineTicks;
using platform::PitClockHz;

constexpr int32_t Scale = 1 << 19;  // steps of full scale (triangles: 64-bit sums)
constexpr double Seconds = 4.0;
constexpr uint32_t Host = platform::HostPcmRate;
constexpr uint32_t OwnTicks = 16;  // the DAC's own frames

enum class Path { OwnFrames, Double, Triangles, Area };
const char* const PathNames[] = {"own frames + soxr", "96k means + soxr 2:1",
                                 "96k triangles + soxr", "48 kHz area"};

// soxr as the mix sets it up (platform/host/resampler.cpp): high quality,
// 32-bit float interleaved, one thread.
class Soxr {
 public:
  Soxr(double in_rate, double out_rate) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    soxr_ = soxr_create(in_rate, out_rate, 1, &error, &io, &quality, &runtime);
    if (error != nullptr || soxr_ == nullptr) std::abort();
  }
  ~Soxr() { soxr_delete(soxr_); }
  Soxr(const Soxr&) = delete;
  Soxr& operator=(const Soxr&) = delete;
  void Process(const float* in, size_t frames, std::vector<float>& out) {
    if (frames > 0) Drain(in, frames, out);
  }
  void Flush(std::vector<float>& out) { Drain(nullptr, 0, out); }

 private:
  void Drain(const float* in, size_t frames, std::vector<float>& out) {
    float buffer[4096];
    for (;;) {
      size_t used = 0, made = 0;
      soxr_process(soxr_, in, frames, &used, buffer, 4096, &made);
      out.insert(out.end(), buffer, buffer + made);
      if (in != nullptr) {
        in += used;
        frames -= used;
        if (frames == 0 && made < 4096) return;
      } else if (made < 4096) {
        return;
      }
    }
  }
  soxr_t soxr_;
};

// The level at clock t of a signal: a function of the moment it is written.
using Signal = std::function<double(double seconds)>;

// Renders `Seconds` of the signal, written every `write_ticks` clocks (1:
// every clock; else at the nearest clock of each sample of that rate),
// through `path`; returns the 48 kHz frames and the CPU time taken.
std::vector<float> Convert(Path path, const Signal& signal, double write_rate, double* cpu_s) {
  LevelHistory levels({0}, Scale);
  std::unique_ptr<Soxr> soxr;
  if (path == Path::OwnFrames) {
    soxr = std::make_unique<Soxr>(double(PitClockHz) / OwnTicks, Host);
  } else if (path == Path::Double || path == Path::Triangles) {
    soxr = std::make_unique<Soxr>(2.0 * Host, Host);
  }
  std::vector<float> out, frames;
  const MachineTicks total = static_cast<MachineTicks>(Seconds * PitClockHz);
  const MachineTicks step = PitClockHz / 1000;  // render every millisecond, as the mix does
  uint64_t next = 0;                            // frame to render next
  uint64_t sample = 0;                          // next write
  double spent = 0;
  for (MachineTicks t0 = 0; t0 < total; t0 += step) {
    const MachineTicks t1 = t0 + step;
    // The writes of this millisecond (not timed: the machine makes them).
    for (;;) {
      const auto at =
          write_rate == 0
              ? static_cast<MachineTicks>(sample)
              : static_cast<MachineTicks>(std::llround(double(sample) * PitClockHz / write_rate));
      if (at >= t1) break;
      const double s = write_rate == 0 ? double(at) / PitClockHz : double(sample) / write_rate;
      levels.Set(at, {static_cast<int32_t>(std::lround(signal(s) * Scale))});
      ++sample;
    }
    const auto start = std::chrono::steady_clock::now();
    frames.clear();
    uint64_t end = 0;
    switch (path) {
      case Path::OwnFrames:
        end = t1 / OwnTicks;
        levels.AppendFrames(next, end, OwnTicks, 1, frames);
        soxr->Process(frames.data(), frames.size(), out);
        break;
      case Path::Double:
        end = t1 * 2 * Host / PitClockHz;
        levels.AppendFrames(next, end, PitClockHz, 2 * Host, frames);
        soxr->Process(frames.data(), frames.size(), out);
        break;
      case Path::Triangles:
        end = t1 * 2 * Host / PitClockHz;
        levels.AppendTriangles(next, end, 2 * Host, frames);
        soxr->Process(frames.data(), frames.size(), out);
        break;
      case Path::Area:
        end = t1 * Host / PitClockHz;
        levels.AppendFrames(next, end, PitClockHz, Host, out);
        break;
    }
    next = end;
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (soxr) soxr->Flush(out);
  *cpu_s = spent;
  return out;
}

// Least squares of x over a constant and a sine and cosine at each of
// `hz`: the power of the fit's first tone and of what is left.
struct Fit {
  double tone = 0;
  double rest = 0;
};
Fit FitTones(const std::vector<float>& x, size_t from, size_t to, const std::vector<double>& hz) {
  const size_t k = 1 + 2 * hz.size();
  std::vector<double> ata(k * k, 0.0), atb(k, 0.0), row(k);
  auto basis = [&](size_t i) {
    row[0] = 1;
    for (size_t j = 0; j < hz.size(); ++j) {
      const double w = 2 * M_PI * hz[j] * double(i) / Host;
      row[1 + 2 * j] = std::sin(w);
      row[2 + 2 * j] = std::cos(w);
    }
  };
  for (size_t i = from; i < to; ++i) {
    basis(i);
    for (size_t a = 0; a < k; ++a) {
      atb[a] += row[a] * x[i];
      for (size_t b = 0; b < k; ++b) ata[a * k + b] += row[a] * row[b];
    }
  }
  // Gaussian elimination with partial pivoting.
  std::vector<double> c = atb;
  for (size_t p = 0; p < k; ++p) {
    size_t best = p;
    for (size_t r = p + 1; r < k; ++r) {
      if (std::fabs(ata[r * k + p]) > std::fabs(ata[best * k + p])) best = r;
    }
    for (size_t b = 0; b < k; ++b) std::swap(ata[p * k + b], ata[best * k + b]);
    std::swap(c[p], c[best]);
    for (size_t r = p + 1; r < k; ++r) {
      const double f = ata[r * k + p] / ata[p * k + p];
      for (size_t b = p; b < k; ++b) ata[r * k + b] -= f * ata[p * k + b];
      c[r] -= f * c[p];
    }
  }
  for (size_t p = k; p-- > 0;) {
    for (size_t b = p + 1; b < k; ++b) c[p] -= ata[p * k + b] * c[b];
    c[p] /= ata[p * k + p];
  }
  Fit fit;
  fit.tone = (c[1] * c[1] + c[2] * c[2]) / 2;
  for (size_t i = from; i < to; ++i) {
    basis(i);
    double model = 0;
    for (size_t a = 0; a < k; ++a) model += c[a] * row[a];
    fit.rest += (x[i] - model) * (x[i] - model);
  }
  fit.rest /= double(to - from);
  return fit;
}

double Db(double ratio) { return 10 * std::log10(ratio); }

}  // namespace

int main() {
  const double dac_rate = double(PitClockHz) / (PitClockHz / 22000);  // the timer's 22,096 Hz
  auto sine = [](double hz) {
    return [hz](double s) { return 0.5 * std::sin(2 * M_PI * hz * s); };
  };
  // The middle of the render: the resamplers' edges left out.
  const auto from = static_cast<size_t>(0.2 * Host);
  const auto to = static_cast<size_t>((Seconds - 0.2) * Host);

  std::printf("%-20s %12s %14s %10s %12s", "conversion", "1 kHz SNR", "1 kHz, 22 kHz", "20 kHz",
              "ms per s");
  const double tones_khz[] = {30, 50, 70, 90};
  for (double k : tones_khz) std::printf(" %6.0f kHz", k);
  std::printf("\n");
  for (Path path : {Path::OwnFrames, Path::Double, Path::Triangles, Path::Area}) {
    double cpu = 0;
    const Fit every = FitTones(Convert(path, sine(1000), 0, &cpu), from, to, {1000});
    const std::vector<float> held = Convert(path, sine(1000), dac_rate, &cpu);
    // Best of three for the cost.
    for (int i = 0; i < 2; ++i) {
      double again = 0;
      Convert(path, sine(1000), dac_rate, &again);
      cpu = std::min(cpu, again);
    }
    std::vector<double> tones = {1000};
    for (double image : {dac_rate - 1000, dac_rate + 1000}) {
      if (image < Host / 2.0) tones.push_back(image);
    }
    const Fit at_dac = FitTones(held, from, to, tones);
    double unused = 0;
    const Fit high = FitTones(Convert(path, sine(20000), 0, &unused), from, to, {20000});
    std::printf("%-20s %9.1f dB %11.1f dB %7.2f dB %12.3f", PathNames[static_cast<int>(path)],
                Db(every.tone / every.rest), Db(at_dac.tone / at_dac.rest), Db(high.tone / 0.125),
                cpu * 1000 / Seconds);
    for (double k : tones_khz) {
      const std::vector<float> out = Convert(path, sine(k * 1000), 0, &unused);
      double power = 0;
      for (size_t i = from; i < to; ++i) power += double(out[i]) * out[i];
      power /= double(to - from);
      std::printf(" %7.1f dB", Db(power / 0.125));
    }
    std::printf("\n");
  }
  return 0;
}
