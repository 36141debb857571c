// The transient shaper at 48 kHz stereo, 512-sample blocks, beside the
// plain work it is measured against: a loop that runs two one-pole stages
// and a gain multiply per sample and channel.
//   - the product's setting (Accurate, level-independent, Attack +3 dB,
//     Saturation 0.25): goal within 2x of the plain loop and under 2 % of a
//     core (a block lasts 10.7 ms, so 2 % is about 213 us per block);
//   - Approximated, plain kernel: goal under 1 % (about 107 us).
// The counter core_percent is the share of one core at real time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/ZBenchSupport.h"
#include "bench/ZModuleBench.h"
#include "modules/transient/ZAttackShaper.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;

// Noise whose level jumps every 4800 samples: attacks and sustains.
struct Stereo {
  Stereo() : left(zbench::Noise(kBlock * 40)), right(zbench::Noise(kBlock * 40)), outL(kBlock), outR(kBlock) {
    for (size_t i = 0; i < left.size(); ++i) {
      const float level = ((i / 4800) & 1) != 0 ? 0.8f : 0.05f;
      left[i] *= level;
      right[i] *= 0.7f * level;
    }
  }
  // The pointers of block b (the side-chain group repeats the main one).
  float* const* Inputs(int32_t b) {
    const size_t at = static_cast<size_t>((b % 40) * kBlock);
    in[0] = in[2] = left.data() + at;
    in[1] = in[3] = right.data() + at;
    return in;
  }
  std::vector<float> left, right, outL, outR;
  float* in[4] = {};
  float* out[2] = {outL.data(), outR.data()};
};

// Items are the samples of one channel; core_percent the share of one core
// at real time (CPU time per block over the block's duration).
void Report(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlock);
  state.counters["core_percent"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kRate / 100.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RunShaper(benchmark::State& state, ZAttackShaper& module) {
  Stereo s;
  int32_t b = 0;
  for (auto _ : state) {
    module.ProcessBasicPlugin(s.Inputs(b++), s.out, kBlock);
    benchmark::DoNotOptimize(s.outL.data());
  }
  Report(state);
}

void BM_TransientProductSetting(benchmark::State& state) {
  auto module = zbench::MakeModule<ZAttackShaper>(kRate);
  zbench::Commit(module->Attack, 3.0);
  zbench::Commit(module->Saturation, 0.25);
  module->UpdateCoefficients();
  RunShaper(state, *module);
}
BENCHMARK(BM_TransientProductSetting);

void BM_TransientApproximatedPlain(benchmark::State& state) {
  auto module = zbench::MakeModule<ZAttackShaper>(kRate);
  module->DetectorMode.SetNormalized(0.0);
  zbench::Commit(module->Attack, 3.0);
  module->UpdateCoefficients();
  RunShaper(state, *module);
}
BENCHMARK(BM_TransientApproximatedPlain);

void BM_TransientDetectorOnly(benchmark::State& state) {
  auto module = zbench::MakeModule<ZAttackShaper>(kRate);
  module->UpdateCoefficients();
  RunShaper(state, *module);
}
BENCHMARK(BM_TransientDetectorOnly);

void BM_TransientAccurateAttack(benchmark::State& state) {
  auto module = zbench::MakeModule<ZAttackShaper>(kRate);
  zbench::Commit(module->Attack, 3.0);
  module->UpdateCoefficients();
  RunShaper(state, *module);
}
BENCHMARK(BM_TransientAccurateAttack);

// The peer: per channel two one-pole stages over the squared input and the
// output as a gain times the input.
void BM_PlainTwoOnePoleLoop(benchmark::State& state) {
  Stereo s;
  double v1[2] = {}, v2[2] = {};
  const double a = std::exp(-1.0 / 960.0), b = 1.0 - a;
  int32_t block = 0;
  for (auto _ : state) {
    float* const* in = s.Inputs(block++);
    for (int32_t c = 0; c < 2; ++c) {
      const float* x = in[c];
      float* y = s.out[c];
      double p = v1[c], e = v2[c];
      for (int32_t i = 0; i < kBlock; ++i) {
        const double xi = x[i];
        p = p * a + xi * xi * b;
        e = e * a + p * b;
        y[i] = static_cast<float>(xi * (1.0 + e));
      }
      v1[c] = p, v2[c] = e;
    }
    benchmark::DoNotOptimize(s.outL.data());
  }
  Report(state);
}
BENCHMARK(BM_PlainTwoOnePoleLoop);

}  // namespace
