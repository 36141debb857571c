// The string tuner's frame work against the frame's transform, in one run:
//
// - ProcessFrame at N = 16384 (48 kHz): the tracker's magnitudes and bin
//   frequencies, the peak search, the smoothing and the string search, on
//   the spectrum of a six-string chord (E2 .. E4, sawtooth tones) and of
//   white noise, whose thousands of peaks fill the 256 peak records (the
//   worst case of the string search);
// - beside them the forward transform of the same frame (in place, Perm
//   layout), which every frame pays first.
//
// The search is meant to cost at most as much as the transform.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "dsp/pitch/ZSpectralPeaks.h"
#include "dsp/pitch/ZStringTunerAnalyser.h"
#include "dsp/spectral/ZFFT.h"
#include "platform/ZDenormals.h"

namespace {

constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

std::vector<float> ChordFrame(int32_t n) {
  std::vector<float> x(static_cast<size_t>(n), 0.0f);
  for (const int32_t note : {40, 45, 50, 55, 59, 64}) {
    const double f = 440.0 * std::exp2((note - 69) / 12.0);
    for (int32_t k = 1; k * f < 0.5 * kRate; ++k)
      for (int32_t i = 0; i < n; ++i) x[static_cast<size_t>(i)] += static_cast<float>(0.1 / k * std::sin(2.0 * kPi * k * f * i / kRate));
  }
  return x;
}

std::vector<float> NoiseFrame(int32_t n) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
  std::vector<float> x(static_cast<size_t>(n));
  for (float& v : x) v = uniform(random);
  return x;
}

// The windowed frame's spectrum as the analyser's frame processor makes it.
std::vector<float> Spectrum(ZStringTunerAnalyser& analyser, const std::vector<float>& frame) {
  const int32_t n = analyser.Size();
  std::vector<float> s(frame);
  const float* window = analyser.Window().Samples();
  for (int32_t i = 0; i < n; ++i) s[static_cast<size_t>(i)] *= window[i];
  ZFFT fft;
  fft.SetSize(n);
  fft.Forward(s.data());
  return s;
}

void ProcessFrame(benchmark::State& state, bool noise) {
  ZScopedDenormalFlush flush;
  ZStringTunerAnalyser analyser;
  analyser.Setup(kRate);
  analyser.UpdateNoteFrequencies();
  const int32_t n = analyser.Size();
  const std::vector<float> spectrum = Spectrum(analyser, noise ? NoiseFrame(n) : ChordFrame(n));
  for (auto _ : state) {
    analyser.ProcessFrame(spectrum.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_TunerFrame_Chord(benchmark::State& state) { ProcessFrame(state, false); }
void BM_TunerFrame_Noise(benchmark::State& state) { ProcessFrame(state, true); }

void BM_TunerFrame_FFT(benchmark::State& state) {
  ZScopedDenormalFlush flush;
  constexpr int32_t kN = 16384;
  ZFFT fft;
  fft.SetSize(kN);
  const std::vector<float> frame = NoiseFrame(kN);
  std::vector<float> work(frame);
  for (auto _ : state) {
    std::copy(frame.begin(), frame.end(), work.begin());
    fft.Forward(work.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

// The two helpers alone over the chord's 8192 magnitudes.
std::vector<float> ChordMagnitudes() {
  ZStringTunerAnalyser analyser;
  analyser.Setup(kRate);
  const std::vector<float> s = Spectrum(analyser, ChordFrame(analyser.Size()));
  std::vector<float> m(s.size() / 2);
  for (size_t k = 1; k < m.size(); ++k) m[k] = std::hypot(s[2 * k], s[2 * k + 1]);
  return m;
}

void BM_TunerFrame_Peaks(benchmark::State& state) {
  const std::vector<float> m = ChordMagnitudes();
  const auto n = static_cast<int32_t>(m.size());
  std::vector<int32_t> peaks(m.size()), bounds(m.size() + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindSpectralPeaks(m.data(), n, peaks.data(), bounds.data(), n));
    benchmark::ClobberMemory();
  }
}

void BM_TunerFrame_Smoothing(benchmark::State& state) {
  ZScopedDenormalFlush flush;
  const std::vector<float> m = ChordMagnitudes();
  std::vector<float> out(m.size());
  for (auto _ : state) {
    SmoothSpectrum(out.data(), m.data(), static_cast<int32_t>(m.size()), kRate);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_TunerFrame_Peaks);
BENCHMARK(BM_TunerFrame_Smoothing);
BENCHMARK(BM_TunerFrame_FFT);
BENCHMARK(BM_TunerFrame_Chord);
BENCHMARK(BM_TunerFrame_Noise);
