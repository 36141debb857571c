// The display side of the analyzer, in one run:
// - ReadOutAndShape: one curve's frame of work, a single-level read-out of
//   a 4096-point analysis (the method's values, their exponentials, the
//   deharmonizing step and the mapping onto 1024 points) followed by the
//   shaping with 21 smoothing taps; beside it BareReadOut, the same
//   exponential pass, deharmonizing step and mapping alone (the target is
//   within 1.3x of it);
// - SmoothFFT and SmoothDirect: the padded smoothing of 1024 points with a
//   half-width of 64 on both paths (the FFT path should be at least 2x
//   faster).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "analysis/ZDeharmonizeSpectrum.h"
#include "analysis/ZResampleBuffer.h"
#include "analysis/ZSpectrumAnalyzer.h"
#include "dsp/ZSmoother.h"
#include "platform/vector/ZVectorMath.h"

namespace {

constexpr int32_t kFft = 4096;
constexpr int32_t kBins = kFft / 2 + 1;
constexpr int32_t kPoints = 1024;
constexpr double kRate = 48000.0;
constexpr double kDeharmonize = 0.5;

std::vector<float> Noise(int32_t n, uint32_t seed, float level) {
  std::vector<float> x(static_cast<size_t>(n));
  for (float& v : x) {
    seed = seed * 1664525u + 1013904223u;
    v = level * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
  }
  return x;
}

void ReadOutAndShape(benchmark::State& st) {
  ZSpectrumAnalyzer analyzer;
  analyzer.EnableWhenHidden = true;
  analyzer.Smoothness = 0.01;  // 21 taps
  analyzer.UpdateSmoothing();
  analyzer.Update(kRate, true);
  const std::vector<float> x = Noise(kFft * 4, 5, 0.5f);
  const float* channels[1] = {x.data()};
  analyzer.Feed(channels, kFft * 4, 1, 0);
  const ZSpectrumLinks links = analyzer.Links();
  std::vector<float> points(kPoints);
  for (auto _ : st) {
    analyzer.RenderDisplaySpectrum(analyzer.Entry(0), points.data(), 0, kDeharmonize);
    links.Apply(points.data());
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(ReadOutAndShape);

void BareReadOut(benchmark::State& st) {
  std::vector<float> logs = Noise(kBins, 7, 2.0f), bins(kBins), points(kPoints);
  for (float& v : logs) v -= 6.0f;
  ZResampleBuffer mapping;
  mapping.SetSpectrum(kFft, kPoints, kRate, 20.0, 20000.0);
  for (auto _ : st) {
    zvec::Exp(logs.data(), bins.data(), kBins);
    DeharmonizeSpectrum(bins.data(), kFft / 2, kDeharmonize);
    mapping.Process(bins.data(), points.data(), true, false);
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BareReadOut);

void Smooth(benchmark::State& st, bool fft) {
  ZSmoother smoother(64.0);
  const std::vector<float> x = Noise(kPoints, 9, 1.0f);
  std::vector<float> out(kPoints);
  smoother.Smooth(out.data(), x.data(), kPoints, fft);  // sizes the buffers
  for (auto _ : st) {
    smoother.Smooth(out.data(), x.data(), kPoints, fft);
    benchmark::DoNotOptimize(out.data());
  }
}
void SmoothFFT(benchmark::State& st) { Smooth(st, true); }
void SmoothDirect(benchmark::State& st) { Smooth(st, false); }
BENCHMARK(SmoothFFT);
BENCHMARK(SmoothDirect);

}  // namespace
