// The FFT pitch detector against the bare transforms it runs, in one
// program. The detector is fed 512-sample blocks at 48 kHz with N = 2048
// and overlap 0.875, so every block completes two frames (hop 256):
//
// - BareForwardTransforms: a plain forward ZFFT of 2048 points, twice per
//   block; beside it DetectorAutocorrelationOff (maxFrequency 5001 Hz: only
//   the frame's own transform, the analysis and the peak picker), which
//   should stay within 2x of it;
// - BareThreeTransforms: per hop the forward transform of N and the forward
//   and inverse transforms of S = 4096 that the autocorrelation adds;
//   beside it DetectorAutocorrelationOn (the default range, 20 .. 1000 Hz),
//   which should stay within 3x of it.
//
// Every benchmark processes one block per iteration, so the times compare
// directly; the detectors' "core" counter is the share of one core that a
// channel takes to keep up with real time (target: under 0.02). Other work
// on the machine only ever adds time: with repetitions
// (--benchmark_repetitions=10) compare the fastest runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZArray.h"
#include "dsp/pitch/ZFFTPitchDetector.h"
#include "dsp/spectral/ZFFT.h"
#include "platform/ZDenormals.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr int32_t kN = 2048;
constexpr int32_t kHop = 256;
constexpr double kRate = 48000.0;
constexpr int32_t kSignalBlocks = 94;  // about a second, looped

// A voice-like test signal: a 220 Hz tone with three harmonics and a
// little noise.
std::vector<float> Signal() {
  std::vector<float> x(static_cast<size_t>(kBlock * kSignalBlocks));
  uint32_t seed = 1;
  for (size_t i = 0; i < x.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0.0;
    for (int32_t k = 1; k <= 4; ++k) v += 0.4 / k * std::sin(2.0 * M_PI * 220.0 * k * t);
    seed = seed * 1664525u + 1013904223u;
    v += 0.01 * (static_cast<double>(seed >> 8) / 8388608.0 - 1.0);
    x[i] = static_cast<float>(v);
  }
  return x;
}

void ReportBlocks(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kBlock);
  // Seconds of processing per second of audio.
  state.counters["core"] =
      benchmark::Counter(kBlock / kRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Per block the transforms of the two hops: forward N always, and with the
// autocorrelation forward and inverse S of the zero-padded frame.
void BareTransforms(benchmark::State& state, bool autocorrelation) {
  ZScopedDenormalFlush flush;
  const std::vector<float> x = Signal();
  ZFFT small, large;
  small.SetSize(kN);
  large.SetSize(2 * kN);
  ZAlignedArray<float> frame, padded;
  frame.SetCount(kN);
  padded.SetCount(2 * kN);
  size_t at = 0;
  for (auto _ : state) {
    for (int32_t hop = 0; hop < kBlock / kHop; ++hop) {
      std::copy_n(x.data() + at, kN, frame.Data());
      small.Forward(frame.Data());
      benchmark::DoNotOptimize(frame.Data());
      if (autocorrelation) {
        std::copy_n(x.data() + at, kN, padded.Data());
        std::fill_n(padded.Data() + kN, kN, 0.0f);
        large.Forward(padded.Data());
        large.Inverse(padded.Data());
        benchmark::DoNotOptimize(padded.Data());
      }
      at = (at + kHop) % (x.size() - kN);
      benchmark::ClobberMemory();
    }
  }
  ReportBlocks(state);
}

void BareForwardTransforms(benchmark::State& state) { BareTransforms(state, false); }
void BareThreeTransforms(benchmark::State& state) { BareTransforms(state, true); }

void Detector(benchmark::State& state, double maxFrequency) {
  ZScopedDenormalFlush flush;
  const std::vector<float> x = Signal();
  ZFFTPitchDetector detector;
  detector.Tracker().maxFrequency = maxFrequency;
  detector.Tracker().averagingTime = 0.05;
  detector.Tracker().speed = 0.5;
  detector.SetSize(kN);
  detector.SetSampleRate(kRate);
  detector.SetOverlap(0.875);
  // Past the first frame and the averaging time before the timing starts,
  // so that every run ends holding the tone.
  for (int32_t b = 0; b < kSignalBlocks; ++b) detector.Feed(x.data() + b * kBlock, kBlock);
  size_t block = 0;
  for (auto _ : state) {
    detector.Feed(x.data() + block * kBlock, kBlock);
    benchmark::DoNotOptimize(detector.Tracker().Pitch());
    block = (block + 1) % kSignalBlocks;
  }
  if (!(detector.Tracker().Pitch() > 200.0 && detector.Tracker().Pitch() < 240.0)) {
    state.SkipWithError(("the detector lost the 220 Hz tone: " + std::to_string(detector.Tracker().Pitch())).c_str());
  }
  ReportBlocks(state);
}

void DetectorAutocorrelationOff(benchmark::State& state) { Detector(state, 5001.0); }
void DetectorAutocorrelationOn(benchmark::State& state) { Detector(state, 1000.0); }

double Fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

BENCHMARK(BareForwardTransforms)->ComputeStatistics("min", Fastest);
BENCHMARK(DetectorAutocorrelationOff)->ComputeStatistics("min", Fastest);
BENCHMARK(BareThreeTransforms)->ComputeStatistics("min", Fastest);
BENCHMARK(DetectorAutocorrelationOn)->ComputeStatistics("min", Fastest);

}  // namespace
