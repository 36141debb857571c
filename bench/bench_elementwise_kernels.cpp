// Elementwise kernels through their slots against the same work done with
// the vector primitives of the platform layer, on arrays of 64 to 65536
// floats. A primitive does one operation per pass, so a kernel that fuses
// two or three of them into one pass shows what the extra passes cost.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "bench/ZBenchKernelLevel.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZRampKernels.h"
#include "platform/vector/ZAlignedMemory.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorLimit.h"
#include "platform/vector/ZVectorStats.h"

namespace {

// Four arrays of n floats (two sources, a destination and a scratch
// array for the primitives' intermediate results), released with the
// benchmark.
class Arrays {
 public:
  explicit Arrays(int32_t n)
      : a(zvec::AllocateFloats(n)), b(zvec::AllocateFloats(n)), d(zvec::AllocateFloats(n)),
        scratch(zvec::AllocateFloats(n)) {
    for (int32_t i = 0; i < n; ++i) {
      a[i] = 0.001f * static_cast<float>(i % 97) - 0.04f;
      b[i] = 0.5f - 0.002f * static_cast<float>(i % 89);
    }
    zvec::Zero(d, n);
    zvec::Zero(scratch, n);
  }
  ~Arrays() {
    zvec::FreeAligned(a);
    zvec::FreeAligned(b);
    zvec::FreeAligned(d);
    zvec::FreeAligned(scratch);
  }
  Arrays(const Arrays&) = delete;
  Arrays& operator=(const Arrays&) = delete;

  float* a;
  float* b;
  float* d;
  float* scratch;
};

int32_t Count(const benchmark::State& state) { return static_cast<int32_t>(state.range(0)); }

void Elements(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#define ELEMENTWISE_BENCHMARK(name) BENCHMARK(name)->RangeMultiplier(4)->Range(64, 65536)

void AddScaledKernel(benchmark::State& state) {
  const int32_t n = Count(state);
  Arrays x(n);
  for (auto _ : state) {
    zkernel::AddScaled(x.d, x.a, n, 0.5f);
    benchmark::ClobberMemory();
  }
  Elements(state);
}
ELEMENTWISE_BENCHMARK(AddScaledKernel);

void AddScaledPrimitives(benchmark::State& state) {
  const int32_t n = Count(state);
  Arrays x(n);
  for (auto _ : state) {
    zvec::MultiplyConstant(x.a, 0.5f, x.scratch, n);
    zvec::Add(x.scratch, x.d, n);
    benchmark::ClobberMemory();
  }
  Elements(state);
}
ELEMENTWISE_BENCHMARK(AddScaledPrimitives);

void ScaleAndOffsetKernel(benchmark::State& state) {
  const int32_t n = Count(state);
  Arrays x(n);
  for (auto _ : state) {
    zkernel::ScaleAndOffset(x.d, x.a, n, 1.5f, 0.25f);
    benchmark::ClobberMemory();
  }
  Elements(state);
}
ELEMENTWISE_BENCHMARK(ScaleAndOffsetKernel);

void ScaleAndOffsetPrimitives(benchmark::State& state) {
  const int32_t n = Count(state);
  Arrays x(n);
  for (auto _ : state) {
    zvec::MultiplyConstant(x.a, 1.5f, x.d, n);
    zvec::AddConstant(0.25f, x.d, n);
    benchmark::ClobberMemory();
  }
  Elements(state);
}
ELEMENTWISE_BENCHMARK(ScaleAndOffsetPrimitives);

void ClampRangeKernel(benchmark::State& state) {
  const int32_t n = Count(state);
  Arrays x(n);
  for (auto _ : state) {
    zkernel::ClampRange(x.d, x.a, n, -0.01f, 0.01f);
    benchmark::ClobberMemory();
  }
  Elements(state);
}
ELEMENTWISE_BENCHMARK(ClampRangeKernel);

void ClampRangePrimitives(benchmark::State& state) {
  const int32_t n = Count(state);
  Arrays x(n);
  for (auto _ : state) {
    zvec::ThresholdAbove(x.a, 0.01f, x.d, n);
    zvec::ThresholdBelow(x.d, -0.01f, x.d, n);
    benchmark::ClobberMemory();
  }
  Elements(state);
}
ELEMENTWISE_BENCHMARK(ClampRangePrimitives);

void MixIntoKernel(benchmark::State& state) {
  const int32_t n = Count(state);
  Arrays x(n);
  for (auto _ : state) {
    zkernel::MixInto(x.d, x.a, n, 0.5f, 0.5f);
    benchmark::ClobberMemory();
  }
  Elements(state);
}
ELEMENTWISE_BENCHMARK(MixIntoKernel);

void MixIntoPrimitives(benchmark::State& state) {
  const int32_t n = Count(state);
  Arrays x(n);
  for (auto _ : state) {
    zvec::MultiplyConstant(0.5f, x.d, n);
    zvec::MultiplyConstant(x.a, 0.5f, x.scratch, n);
    zvec::Add(x.scratch, x.d, n);
    benchmark::ClobberMemory();
  }
  Elements(state);
}
ELEMENTWISE_BENCHMARK(MixIntoPrimitives);

void RaiseToFourthKernel(benchmark::State& state) {
  const int32_t n = Count(state);
  Arrays x(n);
  for (auto _ : state) {
    zkernel::RaiseToFourth(x.d, x.a, n);
    benchmark::ClobberMemory();
  }
  Elements(state);
}
ELEMENTWISE_BENCHMARK(RaiseToFourthKernel);

void RaiseToFourthPrimitives(benchmark::State& state) {
  const int32_t n = Count(state);
  Arrays x(n);
  for (auto _ : state) {
    zvec::Square(x.a, x.d, n);
    zvec::Square(x.d, n);
    benchmark::ClobberMemory();
  }
  Elements(state);
}
ELEMENTWISE_BENCHMARK(RaiseToFourthPrimitives);

void SumOfSquaresTwoChannelsKernel(benchmark::State& state) {
  const int32_t n = Count(state);
  Arrays x(n);
  const float* channels[2] = {x.a, x.b};
  for (auto _ : state) {
    zkernel::SumOfSquares(x.d, channels, 2, n);
    benchmark::ClobberMemory();
  }
  Elements(state);
}
ELEMENTWISE_BENCHMARK(SumOfSquaresTwoChannelsKernel);

void SumOfSquaresTwoChannelsPrimitives(benchmark::State& state) {
  const int32_t n = Count(state);
  Arrays x(n);
  for (auto _ : state) {
    zvec::Square(x.a, x.d, n);
    zvec::AddProduct(x.b, x.b, x.d, n);
    benchmark::ClobberMemory();
  }
  Elements(state);
}
ELEMENTWISE_BENCHMARK(SumOfSquaresTwoChannelsPrimitives);

// The silence test: the data stays below the threshold, so the whole
// array is scanned, as on a quiet block.
void AnyAbsAtLeastKernel(benchmark::State& state) {
  const int32_t n = Count(state);
  Arrays x(n);
  for (auto _ : state) {
    bool loud = zkernel::AnyAbsAtLeast(x.a, n, 1.0f);
    benchmark::DoNotOptimize(loud);
  }
  Elements(state);
}
ELEMENTWISE_BENCHMARK(AnyAbsAtLeastKernel);

void AnyAbsAtLeastPrimitives(benchmark::State& state) {
  const int32_t n = Count(state);
  Arrays x(n);
  for (auto _ : state) {
    bool loud = zvec::MaxAbs(x.a, n) >= 1.0f;
    benchmark::DoNotOptimize(loud);
  }
  Elements(state);
}
ELEMENTWISE_BENCHMARK(AnyAbsAtLeastPrimitives);

// Each kernel family's SSE, AVX2 and AVX-512 builds in one run (argument
// "build": 0, 1, 2), at n = 64, 1024, 4096 (in cache) and 65536 (beyond
// L2, where they are bound by memory: bytes per second count what the
// kernel reads and writes, beside a memcpy of as many bytes). A build the
// processor lacks is reported as skipped.
ZCpuTier TierOf(const benchmark::State& state) { return static_cast<ZCpuTier>(state.range(0)); }

bool SkipsBuild(benchmark::State& state) { return zbench::SkipsBuild(state, TierOf(state)); }

// Runs work(x, n) for the build; `bytes` per element read and written.
template <class Work>
void RunBuild(benchmark::State& state, int64_t bytes, Work work) {
  if (SkipsBuild(state)) return;
  const auto n = static_cast<int32_t>(state.range(1));
  Arrays x(n);
  for (auto _ : state) {
    work(x, n);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * n * bytes);
}

#define BUILDS_BENCHMARK(name) \
  BENCHMARK(name)->ArgNames({"build", "n"})->ArgsProduct({{0, 1, 2}, {64, 1024, 4096, 65536}})

// The bound: n floats copied, 8 bytes per element read and written.
void MemcpyBound(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  Arrays x(n);
  for (auto _ : state) {
    std::memcpy(x.d, x.a, static_cast<size_t>(n) * sizeof(float));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * n * 8);
}
BENCHMARK(MemcpyBound)->ArgNames({"n"})->Arg(64)->Arg(1024)->Arg(4096)->Arg(65536);

// No vector part to speak of: the silence test scans until the first loud
// sample (none here).
void AnyAbsAtLeastBuilds(benchmark::State& state) {
  RunBuild(state, 4, [&](Arrays& x, int32_t n) {
    bool loud = zkernel::AnyAbsAtLeast.Build(TierOf(state))(x.a, n, 1.0f);
    benchmark::DoNotOptimize(loud);
  });
}
BUILDS_BENCHMARK(AnyAbsAtLeastBuilds);

void ClampRangeBuilds(benchmark::State& state) {
  RunBuild(state, 8, [&](Arrays& x, int32_t n) { zkernel::ClampRange.Build(TierOf(state))(x.d, x.a, n, -0.01f, 0.01f); });
}
BUILDS_BENCHMARK(ClampRangeBuilds);

void AddScaledBuilds(benchmark::State& state) {
  RunBuild(state, 12, [&](Arrays& x, int32_t n) { zkernel::AddScaled.Build(TierOf(state))(x.d, x.a, n, 0.5f); });
}
BUILDS_BENCHMARK(AddScaledBuilds);

void ScaleAndOffsetBuilds(benchmark::State& state) {
  RunBuild(state, 8,
           [&](Arrays& x, int32_t n) { zkernel::ScaleAndOffset.Build(TierOf(state))(x.d, x.a, n, 1.5f, 0.25f); });
}
BUILDS_BENCHMARK(ScaleAndOffsetBuilds);

void FillRampBuilds(benchmark::State& state) {
  RunBuild(state, 4, [&](Arrays& x, int32_t n) {
    double next = zkernel::FillRamp.Build(TierOf(state))(x.d, n, 0.0, 1e-4);
    benchmark::DoNotOptimize(next);
  });
}
BUILDS_BENCHMARK(FillRampBuilds);

void MultiplyByRampBuilds(benchmark::State& state) {
  RunBuild(state, 8, [&](Arrays& x, int32_t n) {
    double next = zkernel::MultiplyByRamp.Build(TierOf(state))(x.d, x.a, n, 1.0, -1e-5);
    benchmark::DoNotOptimize(next);
  });
}
BUILDS_BENCHMARK(MultiplyByRampBuilds);

void MixIntoBuilds(benchmark::State& state) {
  RunBuild(state, 12, [&](Arrays& x, int32_t n) { zkernel::MixInto.Build(TierOf(state))(x.d, x.a, n, 0.5f, 0.5f); });
}
BUILDS_BENCHMARK(MixIntoBuilds);

void AddScaledIntoPairBuilds(benchmark::State& state) {
  RunBuild(state, 20, [&](Arrays& x, int32_t n) {
    zkernel::AddScaledIntoPair.Build(TierOf(state))(x.d, x.scratch, x.a, n, 0.5f);
  });
}
BUILDS_BENCHMARK(AddScaledIntoPairBuilds);

// n complex values over the n floats of two arrays: n / 2 values.
void MultiplyConjugateBuilds(benchmark::State& state) {
  RunBuild(state, 12, [&](Arrays& x, int32_t n) { zkernel::MultiplyConjugate.Build(TierOf(state))(x.d, x.a, x.b, n / 2); });
}
BUILDS_BENCHMARK(MultiplyConjugateBuilds);

void SumOfSquaresTwoChannelsBuilds(benchmark::State& state) {
  RunBuild(state, 12, [&](Arrays& x, int32_t n) {
    const float* channels[2] = {x.a, x.b};
    zkernel::SumOfSquares.Build(TierOf(state))(x.d, channels, 2, n);
  });
}
BUILDS_BENCHMARK(SumOfSquaresTwoChannelsBuilds);

}  // namespace
