// The oscillator-shape kernels build by build in one run (argument "build":
// 0 SSE, 1 AVX2, 2 AVX-512; a build the processor lacks is skipped): the 29
// shape renderers and the two table reads at 1024 samples, linear and
// cubic, beside a plain scalar read loop (one sample at a time, the
// neighbours masked into the period), the bound of reads that are
// gather-bound; and the phase ramp and table oscillators.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/ZBenchKernelLevel.h"
#include "dsp/kernels/ZShapeKernels.h"
#include "dsp/kernels/ZWavetableKernels.h"

namespace {

constexpr int32_t kCount = 1024;

const char* const kShapeNames[zkernel::kShapeTypeCount] = {
    "skew",         "curve",       "squeeze",        "harmonic",   "harmonic edge", "harmonic hann",
    "ring sine",    "chirp",       "chirp edge",     "chirp hann", "s-curve",       "offset",
    "double cycle", "mirror skew", "mirror curve",   "reflect",    "reverse blend", "sign flip",
    "fold above",   "floor",       "gate",           "power",      "quantize",      "offset ring",
    "reverse ring", "self mod",    "self mod twice", "phase mod",  "phase mod twice"};

// A cyclic table with its guards, phases sweeping the period a little more
// than once per block (so reads land all over the table) and parameters
// moving through 0..1.
class Inputs {
 public:
  Inputs() : cells_(kWavetableLength + 3), phases_(kCount), params_(kCount), out_(kCount) {
    float* s = cells_.data() + 1;
    for (int32_t k = 0; k < kWavetableLength; ++k) s[k] = 0.7f * static_cast<float>((k * 37) % 101) / 101.0f - 0.35f;
    s[-1] = s[kWavetableLength - 1];
    s[kWavetableLength] = s[0];
    s[kWavetableLength + 1] = s[1];
    table_.samples = s;
    for (int32_t i = 0; i < kCount; ++i) {
      const float x = static_cast<float>(i) * (1.0f / 1000.0f);
      phases_[i] = x - static_cast<float>(static_cast<int32_t>(x));
      params_[i] = static_cast<float>((i * 13) % 97) / 96.0f;
    }
  }

  const WavetableRef* table() const { return &table_; }
  const float* samples() const { return table_.samples; }
  const float* phases() const { return phases_.data(); }
  const float* params() const { return params_.data(); }
  float* out() { return out_.data(); }

 private:
  std::vector<float> cells_;
  WavetableRef table_;
  std::vector<float> phases_;
  std::vector<float> params_;
  std::vector<float> out_;
};

ZCpuTier TierOf(int64_t build) { return static_cast<ZCpuTier>(build); }

bool SkipsBuild(benchmark::State& state, ZCpuTier tier) { return zbench::SkipsBuild(state, tier); }

// Shape type (1 to 29), build, cubic.
void ShapeBuilds(benchmark::State& state) {
  const auto type = static_cast<int32_t>(state.range(0));
  const ZCpuTier tier = TierOf(state.range(1));
  const bool cubic = state.range(2) != 0;
  if (SkipsBuild(state, tier)) return;
  Inputs x;
  const zkernel::ShapeKernelSlot::Function build = zkernel::ShapeKernelForType(type)->Build(tier);
  for (auto _ : state) {
    build(x.table(), x.out(), x.phases(), x.params(), 0, kCount, cubic);
    benchmark::ClobberMemory();
  }
  state.SetLabel(kShapeNames[type - 1]);
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ShapeBuilds)
    ->ArgNames({"type", "build", "cubic"})
    ->ArgsProduct({benchmark::CreateDenseRange(1, zkernel::kShapeTypeCount, 1), {0, 1, 2}, {0, 1}});

// Read (0 linear, 1 cubic), build.
void ReadBuilds(benchmark::State& state) {
  const bool cubic = state.range(0) != 0;
  const ZCpuTier tier = TierOf(state.range(1));
  if (SkipsBuild(state, tier)) return;
  Inputs x;
  const auto build = (cubic ? zkernel::WavetableReadCubic : zkernel::WavetableReadLinear).Build(tier);
  for (auto _ : state) {
    build(x.table(), x.out(), x.phases(), kCount);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ReadBuilds)->ArgNames({"cubic", "build"})->ArgsProduct({{0, 1}, {0, 1, 2}});

// The bound of the reads: the same reads one sample at a time in plain
// scalar code (0 linear, 1 cubic), the compiler free to do what it can.
void ScalarReadLoop(benchmark::State& state) {
  const bool cubic = state.range(0) != 0;
  Inputs x;
  const float* s = x.samples();
  const float* phases = x.phases();
  float* out = x.out();
  for (auto _ : state) {
    for (int32_t i = 0; i < kCount; ++i) {
      const float position = phases[i] * 8192.0f;
      const auto k = static_cast<int32_t>(position);
      const float f = position - static_cast<float>(k);
      const int32_t j = k & 8191;
      const float y0 = s[j];
      const float y1 = s[(j + 1) & 8191];
      if (cubic) {
        const float ym1 = s[(j - 1) & 8191];
        const float y2 = s[(j + 2) & 8191];
        const float c1 = 0.5f * (y1 - ym1);
        const float c2 = (ym1 + 2.0f * y1) - 0.5f * (5.0f * y0 + y2);
        const float c3 = 0.5f * ((y2 - ym1) + 3.0f * (y0 - y1));
        out[i] = ((c3 * f + c2) * f + c1) * f + y0;
      } else {
        out[i] = y0 + (y1 - y0) * f;
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ScalarReadLoop)->ArgNames({"cubic"})->Arg(0)->Arg(1);

// Accumulator kernels (0 ramp, 1 linear oscillator, 2 cubic), build.
void AccumulatorBuilds(benchmark::State& state) {
  const auto kernel = state.range(0);
  const ZCpuTier tier = TierOf(state.range(1));
  if (SkipsBuild(state, tier)) return;
  Inputs x;
  const auto ramp = zkernel::RenderPhasor.Build(tier);
  const auto oscillator =
      (kernel == 1 ? zkernel::RenderWavetableOscillatorLinear : zkernel::RenderWavetableOscillatorCubic).Build(tier);
  double phase = 0.0;
  for (auto _ : state) {
    phase = kernel == 0 ? ramp(x.out(), phase, 440.0 / 48000.0, kCount)
                        : oscillator(x.table(), x.out(), phase, 440.0 / 48000.0, kCount);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(phase);
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(AccumulatorBuilds)->ArgNames({"kernel", "build"})->ArgsProduct({{0, 1, 2}, {0, 1, 2}});

}  // namespace
