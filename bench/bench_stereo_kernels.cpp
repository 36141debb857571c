// The stereo matrix kernels through their slots against the same work done
// with the platform layer's single-operation loops (zvec), on blocks of 64
// to 16384 samples per channel. Bytes per second count the two inputs read
// and the two outputs written (16 bytes per sample). The zvec versions need
// one scratch channel and several passes; the kernels make one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "bench/ZBenchKernelLevel.h"
#include "dsp/kernels/ZStereoKernels.h"
#include "platform/vector/ZAlignedMemory.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"

namespace {

// Two input channels, two output channels and a scratch channel of n
// aligned floats, released with the benchmark.
class Channels {
 public:
  explicit Channels(int32_t n) {
    for (float*& p : arrays_) p = zvec::AllocateFloats(n);
    for (int32_t i = 0; i < n; ++i) {
      inL()[i] = 0.001f * static_cast<float>(i % 97);
      inR()[i] = 0.5f - 0.002f * static_cast<float>(i % 89);
    }
    zvec::Zero(outL(), n);
    zvec::Zero(outR(), n);
    zvec::Set(1.0f, scratch(), n);
  }
  ~Channels() {
    for (float* p : arrays_) zvec::FreeAligned(p);
  }
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  float* inL() { return arrays_[0]; }
  float* inR() { return arrays_[1]; }
  float* outL() { return arrays_[2]; }
  float* outR() { return arrays_[3]; }
  float* scratch() { return arrays_[4]; }

 private:
  float* arrays_[5] = {};
};

template <class Work>
void Run(benchmark::State& state, Work work) {
  const auto n = static_cast<int32_t>(state.range(0));
  Channels c(n);
  for (auto _ : state) {
    work(c, n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * n * static_cast<int64_t>(4 * sizeof(float)));
}

// Mid/side encoding.
void SumDifferenceHalfKernel(benchmark::State& state) {
  Run(state, [](Channels& c, int32_t n) { zkernel::SumDifferenceHalf(c.outL(), c.outR(), c.inL(), c.inR(), n); });
}
void SumDifferenceHalfLoops(benchmark::State& state) {
  Run(state, [](Channels& c, int32_t n) {
    zvec::Add(c.inL(), c.inR(), c.outL(), n);
    zvec::Subtract(c.inL(), c.inR(), c.outR(), n);
    zvec::MultiplyConstant(0.5f, c.outL(), n);
    zvec::MultiplyConstant(0.5f, c.outR(), n);
  });
}

// Gain 0.8, pan 0.3 to the right: outL = 0.56 l, outR = 0.8 r + 0.24 l.
void PanStereoKernel(benchmark::State& state) {
  Run(state, [](Channels& c, int32_t n) {
    zkernel::PanStereo(c.outL(), c.outR(), c.inL(), c.inR(), n, 0.8f, 0.3f, false, nullptr);
  });
}
void PanStereoLoops(benchmark::State& state) {
  Run(state, [](Channels& c, int32_t n) {
    zvec::MultiplyConstant(c.inL(), 0.56f, c.outL(), n);
    zvec::MultiplyConstant(c.inR(), 0.8f, c.outR(), n);
    zvec::MultiplyConstant(c.inL(), 0.24f, c.scratch(), n);
    zvec::Add(c.scratch(), c.outR(), n);
  });
}

// The same pan with accumulation and a per-sample gain (the scratch
// channel, all 1, serves as the gain array).
void PanStereoGainAccumulateKernel(benchmark::State& state) {
  Run(state, [](Channels& c, int32_t n) {
    zkernel::PanStereo(c.outL(), c.outR(), c.inL(), c.inR(), n, 0.8f, 0.3f, true, c.scratch());
  });
}

// The pan ramped across the block, which the loops cannot express without
// a coefficient array per matrix cell.
void PanStereoRampedKernel(benchmark::State& state) {
  const float step = 0.6f / static_cast<float>(state.range(0));
  Run(state, [step](Channels& c, int32_t n) {
    zkernel::PanStereoRamped(c.outL(), c.outR(), c.inL(), c.inR(), n, 0.8f, 0.0f, -0.3f, step, false, nullptr);
  });
}

// Width 1.5 at equal power.
void StereoWidthKernel(benchmark::State& state) {
  Run(state, [](Channels& c, int32_t n) {
    zkernel::StereoWidth(c.outL(), c.outR(), c.inL(), c.inR(), n, 1.5f, true);
  });
}
void StereoWidthLoops(benchmark::State& state) {
  const float direct = 0.9805807f, cross = -0.1961161f;  // 2.5 s and -0.5 s, s = 0.5 / sqrt(1.625)
  Run(state, [=](Channels& c, int32_t n) {
    zvec::MultiplyConstant(c.inL(), direct, c.outL(), n);
    zvec::MultiplyConstant(c.inR(), cross, c.scratch(), n);
    zvec::Add(c.scratch(), c.outL(), n);
    zvec::MultiplyConstant(c.inR(), direct, c.outR(), n);
    zvec::MultiplyConstant(c.inL(), cross, c.scratch(), n);
    zvec::Add(c.scratch(), c.outR(), n);
  });
}

// The width ramp forms its coefficients in double per sample.
void StereoWidthRampedKernel(benchmark::State& state) {
  const double step = 0.5 / static_cast<double>(state.range(0));
  Run(state, [step](Channels& c, int32_t n) {
    zkernel::StereoWidthRamped(c.outL(), c.outR(), c.inL(), c.inR(), n, 1.0, step, true);
  });
}

#define STEREO_BENCH(name) BENCHMARK(name)->RangeMultiplier(4)->Range(64, 16384)
STEREO_BENCH(SumDifferenceHalfKernel);
STEREO_BENCH(SumDifferenceHalfLoops);
STEREO_BENCH(PanStereoKernel);
STEREO_BENCH(PanStereoLoops);
STEREO_BENCH(PanStereoGainAccumulateKernel);
STEREO_BENCH(PanStereoRampedKernel);
STEREO_BENCH(StereoWidthKernel);
STEREO_BENCH(StereoWidthLoops);
STEREO_BENCH(StereoWidthRampedKernel);

// Each stereo family's SSE, AVX2 and AVX-512 builds in one run (argument
// "build": 0, 1, 2), at n = 64, 1024, 4096 (in cache) and 65536 (beyond
// L2: bound by memory, beside a memcpy of the same 16 bytes per sample). A
// build the processor lacks is reported as skipped.
template <class Work>
void RunBuild(benchmark::State& state, Work work) {
  const auto tier = static_cast<ZCpuTier>(state.range(0));
  if (zbench::SkipsBuild(state, tier)) return;
  const auto n = static_cast<int32_t>(state.range(1));
  Channels c(n);
  for (auto _ : state) {
    work(tier, c, n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * n * static_cast<int64_t>(4 * sizeof(float)));
}

// Both channels copied: 16 bytes per sample read and written.
void MemcpyBound(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  Channels c(n);
  for (auto _ : state) {
    std::memcpy(c.outL(), c.inL(), static_cast<size_t>(n) * sizeof(float));
    std::memcpy(c.outR(), c.inR(), static_cast<size_t>(n) * sizeof(float));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * n * static_cast<int64_t>(4 * sizeof(float)));
}
BENCHMARK(MemcpyBound)->ArgNames({"n"})->Arg(64)->Arg(1024)->Arg(4096)->Arg(65536);

void SumDifferenceHalfBuilds(benchmark::State& state) {
  RunBuild(state, [](ZCpuTier t, Channels& c, int32_t n) {
    zkernel::SumDifferenceHalf.Build(t)(c.outL(), c.outR(), c.inL(), c.inR(), n);
  });
}
void PanStereoBuilds(benchmark::State& state) {
  RunBuild(state, [](ZCpuTier t, Channels& c, int32_t n) {
    zkernel::PanStereo.Build(t)(c.outL(), c.outR(), c.inL(), c.inR(), n, 0.8f, 0.3f, false, nullptr);
  });
}
void PanStereoRampedBuilds(benchmark::State& state) {
  const float step = 0.6f / static_cast<float>(state.range(1));
  RunBuild(state, [step](ZCpuTier t, Channels& c, int32_t n) {
    zkernel::PanStereoRamped.Build(t)(c.outL(), c.outR(), c.inL(), c.inR(), n, 0.8f, 0.0f, -0.3f, step, false,
                                      nullptr);
  });
}
void StereoWidthBuilds(benchmark::State& state) {
  RunBuild(state, [](ZCpuTier t, Channels& c, int32_t n) {
    zkernel::StereoWidth.Build(t)(c.outL(), c.outR(), c.inL(), c.inR(), n, 1.5f, true);
  });
}
void StereoWidthRampedBuilds(benchmark::State& state) {
  const double step = 0.5 / static_cast<double>(state.range(1));
  RunBuild(state, [step](ZCpuTier t, Channels& c, int32_t n) {
    zkernel::StereoWidthRamped.Build(t)(c.outL(), c.outR(), c.inL(), c.inR(), n, 1.0, step, true);
  });
}
void SwapArraysBuilds(benchmark::State& state) {
  RunBuild(state, [](ZCpuTier t, Channels& c, int32_t n) { zkernel::SwapArrays.Build(t)(c.inL(), c.inR(), n); });
}

#define STEREO_BUILDS(name) \
  BENCHMARK(name)->ArgNames({"build", "n"})->ArgsProduct({{0, 1, 2}, {64, 1024, 4096, 65536}})
STEREO_BUILDS(SumDifferenceHalfBuilds);
STEREO_BUILDS(PanStereoBuilds);
STEREO_BUILDS(PanStereoRampedBuilds);
STEREO_BUILDS(StereoWidthBuilds);
STEREO_BUILDS(StereoWidthRampedBuilds);
STEREO_BUILDS(SwapArraysBuilds);

}  // namespace
