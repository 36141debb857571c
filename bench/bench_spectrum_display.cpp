// The analyzer's display work per frame: the deharmonizing step and the
// mapping of a 4096-point FFT spectrum (2049 bins) onto 1024 logarithmic
// points, once per 1024 samples at 48 kHz, as the counter core_percent (the
// target is below 0.5 % of one core). Beside it, one plain copy of 2048
// bins in the same run, the least a frame's display work could cost.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "analysis/ZDeharmonizeSpectrum.h"
#include "analysis/ZResampleBuffer.h"

namespace {

constexpr int32_t kFft = 4096;
constexpr int32_t kBins = kFft / 2 + 1;
constexpr int32_t kPoints = 1024;
constexpr int32_t kHop = 1024;
constexpr double kRate = 48000.0;

// A harmonic tone's partials over a low noise floor.
std::vector<float> Spectrum() {
  std::vector<float> s(kBins);
  uint32_t seed = 3;
  for (int32_t i = 0; i < kBins; ++i) {
    seed = seed * 1664525u + 1013904223u;
    s[i] = 1e-4f * static_cast<float>(seed >> 8) / 16777216.0f;
  }
  for (int32_t h = 1; h * 37 < kBins; ++h) s[h * 37] += 1.0f / h;
  return s;
}

void CountFrames(benchmark::State& st) {
  // Time per frame over the hop's duration, in percent of one core.
  st.counters["core_percent"] = benchmark::Counter(
      kHop / (100.0 * kRate), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void DisplayFrame(benchmark::State& st) {
  const std::vector<float> source = Spectrum();
  std::vector<float> frame(kBins), points(kPoints);
  ZResampleBuffer mapping;
  mapping.SetSpectrum(kFft, kPoints, kRate, 20.0, 20000.0);
  for (auto _ : st) {
    std::memcpy(frame.data(), source.data(), sizeof(float) * kBins);
    DeharmonizeSpectrum(frame.data(), kBins, 0.5);
    mapping.Process(frame.data(), points.data(), true, false);
    benchmark::DoNotOptimize(points.data());
  }
  CountFrames(st);
}
BENCHMARK(DisplayFrame);

void PlainCopy(benchmark::State& st) {
  const std::vector<float> source = Spectrum();
  std::vector<float> frame(kBins);
  for (auto _ : st) {
    std::memcpy(frame.data(), source.data(), sizeof(float) * 2048);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  CountFrames(st);
}
BENCHMARK(PlainCopy);

}  // namespace
