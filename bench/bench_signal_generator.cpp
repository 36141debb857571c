// The signal generator's table render: at the defaults and with every stage
// on (smoothing 1 on the FFT path), the same re-rendered every 512 samples
// at 48 kHz as a share of one core; the harmonics synthesis of 256
// harmonics beside a bare 8192-point inverse FFT plus one scaling pass; the
// widest smoothing by FFT beside the direct sum; the length resampling of a
// custom sample in both qualities; the analysis of a sample into harmonics.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audiofile/ZSampleBuffer.h"

#include "dsp/ZSmoother.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "platform/vector/ZAlignedMemory.h"
#include "platform/vector/ZRealFFT.h"

namespace {

constexpr int32_t kN = ZSignalGenerator::kTableSize;

void AllStagesOn(ZSignalGenerator& g) {
  ZShapeSettings& s = g.RenderSettings;
  s.Shape = 6.3;
  s.EnvelopeDepth = 0.4;
  s.StepDepth = 0.3;
  s.Phase = 0.1;
  s.Skew = 0.4;
  s.FullSkew = -0.2;
  s.Halve = 0.3;
  for (int32_t h = 0; h < ZShapeSettings::kAddedHarmonics; ++h) {
    s.Harmonic[h] = 0.1 * (h + 1);
    s.HarmonicPhase[h] = 0.05 * h;
  }
  s.Smoothness = 1.0;
  s.PostEnable = true;
  s.PostScale = 1.5;
  s.PostAdd = 0.1;
  for (int32_t i = 0; i < 8; ++i) g.Types[i] = 1 + 4 * i;
  g.TransformEnable = true;
  g.AmplitudeTransformEnable = true;
}

void BM_RenderTableDefaults(benchmark::State& state) {
  ZSignalGenerator g;
  for (auto _ : state) {
    g.RenderTable();
    benchmark::DoNotOptimize(g.Table());
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_RenderTableDefaults);

void BM_RenderTableAllStages(benchmark::State& state) {
  ZSignalGenerator g;
  AllStagesOn(g);
  g.RenderTable();
  for (auto _ : state) {
    g.RenderTable();
    benchmark::DoNotOptimize(g.Table());
  }
  state.SetItemsProcessed(state.iterations() * kN);
  // Re-rendered every 512 samples at 48 kHz, 93.75 renders a second: the
  // share of one core is the time per render × 93.75 (target: below 0.02).
  state.counters["core_share_512_at_48k"] =
      benchmark::Counter(state.iterations() / (48000.0 / 512.0), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderTableAllStages);

void BM_TryRenderTableAllStages(benchmark::State& state) {
  ZSignalGenerator g;
  AllStagesOn(g);
  g.TryRenderTable();
  for (auto _ : state) benchmark::DoNotOptimize(g.TryRenderTable());
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_TryRenderTableAllStages);

void BM_SynthesizeHarmonics256(benchmark::State& state) {
  ZSignalGenerator g;
  g.Count = 256;
  ZHarmonicsRecord& r = g.CurrentHarmonics;
  for (int32_t k = 0; k < ZHarmonicsRecord::kCount; ++k) {
    r.Magnitudes[k] = 1.0f / (1.0f + k);
    r.Phases[k] = 0.37f * k - static_cast<float>(static_cast<int32_t>(0.37f * k));
  }
  std::vector<float> table(kN);
  for (auto _ : state) {
    g.SynthesizeFromHarmonics(table.data(), r);
    benchmark::DoNotOptimize(table.data());
  }
}
BENCHMARK(BM_SynthesizeHarmonics256);

// The floor of the synthesis: one inverse transform of 8192 points and one
// pass that scales the result.
void BM_BareInverseFFTAndScale(benchmark::State& state) {
  ZRealFFT<float> fft(kN, ZFFTScaling::InverseByN);
  float* data = zvec::AllocateFloats(kN);
  for (int32_t i = 0; i < kN; ++i) data[i] = (i < 514) ? 0.001f * i : 0.0f;
  for (auto _ : state) {
    fft.Inverse(data, data, ZFFTLayout::Perm);
    for (int32_t i = 0; i < kN; ++i) data[i] *= 1.0001f;
    benchmark::DoNotOptimize(data);
  }
  zvec::FreeAligned(data);
}
BENCHMARK(BM_BareInverseFFTAndScale);

void Smoothing(benchmark::State& state, bool fft) {
  ZSmoother s(256.0);
  s.PrepareSize(kN, true);
  std::vector<float> x(kN);
  for (int32_t i = 0; i < kN; ++i) x[static_cast<size_t>(i)] = (i & 1023) < 512 ? 1.0f : -1.0f;
  for (auto _ : state) {
    s.Apply(x.data(), x.data(), kN, fft);
    benchmark::DoNotOptimize(x.data());
  }
}
void BM_SmoothHalfWidth256FFT(benchmark::State& state) { Smoothing(state, true); }
void BM_SmoothHalfWidth256Direct(benchmark::State& state) { Smoothing(state, false); }
BENCHMARK(BM_SmoothHalfWidth256FFT);
BENCHMARK(BM_SmoothHalfWidth256Direct);

// A custom sample of one second at 48 kHz fitted to the table's length: the
// 37-tap kernel beside the four-point cubic (a refill of the source per
// iteration is outside the timing).
void ResampleSecond(benchmark::State& state, bool highQuality) {
  const std::vector<float> second = [] {
    std::vector<float> v(48000);
    for (size_t i = 0; i < v.size(); ++i) v[i] = float((i * 7919) % 2001) / 1000.0f - 1.0f;
    return v;
  }();
  ZSampleBuffer b;
  for (auto _ : state) {
    state.PauseTiming();
    b.Allocate(1, 48000);
    std::copy(second.begin(), second.end(), b.Channel(0));
    state.ResumeTiming();
    b.ResampleToLength(kN, highQuality, false);
    benchmark::DoNotOptimize(b.Channel(0));
  }
}
void BM_ResampleSecondTo8192HighQuality(benchmark::State& state) { ResampleSecond(state, true); }
void BM_ResampleSecondTo8192Fast(benchmark::State& state) { ResampleSecond(state, false); }
BENCHMARK(BM_ResampleSecondTo8192HighQuality);
BENCHMARK(BM_ResampleSecondTo8192Fast);

// The analysis of two seconds of a 220 Hz sawtooth at 48 kHz into
// harmonics: pitch detection over one second, one period, the forward
// transform and the render of the table.
void BM_AnalyzeSampleTwoSeconds(benchmark::State& state) {
  ZSignalGenerator g;
  g.SampleBuffer.SetFormat(1, 48000.0, 96000, false);
  float* s = g.SampleBuffer.Channel(0);
  for (int32_t i = 0; i < 96000; ++i) {
    const double x = 220.0 * i / 48000.0;
    s[i] = float(0.8 * (x - std::floor(x)) - 0.4);
  }
  for (auto _ : state) {
    g.AnalyzeSample();
    benchmark::DoNotOptimize(g.SampleMagnitudes);
  }
  if (!g.SampleAvailable) state.SkipWithError("no pitch");
}
BENCHMARK(BM_AnalyzeSampleTwoSeconds)->Unit(benchmark::kMillisecond);

}  // namespace
