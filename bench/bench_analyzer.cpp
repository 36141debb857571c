// The spectrum analyzer's feed beside the bare work it has to do, in one
// program, at 48 kHz stereo with the channels analysed apart (mode 3):
//
// - the analyzer at N = 4096, overlap 0.75, the moving average only, fed
//   512-sample blocks, beside a bare loop that does the same window, FFT,
//   magnitude and logarithm for every 1024 samples of each channel;
// - super resolution (N = 2048, five levels) with all five methods; its
//   "core" counter is the share of one core it takes to keep up with real
//   time (0.01 = 1 %).
//
// Every benchmark processes the same span of samples per iteration, so the
// times compare directly. Other work on the machine only ever adds time:
// with repetitions (--benchmark_repetitions=10) compare the fastest runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "analysis/ZSpectrumAnalyzer.h"
#include "core/ZArray.h"
#include "dsp/spectral/ZFFT.h"
#include "dsp/spectral/ZWindowFunction.h"
#include "platform/ZDenormals.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr int32_t kSpan = 48 * 1024;  // samples per channel and iteration
constexpr double kRate = 48000.0;

std::vector<float> Noise(int32_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
  std::vector<float> v(static_cast<size_t>(n));
  for (float& x : v) x = dist(rng);
  return v;
}

void CountCore(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kSpan);
  state.counters["core"] =
      benchmark::Counter(kSpan / kRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Per hop of 1024 samples and channel: window, forward FFT, magnitudes and
// logarithms of the N/2 bins, and the frame moved on by a hop.
void BareAnalysis(benchmark::State& state) {
  ZScopedDenormalFlush flush;
  constexpr int32_t n = 4096, hop = 1024;
  ZFFT fft;
  fft.SetSize(n);
  ZWindowFunction window;
  window.Generate(n, ZWindowFunction::kHann, false);
  const float gain = 1.0f / window.Sum();
  ZAlignedArray<float> frame, magnitudes, history[2];
  frame.SetCount(n);
  magnitudes.SetCount(n / 2);
  for (auto& h : history) h.SetCount(n);
  const std::vector<float> signal[2] = {Noise(kSpan, 1), Noise(kSpan, 2)};
  for (auto _ : state) {
    for (int32_t at = 0; at < kSpan; at += hop) {
      for (int32_t c = 0; c < 2; ++c) {
        float* h = history[c].Data();
        std::copy(h + hop, h + n, h);
        std::copy(signal[c].data() + at, signal[c].data() + at + hop, h + n - hop);
        const float* w = window.Samples();
        for (int32_t i = 0; i < n; ++i) frame[i] = h[i] * w[i];
        fft.Forward(frame.Data());
        magnitudes[0] = std::fabs(frame[0]) * gain;
        for (int32_t k = 1; k < n / 2; ++k) {
          const float re = frame[2 * k], im = frame[2 * k + 1];
          magnitudes[k] = std::log(std::max(std::sqrt(re * re + im * im) * gain, 1e-10f));
        }
        benchmark::DoNotOptimize(magnitudes.Data());
      }
    }
    benchmark::ClobberMemory();
  }
  CountCore(state);
}

void AnalyzerFeed(benchmark::State& state) {
  ZScopedDenormalFlush flush;
  const bool superResolution = state.range(0) != 0;
  ZSpectrumAnalyzer analyzer;
  analyzer.Capabilities = ZSpectrumAnalyzer::kInputSources;
  analyzer.Source = 0;
  analyzer.AnalyzerChannelMode = ZSpectrumAnalyzer::kSeparate;
  analyzer.EnableWhenHidden = true;
  analyzer.SuperResolution = superResolution;
  if (superResolution) std::fill(std::begin(analyzer.AnalysisMethodEnabled), std::end(analyzer.AnalysisMethodEnabled), true);
  analyzer.Update(kRate, true);
  const std::vector<float> left = Noise(kSpan, 1), right = Noise(kSpan, 2);
  for (auto _ : state) {
    for (int32_t at = 0; at < kSpan; at += kBlock) {
      const float* block[2] = {left.data() + at, right.data() + at};
      analyzer.FeedSources(block, block, block, kBlock, 2);
    }
    benchmark::ClobberMemory();
  }
  CountCore(state);
}

double Fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

BENCHMARK(BareAnalysis)->ComputeStatistics("min", Fastest);
BENCHMARK(AnalyzerFeed)->ArgName("superResolution")->Arg(0)->Arg(1)->ComputeStatistics("min", Fastest);

}  // namespace
