// The level and stereo modules at 48 kHz stereo, 512-sample blocks, each
// beside the plain work it is measured against:
//   - volume and panorama with gain, pan and width moving every block,
//     beside a plain loop doing the same three ramps (goal: within 1.5x);
//   - the product's "Width" (32 bands, spectral generator) beside the
//     32-section cascade on one mono block plus three vector passes (goal:
//     within 1.3x; a block of 512 samples lasts 10.7 ms, so 1 % of a core is
//     about 107 us);
//   - automatic gain with the pre-filter (goal: under 0.5 % of a core,
//     about 53 us per block).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/ZBenchSupport.h"
#include "bench/ZModuleBench.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "modules/auto_level/ZAutoLevel.h"
#include "modules/level_panner/ZLevelPanner.h"
#include "modules/stereo_spreader/ZStereoScopePlugin.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;

void Move(ZContinuousParameter<double>& p, double v) {
  p.Part().SetValue(v);
  p.SetProcessingNormalized(p.GetNormalized());
}

struct Stereo {
  Stereo() : left(zbench::Noise(kBlock)), right(zbench::Noise(kBlock)), outL(kBlock), outR(kBlock) {
    for (float& v : right) v *= 0.7f;
  }
  std::vector<float> left, right, outL, outR;
  float* in[2] = {left.data(), right.data()};
  float* out[2] = {outL.data(), outR.data()};
};

void BM_LevelPannerMoving(benchmark::State& state) {
  auto module = zbench::MakeModule<ZLevelPanner>(kRate);
  Stereo s;
  int32_t i = 0;
  for (auto _ : state) {
    const bool odd = (++i & 1) != 0;
    Move(module->Gain, odd ? -3.0 : 3.0);
    Move(module->Panorama, odd ? -0.4 : 0.4);
    Move(module->Widening, odd ? 0.5 : -0.3);
    module->ProcessBasicPlugin(s.in, s.out, kBlock);
    benchmark::DoNotOptimize(s.outL.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_LevelPannerMoving);

// The same three ramps written plainly: gain, balance pan, mid/side width.
void BM_PlainThreeRamps(benchmark::State& state) {
  Stereo s;
  int32_t k = 0;
  for (auto _ : state) {
    const float sign = (++k & 1) != 0 ? 1.0f : -1.0f;
    const float g0 = 0.7f, dg = sign * 0.6f / kBlock, p0 = -0.4f * sign, dp = sign * 0.8f / kBlock;
    const float w0 = 1.5f, dw = -sign * 0.8f / kBlock;
    for (int32_t i = 0; i < kBlock; ++i) {
      const float g = g0 + dg * i, p = p0 + dp * i, w = w0 + dw * i;
      float l = s.left[i] * g, r = s.right[i] * g;
      const float a = std::fmax(-p, 0.0f), b = std::fmax(p, 0.0f);
      const float pl = (1.0f - b) * l + a * r, pr = (1.0f - a) * r + b * l;
      const float norm = 1.0f / std::sqrt((1.0f + w * w) * 0.5f);
      const float m = 0.5f * (pl + pr), d = 0.5f * (pl - pr) * w;
      s.outL[i] = (m + d) * norm;
      s.outR[i] = (m - d) * norm;
    }
    benchmark::DoNotOptimize(s.outL.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_PlainThreeRamps);

void BM_ProductWidth(benchmark::State& state) {
  auto module = zbench::MakeModule<ZStereoScopePlugin>(kRate);
  module->SpectralBands.SetNormalized(module->SpectralBands.ParseNormalized(ZString("32")));
  module->SpectralFocus.Part().SetValue(0.5);
  module->SpectralMinFreq.Part().SetValue(200.0);
  module->SpectralFocus.CommitValue();
  module->SpectralMinFreq.CommitValue();
  module->ResetProcessing();
  Stereo s;
  for (auto _ : state) {
    module->ProcessBasicPlugin(s.in, s.out, kBlock);
    benchmark::DoNotOptimize(s.outL.data());
  }
  state.counters["bands"] = module->Spectral.BandCount;
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_ProductWidth);

// Its peer: the cascade of 32 all-pass sections over one mono block, then
// three vector passes (the mid, and the add and subtract into the channels).
void BM_Cascade32PlusThreePasses(benchmark::State& state) {
  std::vector<ZFilterSection> sections(32);
  std::vector<ZFilterSectionState> states(32);
  for (int32_t i = 0; i < 32; ++i)
    sections[static_cast<size_t>(i)].Design(ZFilterSectionType::AllPass, 0.0, 200.0 * std::pow(75.0, i / 32.0), kRate,
                                            1.0);
  Stereo s;
  std::vector<float> mid(kBlock);
  for (auto _ : state) {
    zvec::Add(s.left.data(), s.right.data(), mid.data(), kBlock);
    zkernel::ProcessFilterCascade(sections.data(), states.data(), 32, mid.data(), mid.data(), kBlock, false);
    zvec::Add(mid.data(), s.left.data(), s.outL.data(), kBlock);
    zvec::Subtract(s.right.data(), mid.data(), s.outR.data(), kBlock);
    benchmark::DoNotOptimize(s.outL.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_Cascade32PlusThreePasses);

void BM_AutoLevelPrefiltered(benchmark::State& state) {
  auto module = zbench::MakeModule<ZAutoLevel>(kRate);
  module->PsychoAcousticPrefiltering.SetNormalized(1.0);
  Stereo s;
  std::vector<float> keyL = zbench::Noise(kBlock), keyR = zbench::Noise(kBlock);
  std::vector<float*> in(static_cast<size_t>(2 * module->BusChannelStride), nullptr);
  in[0] = s.left.data();
  in[1] = s.right.data();
  in[static_cast<size_t>(module->BusChannelStride)] = keyL.data();
  in[static_cast<size_t>(module->BusChannelStride) + 1] = keyR.data();
  for (auto _ : state) {
    module->ProcessBasicPlugin(in.data(), s.out, kBlock);
    benchmark::DoNotOptimize(s.outL.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_AutoLevelPrefiltered);

}  // namespace
