// The kernels that move and combine data, each family's SSE, AVX2 and
// AVX-512 builds in one run (argument "build": 0, 1, 2; a build the
// processor lacks is reported as skipped), at n = 1024 and 4096 (in cache)
// and 65536 (bound by memory), with their bounds beside them:
//   - strided copies and the deinterleave: a memcpy of the bytes they read
//     (MemcpyBound with "floats" = n times the stride);
//   - the moving average: a scalar loop of the same two running sums, the
//     chain that bounds every build;
//   - the modulation combines, the position ramp, the cubic read and the
//     spectrum slope: the SSE build.
// Bytes per second count what a kernel reads and writes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/ZBenchKernelLevel.h"
#include "dsp/kernels/ZFractionalReadKernels.h"
#include "dsp/kernels/ZModulationKernels.h"
#include "dsp/kernels/ZMovingAverageKernel.h"
#include "dsp/kernels/ZSpectrumSlopeKernel.h"
#include "dsp/kernels/ZStridedKernels.h"
#include "platform/vector/ZAlignedMemory.h"

namespace {

// A source of `floats` floats and two outputs of n, released with the
// benchmark.
class Arrays {
 public:
  Arrays(int32_t n, int32_t floats)
      : src(zvec::AllocateFloats(floats + 4)), a(zvec::AllocateFloats(n)), b(zvec::AllocateFloats(n)) {
    for (int32_t i = 0; i < floats + 4; ++i) src[i] = 0.001f * static_cast<float>(i % 97) + 0.01f;
    for (int32_t i = 0; i < n; ++i) a[i] = b[i] = 0.5f - 0.002f * static_cast<float>(i % 89);
  }
  ~Arrays() {
    zvec::FreeAligned(src);
    zvec::FreeAligned(a);
    zvec::FreeAligned(b);
  }
  Arrays(const Arrays&) = delete;
  Arrays& operator=(const Arrays&) = delete;

  float* src;
  float* a;
  float* b;
};

ZCpuTier TierOf(const benchmark::State& state) { return static_cast<ZCpuTier>(state.range(0)); }
int32_t LevelOf(ZCpuTier tier) { return tier == ZCpuTier::AVX512 ? 9 : tier == ZCpuTier::AVX2 ? 8 : 7; }

bool SkipsBuild(benchmark::State& state) { return zbench::SkipsBuild(state, TierOf(state)); }

void Count(benchmark::State& state, int32_t n, int64_t bytesPerElement) {
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * n * bytesPerElement);
}

const std::vector<int64_t> kBuilds = {0, 1, 2};
const std::vector<int64_t> kCounts = {1024, 4096, 65536};

// The bound of the moves: `floats` floats copied (range 0), 8 bytes each.
void MemcpyBound(benchmark::State& state) {
  const auto floats = static_cast<int32_t>(state.range(0));
  Arrays x(floats, floats);
  float* to = zvec::AllocateFloats(floats);
  for (auto _ : state) {
    std::memcpy(to, x.src, static_cast<size_t>(floats) * sizeof(float));
    benchmark::ClobberMemory();
  }
  zvec::FreeAligned(to);
  Count(state, floats, 8);
}
BENCHMARK(MemcpyBound)->ArgNames({"floats"})->Arg(1024)->Arg(2048)->Arg(4096)->Arg(8192)->Arg(16384)->Arg(65536)
    ->Arg(131072)->Arg(262144);

// dst[i] = src[i * stride] (or += with "add" 1): n outputs, n * stride
// floats passed over.
void StridedBuilds(benchmark::State& state) {
  if (SkipsBuild(state)) return;
  const auto n = static_cast<int32_t>(state.range(1));
  const auto stride = static_cast<int32_t>(state.range(2));
  const bool add = state.range(3) != 0;
  Arrays x(n, n * stride);
  const auto kernel =
      add ? zkernel::AccumulateStrided.Build(TierOf(state)) : zkernel::ExtractStrided.Build(TierOf(state));
  for (auto _ : state) {
    kernel(x.a, x.src, n, stride);
    benchmark::ClobberMemory();
  }
  Count(state, n, 4 + (add ? 8 : 4));
}
BENCHMARK(StridedBuilds)
    ->ArgNames({"build", "n", "stride", "add"})
    ->ArgsProduct({kBuilds, kCounts, {1, 2, 3, 4, 8, 16}, {0}})
    ->ArgsProduct({kBuilds, kCounts, {2, 4}, {1}});

// n frames of two floats into two channels.
void DeinterleaveBuilds(benchmark::State& state) {
  if (SkipsBuild(state)) return;
  const auto n = static_cast<int32_t>(state.range(1));
  Arrays x(n, 2 * n);
  const auto kernel = zkernel::DeinterleaveStereo.Build(TierOf(state));
  for (auto _ : state) {
    kernel(x.a, x.b, x.src, 2 * n);
    benchmark::ClobberMemory();
  }
  Count(state, n, 16);
}
BENCHMARK(DeinterleaveBuilds)->ArgNames({"build", "n"})->ArgsProduct({kBuilds, kCounts});

void MovingAverageBuilds(benchmark::State& state) {
  if (SkipsBuild(state)) return;
  const auto n = static_cast<int32_t>(state.range(1));
  Arrays x(n, n);
  const auto kernel = zkernel::MovingAverage.Build(TierOf(state));
  for (auto _ : state) {
    kernel(x.a, x.src, n, 9, true);
    benchmark::ClobberMemory();
  }
  Count(state, n, 8);
}
BENCHMARK(MovingAverageBuilds)->ArgNames({"build", "n"})->ArgsProduct({kBuilds, kCounts});

// The chain every build of the moving average runs: the two window sums
// of a window of 9, one double addition in and one out per output and
// sum, written as a plain loop.
void MovingAverageScalarSums(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  Arrays x(n, n + 9);
  for (auto _ : state) {
    double behind = 0.0, ahead = 0.0;
    for (int32_t i = 0; i < n; ++i) {
      x.a[i] = static_cast<float>(behind + ahead);
      behind = behind + static_cast<double>(x.src[i + 4]);
      behind = behind - static_cast<double>(x.src[i]);
      ahead = ahead - static_cast<double>(x.src[i + 4]);
      ahead = ahead + static_cast<double>(x.src[i + 9]);
    }
    benchmark::ClobberMemory();
  }
  Count(state, n, 8);
}
BENCHMARK(MovingAverageScalarSums)->ArgNames({"n"})->Arg(1024)->Arg(4096)->Arg(65536);

// The modulation combines: 0 multiply (fused in the wide builds),
// 1 subtract (fused), 2 raise toward the source, 3 lower toward a value.
void ModulationBuilds(benchmark::State& state) {
  if (SkipsBuild(state)) return;
  const auto n = static_cast<int32_t>(state.range(1));
  const auto form = state.range(2);
  Arrays x(n, n);
  const ZCpuTier t = TierOf(state);
  for (auto _ : state) {
    switch (form) {
      case 0: zkernel::ModMultiply.Build(t)(x.a, x.src, n, 0.5f); break;
      case 1: zkernel::ModSubtract.Build(t)(x.a, x.src, n, 1e-7f); break;
      case 2: zkernel::ModMax.Build(t)(x.a, x.src, n, 0.5f); break;
      default: zkernel::ModMinConstant.Build(t)(x.a, n, 0.4f, 0.5f); break;
    }
    benchmark::ClobberMemory();
  }
  Count(state, n, form == 3 ? 8 : 12);
}
BENCHMARK(ModulationBuilds)->ArgNames({"build", "n", "form"})->ArgsProduct({kBuilds, kCounts, {0, 1, 2, 3}});

// The position ramp (the AVX-512 column is its SSE build, as that level
// runs it), never reaching its limit.
void FillRampToLimitBuilds(benchmark::State& state) {
  if (SkipsBuild(state)) return;
  const auto n = static_cast<int32_t>(state.range(1));
  auto* positions = static_cast<int64_t*>(zvec::AllocateAligned(static_cast<size_t>(n) * sizeof(int64_t)));
  const auto kernel = zkernel::FillRampToLimit.Build(TierOf(state));
  int32_t written = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kernel(positions, n, 5LL << 31, 3LL << 30, INT64_MAX / 2, &written));
    benchmark::ClobberMemory();
  }
  zvec::FreeAligned(positions);
  Count(state, n, 8);
}
BENCHMARK(FillRampToLimitBuilds)->ArgNames({"build", "n"})->ArgsProduct({kBuilds, kCounts});

// The cubic read at the level of the build (it fills its positions through
// the ramp's slot): "step" 1000 = 1.0, read in runs, 731 = 0.731, gathered.
void ReadFractionalCubicBuilds(benchmark::State& state) {
  const zbench::KernelLevel level(state, LevelOf(TierOf(state)));
  if (!level.Usable()) return;
  const auto n = static_cast<int32_t>(state.range(1));
  const double step = static_cast<double>(state.range(2)) / 1000.0;
  Arrays x(n, n + 8);
  for (auto _ : state) {
    zkernel::ReadFractionalCubic(x.a, n, x.src + 1, n + 4, 1.25, step);
    benchmark::ClobberMemory();
  }
  Count(state, n, 8);
}
BENCHMARK(ReadFractionalCubicBuilds)
    ->ArgNames({"build", "n", "step"})
    ->ArgsProduct({kBuilds, kCounts, {1000, 731}});

void ApplySpectrumSlopeBuilds(benchmark::State& state) {
  if (SkipsBuild(state)) return;
  const auto n = static_cast<int32_t>(state.range(1));
  Arrays x(n, n);
  const auto kernel = zkernel::ApplySpectrumSlope.Build(TierOf(state));
  for (auto _ : state) {
    kernel(x.b, x.a, n, 4.5, 48000.0);
    benchmark::ClobberMemory();
  }
  Count(state, n, 8);
}
BENCHMARK(ApplySpectrumSlopeBuilds)->ArgNames({"build", "n"})->ArgsProduct({kBuilds, kCounts});

}  // namespace
