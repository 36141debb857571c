// The spectral blocks against the bare FFTW work they wrap, in one program:
//
// - the FFT overlap-add filter at N = 1024 (the oversampler's 2x kernel)
//   and 4096 (the FIR crossover's), fed 512-sample blocks, beside one
//   forward and one inverse FFTW transform of N and the complex multiply
//   of the N/2 + 1 bins for every N/2 samples;
// - the spectral filter bank, stereo, N = 2048, overlap 0.75, with a
//   pass-through ProcessSpectra, beside two forward and two inverse
//   transforms per hop of 512 samples;
// - the spectral crossover, stereo, three bands at 48 kHz, N = 2048, in
//   both modes; its "core" counter is the share of one core it takes to
//   keep up with real time (0.01 = 1 %).
//
// Every benchmark processes the same span of samples per iteration, so the
// times compare directly. Other work on the machine only ever adds time:
// with repetitions (--benchmark_repetitions=10) compare the fastest runs.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "dsp/spectral/ZFFTFilter.h"
#include "dsp/spectral/ZSpectralCrossover.h"
#include "dsp/spectral/ZSpectralFilterBank.h"
#include "platform/ZDenormals.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;

struct AlignedFloats {
  explicit AlignedFloats(int32_t n)
      : p(static_cast<float*>(std::aligned_alloc(32, (static_cast<size_t>(n) * sizeof(float) + 31) / 32 * 32)), std::free) {
    std::fill(p.get(), p.get() + n, 0.0f);
  }
  float* get() { return p.get(); }
  std::unique_ptr<float, void (*)(void*)> p;
};

std::vector<float> Noise(int32_t n, uint32_t seed, float amplitude = 1.0f) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-amplitude, amplitude);
  std::vector<float> v(static_cast<size_t>(n));
  for (float& x : v) x = dist(rng);
  return v;
}

// Samples per iteration: at least one block and one transform hop.
int32_t SpanFor(int32_t hop) { return std::max(hop, kBlock); }

// The filter's bare work: per N/2 samples a forward transform of the
// zero-padded block, the complex multiply of N/2 + 1 bins and the inverse.
void BareConvolution(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const int32_t h = n / 2;
  ZScopedDenormalFlush flush;
  AlignedFloats samples(n), bins(n + 2), response(n + 2);
  const std::vector<float> noise = Noise(n + 2, 3, 0.1f);
  std::copy(noise.begin(), noise.end(), response.get());
  auto* complexBins = reinterpret_cast<fftwf_complex*>(bins.get());
  const auto* complexResponse = reinterpret_cast<const fftwf_complex*>(response.get());
  fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, samples.get(), complexBins, FFTW_ESTIMATE);
  fftwf_plan inverse = fftwf_plan_dft_c2r_1d(n, complexBins, samples.get(), FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
  const int32_t transforms = SpanFor(h) / h;
  for (auto _ : state) {
    for (int32_t t = 0; t < transforms; ++t) {
      fftwf_execute_dft_r2c(forward, samples.get(), complexBins);
      for (int32_t k = 0; k <= h; ++k) {
        const float re = complexBins[k][0] * complexResponse[k][0] - complexBins[k][1] * complexResponse[k][1];
        const float im = complexBins[k][0] * complexResponse[k][1] + complexBins[k][1] * complexResponse[k][0];
        complexBins[k][0] = re;
        complexBins[k][1] = im;
      }
      fftwf_execute_dft_c2r(inverse, complexBins, samples.get());
      benchmark::DoNotOptimize(samples.get());
      benchmark::ClobberMemory();
    }
  }
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(inverse);
  state.SetItemsProcessed(state.iterations() * SpanFor(h));
}

void FFTFilterProcess(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  ZScopedDenormalFlush flush;
  ZFFTFilter filter;
  filter.SetFftSize(n);
  const std::vector<float> kernel = Noise(n / 2 + 1, 4, 0.1f);
  std::copy(kernel.begin(), kernel.end(), filter.Response());
  filter.Fft().Forward(filter.Response());
  ZFFTFilterState channel;
  channel.Reserve(filter, kBlock);
  const int32_t span = SpanFor(n / 2);
  const std::vector<float> input = Noise(span, 5);
  std::vector<float> output(static_cast<size_t>(span));
  for (auto _ : state) {
    for (int32_t at = 0; at < span; at += kBlock) filter.Process(channel, input.data() + at, output.data() + at, kBlock);
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * span);
}

// The bank's bare work per hop: per channel one forward and one inverse
// transform of N.
void BareFilterBank(benchmark::State& state) {
  const int32_t n = 2048, channels = 2;
  ZScopedDenormalFlush flush;
  AlignedFloats samples(n), bins(n + 2);
  const std::vector<float> noise = Noise(n, 6);
  std::copy(noise.begin(), noise.end(), samples.get());
  auto* complexBins = reinterpret_cast<fftwf_complex*>(bins.get());
  fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, samples.get(), complexBins, FFTW_ESTIMATE);
  fftwf_plan inverse = fftwf_plan_dft_c2r_1d(n, complexBins, samples.get(), FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
  for (auto _ : state) {
    for (int32_t c = 0; c < channels; ++c) {
      fftwf_execute_dft_r2c(forward, samples.get(), complexBins);
      fftwf_execute_dft_c2r(inverse, complexBins, samples.get());
      benchmark::DoNotOptimize(samples.get());
      benchmark::ClobberMemory();
    }
  }
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(inverse);
  state.SetItemsProcessed(state.iterations() * kBlock);
}

class PassThroughBank : public ZSpectralFilterBank {
 protected:
  void ProcessSpectra(const float* const* in, float* const* out, int32_t size) override {
    for (int32_t c = 0; c < Channels(); ++c) std::copy(in[c], in[c] + size, out[c]);
  }
};

void FilterBankProcess(benchmark::State& state) {
  ZScopedDenormalFlush flush;
  PassThroughBank bank;
  bank.SetSize(2048);
  bank.SetOverlap(0.75);
  bank.SetChannels(2);
  bank.SetStride(2);
  bank.Setup();
  const std::vector<float> left = Noise(kBlock, 7), right = Noise(kBlock, 8);
  std::vector<float> outLeft(kBlock), outRight(kBlock);
  const float* in[] = {left.data(), right.data()};
  float* out[] = {outLeft.data(), outRight.data()};
  for (auto _ : state) {
    bank.Process(in, out, kBlock);
    benchmark::DoNotOptimize(outLeft.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

void SpectralCrossover(benchmark::State& state) {
  ZScopedDenormalFlush flush;
  ZSpectralCrossover crossover;
  ZSpectralCrossoverSettings settings;
  settings.mode = static_cast<int32_t>(state.range(0));
  settings.channels = 2;
  settings.stride = 2;
  settings.fftSize = 2048;
  settings.bandCount = 3;
  settings.rate = kRate;
  settings.overlap = 0.75;
  settings.splitLevels[0] = -40.0;
  settings.splitLevels[1] = -10.0;
  settings.slope = 1.0;
  crossover.Configure(settings);
  crossover.ReserveBlock(kBlock);
  crossover.ResetDetectors();
  const std::vector<float> left = Noise(kBlock, 9), right = Noise(kBlock, 10);
  std::vector<float> outLeft(kBlock), outRight(kBlock);
  const float* in[] = {left.data(), right.data()};
  float* out[] = {outLeft.data(), outRight.data()};
  for (auto _ : state) {
    for (int32_t band = 0; band < 3; ++band) crossover.ProcessBand(band, in, out, kBlock);
    benchmark::DoNotOptimize(outLeft.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
  // Seconds of processing per second of audio.
  state.counters["core"] =
      benchmark::Counter(kBlock / kRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

double Fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

BENCHMARK(BareConvolution)->Arg(1024)->Arg(4096)->ComputeStatistics("min", Fastest);
BENCHMARK(FFTFilterProcess)->Arg(1024)->Arg(4096)->ComputeStatistics("min", Fastest);
BENCHMARK(BareFilterBank)->ComputeStatistics("min", Fastest);
BENCHMARK(FilterBankProcess)->ComputeStatistics("min", Fastest);
BENCHMARK(SpectralCrossover)->ArgName("mode")->Arg(0)->Arg(1)->ComputeStatistics("min", Fastest);

}  // namespace
