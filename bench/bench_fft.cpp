// The real FFT through our layer against FFTW called directly on the same
// plan kind (estimated plans, 32-byte aligned arrays), at 1024 and 8192
// points. Ours adds the repacking into the packed layout (and, for the
// inverse, the division by N folded into that copy); the gap between the
// pairs is the cost of the layer.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/ZDenormals.h"
#include "platform/vector/ZRealFFT.h"

namespace {

template <class T>
struct Aligned {
  explicit Aligned(int32_t n) : p(static_cast<T*>(std::aligned_alloc(32, (static_cast<size_t>(n) * sizeof(T) + 31) / 32 * 32)), std::free) {
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (int32_t i = 0; i < n; ++i) p.get()[i] = static_cast<T>(dist(rng));
  }
  T* get() { return p.get(); }
  std::unique_ptr<T, void (*)(void*)> p;
};

template <class T>
struct Fftw;
template <>
struct Fftw<float> {
  using Plan = fftwf_plan;
  static Plan Forward(int n, float* in, float* out) {
    return fftwf_plan_dft_r2c_1d(n, in, reinterpret_cast<fftwf_complex*>(out), FFTW_ESTIMATE);
  }
  static Plan Inverse(int n, float* in, float* out) {
    return fftwf_plan_dft_c2r_1d(n, reinterpret_cast<fftwf_complex*>(in), out, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
  }
  static void RunForward(Plan p, float* in, float* out) {
    fftwf_execute_dft_r2c(p, in, reinterpret_cast<fftwf_complex*>(out));
  }
  static void RunInverse(Plan p, float* in, float* out) {
    fftwf_execute_dft_c2r(p, reinterpret_cast<fftwf_complex*>(in), out);
  }
  static void Destroy(Plan p) { fftwf_destroy_plan(p); }
};
template <>
struct Fftw<double> {
  using Plan = fftw_plan;
  static Plan Forward(int n, double* in, double* out) {
    return fftw_plan_dft_r2c_1d(n, in, reinterpret_cast<fftw_complex*>(out), FFTW_ESTIMATE);
  }
  static Plan Inverse(int n, double* in, double* out) {
    return fftw_plan_dft_c2r_1d(n, reinterpret_cast<fftw_complex*>(in), out, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
  }
  static void RunForward(Plan p, double* in, double* out) {
    fftw_execute_dft_r2c(p, in, reinterpret_cast<fftw_complex*>(out));
  }
  static void RunInverse(Plan p, double* in, double* out) {
    fftw_execute_dft_c2r(p, reinterpret_cast<fftw_complex*>(in), out);
  }
  static void Destroy(Plan p) { fftw_destroy_plan(p); }
};

// FFTW alone: r2c from samples to its own half spectrum.
template <class T>
void FftwForward(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  ZScopedDenormalFlush flush;
  Aligned<T> in(n), out(n + 2);
  auto plan = Fftw<T>::Forward(n, in.get(), out.get());
  for (auto _ : state) {
    Fftw<T>::RunForward(plan, in.get(), out.get());
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
  Fftw<T>::Destroy(plan);
}

// Ours: samples to a Perm spectrum, out of place.
template <class T>
void OurForward(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  ZScopedDenormalFlush flush;
  Aligned<T> in(n), out(n + 2);
  ZRealFFT<T> fft(n);
  for (auto _ : state) {
    fft.Forward(in.get(), out.get(), ZFFTLayout::Perm);
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
}

// Ours in CCS, the library's own order: no repacking at all.
template <class T>
void OurForwardCCS(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  ZScopedDenormalFlush flush;
  Aligned<T> in(n), out(n + 2);
  ZRealFFT<T> fft(n);
  for (auto _ : state) {
    fft.Forward(in.get(), out.get(), ZFFTLayout::CCS);
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
}

// FFTW alone: c2r from a half spectrum (which it overwrites) to samples,
// unscaled.
template <class T>
void FftwInverse(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  ZScopedDenormalFlush flush;
  Aligned<T> in(n + 2), out(n);
  auto plan = Fftw<T>::Inverse(n, in.get(), out.get());
  for (auto _ : state) {
    Fftw<T>::RunInverse(plan, in.get(), out.get());
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
  Fftw<T>::Destroy(plan);
}

// Ours: a Perm spectrum (left intact) to samples, divided by N.
template <class T>
void OurInverse(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  ZScopedDenormalFlush flush;
  Aligned<T> in(n), out(n);
  ZRealFFT<T> fft(n);
  for (auto _ : state) {
    fft.Inverse(in.get(), out.get(), ZFFTLayout::Perm);
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
}

// In place, as the frame processors run it: forward then inverse.
template <class T>
void OurRoundTripInPlace(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  ZScopedDenormalFlush flush;
  Aligned<T> data(n);
  ZRealFFT<T> fft(n);
  for (auto _ : state) {
    fft.Forward(data.get(), data.get(), ZFFTLayout::Perm);
    fft.Inverse(data.get(), data.get(), ZFFTLayout::Perm);
    benchmark::DoNotOptimize(data.get());
    benchmark::ClobberMemory();
  }
}

// Other work on the machine only ever adds time: with repetitions
// (--benchmark_repetitions=10), the fastest run is the fairest comparison.
double Fastest(const std::vector<double>& runs) {
  return *std::min_element(runs.begin(), runs.end());
}

#define FFT_BENCHMARK(name, type) \
  BENCHMARK_TEMPLATE(name, type)->Arg(1024)->Arg(8192)->ComputeStatistics("min", Fastest)

FFT_BENCHMARK(FftwForward, float);
FFT_BENCHMARK(OurForward, float);
FFT_BENCHMARK(OurForwardCCS, float);
FFT_BENCHMARK(FftwInverse, float);
FFT_BENCHMARK(OurInverse, float);
FFT_BENCHMARK(OurRoundTripInPlace, float);
FFT_BENCHMARK(FftwForward, double);
FFT_BENCHMARK(OurForward, double);
FFT_BENCHMARK(FftwInverse, double);
FFT_BENCHMARK(OurInverse, double);

}  // namespace
