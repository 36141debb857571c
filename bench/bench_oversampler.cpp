// The oversampler's cost per host sample: stereo 512-sample host blocks up
// and down at 2x, 4x and 8x (the processing between them left out), in the
// linear-phase FIR mode against the FFTW transforms alone that the filter
// would run at the high rate (one forward and one inverse real FFT of F per
// F/2 oversampled samples, channel and direction; its polyphase road at
// these factors runs complex FFTs of F/N instead), and in the IIR mode
// against ten plain scalar biquads per direction at the high rate. Items
// are host samples of one channel; ns_per_sample is the time per item.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdint>
#include <vector>

#include "bench/ZBenchSkip.h"
#include "bench/ZBenchSupport.h"
#include "dsp/ZOversampler.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZSplitFftKernels.h"
#include "platform/ZCpuFeatures.h"
#include "platform/vector/ZComplexFFT.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr int32_t kChannels = 2;
constexpr double kRate = 48000.0;

void Oversampler(benchmark::State& state, bool linearPhase) {
  const auto factor = static_cast<int32_t>(state.range(0));
  ZOversampler os;
  os.Configure(kRate, factor, linearPhase);
  os.SetChannelCount(kChannels, kBlock);
  const std::vector<float> in = zbench::Noise(kBlock);
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    for (int32_t c = 0; c < kChannels; ++c) {
      const ZOversamplerChannels::Buffers b = os.Upsample(c, in.data(), kBlock, true);
      benchmark::DoNotOptimize(b.input);
      os.Downsample(c, out.data(), kBlock);
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
  }
  zbench::ReportSamples(state, kBlock * kChannels);
}

void OversamplerFir(benchmark::State& state) { Oversampler(state, true); }
void OversamplerIir(benchmark::State& state) { Oversampler(state, false); }

// The transforms alone: F-point r2c and c2r (FFTW_ESTIMATE, as the
// platform plans them), as many as the high-rate road runs per block.
void FirTransformsOnly(benchmark::State& state) {
  const auto factor = static_cast<int32_t>(state.range(0));
  ZOversampler os;
  os.SetParameters(kRate, factor, true);
  const int32_t f = os.Fir().FftSize();
  const int32_t frames = kBlock * factor / (f / 2);  // per channel and direction
  float* samples = fftwf_alloc_real(static_cast<size_t>(f));
  fftwf_complex* spectrum = fftwf_alloc_complex(static_cast<size_t>(f / 2 + 1));
  const fftwf_plan forward = fftwf_plan_dft_r2c_1d(f, samples, spectrum, FFTW_ESTIMATE);
  const fftwf_plan inverse = fftwf_plan_dft_c2r_1d(f, spectrum, samples, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
  const std::vector<float> in = zbench::Noise(f);
  std::copy(in.begin(), in.end(), samples);
  for (auto _ : state) {
    for (int32_t k = 0; k < kChannels * 2 * frames; ++k) {
      fftwf_execute_dft_r2c(forward, samples, spectrum);
      fftwf_execute_dft_c2r(inverse, spectrum, samples);
    }
    benchmark::DoNotOptimize(samples);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(inverse);
  fftwf_free(samples);
  fftwf_free(spectrum);
  zbench::ReportSamples(state, kBlock * kChannels);
}

// Ten direct-form biquads in double over the oversampled block, per
// channel and direction, with the stuffing and the decimation.
void IirPlainBiquads(benchmark::State& state) {
  const auto factor = static_cast<int32_t>(state.range(0));
  ZOversampler os;
  os.SetParameters(kRate, factor, false);
  const int32_t m = kBlock * factor;
  const std::vector<float> in = zbench::Noise(kBlock);
  std::vector<float> up(static_cast<size_t>(m)), out(kBlock);
  ZFilterSectionState states[kChannels][2][ZOversampler::kSections] = {};
  auto run = [&](ZFilterSectionState* st) {
    for (int32_t k = 0; k < ZOversampler::kSections; ++k)
      zbench::PlainSection(os.Section(k), st[k], up.data(), up.data(), m);
  };
  for (auto _ : state) {
    for (int32_t c = 0; c < kChannels; ++c) {
      std::fill(up.begin(), up.end(), 0.0f);
      for (int32_t i = 0; i < kBlock; ++i) up[static_cast<size_t>(i * factor)] = in[static_cast<size_t>(i)] * factor;
      run(states[c][0]);
      run(states[c][1]);
      for (int32_t i = 0; i < kBlock; ++i) out[static_cast<size_t>(i)] = up[static_cast<size_t>(i * factor)];
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
  }
  zbench::ReportSamples(state, kBlock * kChannels);
}


// One block's convolution at factor 2, the unit the polyphase road repeats:
// a forward transform of 512 complex values, the product with a stored
// spectrum and the inverse. The library's estimate plans (ZComplexFFT,
// with the product kernel between) against the split kernels at the level
// given (7 SSE, 8 AVX2, 9 AVX-512; skipped above the processor's), which
// take the upper half as zero and run the product inside the inverse.
// Items are transforms.
void LibraryConvolution(benchmark::State& state) {
  constexpr int32_t m = zkernel::kSplitFftSize;
  ZComplexFFT fft;
  fft.Setup(m);
  ZAlignedArray<float> input, spectrum, response, product, output;
  for (ZAlignedArray<float>* a : {&input, &spectrum, &response, &product, &output}) a->SetCount(2 * m);
  const std::vector<float> noise = zbench::Noise(2 * m);
  std::copy(noise.begin(), noise.begin() + m, input.Data());
  std::copy(noise.begin(), noise.end(), response.Data());
  for (auto _ : state) {
    fft.Forward(input.Data(), spectrum.Data());
    zkernel::MultiplyConjugate(product.Data(), spectrum.Data(), response.Data(), m);
    fft.Inverse(product.Data(), output.Data());
    benchmark::DoNotOptimize(output.Data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2);
}

void SplitConvolution(benchmark::State& state) {
  constexpr int32_t m = zkernel::kSplitFftSize;
  const auto level = static_cast<int32_t>(state.range(0));
  if (level > ZCpuFeatures::Current().Level()) {
    zbench::Skip(state, "the processor lacks this level");
    return;
  }
  const ZCpuTier tier = KernelTierForLevel(level);
  const auto forward = zkernel::SplitFftForward.Build(tier);
  const auto inverse = zkernel::SplitFftInverseOfProducts.Build(tier);
  zkernel::ZSplitSpectrum spectrum, response;
  ZAlignedArray<float> output;
  output.SetCount(2 * m);
  const std::vector<float> noise = zbench::Noise(2 * m);
  std::copy(noise.begin(), noise.begin() + m, response.re);
  std::copy(noise.begin() + m, noise.end(), response.im);
  for (auto _ : state) {
    forward(&spectrum, noise.data(), noise.data() + m, 1, 0, m / 2);
    inverse(output.Data(), output.Data() + m, &spectrum, &response, nullptr, nullptr);
    benchmark::DoNotOptimize(output.Data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2);
}

}  // namespace

BENCHMARK(LibraryConvolution);
BENCHMARK(SplitConvolution)->ArgName("level")->Arg(7)->Arg(8)->Arg(9);
BENCHMARK(OversamplerFir)->Arg(2)->Arg(4)->Arg(8);
BENCHMARK(FirTransformsOnly)->Arg(2)->Arg(4)->Arg(8);
BENCHMARK(OversamplerIir)->Arg(2)->Arg(4)->Arg(8);
BENCHMARK(IirPlainBiquads)->Arg(2)->Arg(4)->Arg(8);
