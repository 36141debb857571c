// The saturation and limiter modules at 48 kHz stereo, 512-sample blocks:
//   - the limiter's own processing (plain mode, look-ahead, its default
//     saturation dry/wet of 0, so clamp and ceiling) beside the dynamics
//     engine's Process alone on the same configuration and states (goal:
//     within 1.2x), with its saturation at 30 % for the curve's cost, and
//     with its curve in the logarithmic domain;
//   - the limiter at its defaults (the product's settings);
//   - the product's "Height H" saturator (product graph option, clip on,
//     harmonics on, no compander) through the module's host block (goal:
//     under 2 % of a core: a block lasts 10.7 ms, so about 213 us);
//   - the same saturator at the product graph's default settings (sine
//     curve anti-aliased, compander on), items are stereo frames;
//   - a contained saturator with the compander on, in ns per sample
//     (items are samples of one channel);
//   - the multiband limiter (six bands, post stage off) through its host
//     block beside its parts: six relative limiter modules through their
//     host blocks on pre-split bands, and the multiband base's crossover
//     alone (the same module with every band bypassed). Goal: within 1.2x
//     of the two parts together.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/ZBenchSupport.h"
#include "bench/ZModuleBench.h"
#include "modules/limiter/ZDynamicsPlugin.h"
#include "modules/limiter/ZDynamicsPluginMB.h"
#include "modules/saturation/ZDriveStage.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;

template <typename M, typename Prepare>
std::unique_ptr<M> Make(Prepare&& prepare) {
  return zbench::MakeModule<M>(
      kRate,
      [&](M& m) {
        prepare(m);
        m.MaySleep = false;
      },
      [](M&) {});
}

void Switch(ZParameterBase& p) {
  p.SetNormalized(1.0);
  p.SetProcessingNormalized(1.0);
}

struct Stereo {
  Stereo() : left(zbench::Noise(kBlock)), right(zbench::Noise(kBlock)), outL(kBlock), outR(kBlock) {
    for (float& v : right) v *= 0.7f;
  }
  std::vector<float> left, right, outL, outR;
  float* in[2] = {left.data(), right.data()};
  float* out[2] = {outL.data(), outR.data()};
};

// Host blocks of the stereo noise through a module, as its host runs them.
void RunHostBlocks(benchmark::State& state, ZAudioPlugin& module) {
  Stereo s;
  for (auto _ : state) {
    module.ProcessHostBlock(s.in, s.out, kBlock, nullptr);
    benchmark::DoNotOptimize(s.outL.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

std::unique_ptr<ZDynamicsPlugin> MakeLimiter(double saturation) {
  auto limiter = Make<ZDynamicsPlugin>([](ZDynamicsPlugin&) {});
  zbench::Commit(limiter->Threshold1, 0.5);
  zbench::Commit(limiter->Attack, 0.002);
  zbench::Commit(limiter->Release, 0.05);
  zbench::Commit(limiter->Ceiling, -0.3);
  zbench::Commit(limiter->Saturation, saturation);
  zbench::Commit(limiter->SaturationThreshold, 0.5);
  limiter->Setup();
  return limiter;
}

void BM_LimiterModule(benchmark::State& state) {
  auto limiter = MakeLimiter(state.range(0) * 0.01);
  Stereo s;
  for (auto _ : state) {
    limiter->ProcessBasicPlugin(s.in, s.out, kBlock);
    benchmark::DoNotOptimize(s.outL.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_LimiterModule)->Arg(0)->Arg(30);

// The limiter at its parameters' defaults, as the product runs it: attack
// 0 (so no look-ahead), release 1 ms, threshold at full scale with the
// whole knee, the linear curve, no saturation, ceiling 0 dB. In 512- and
// 32-sample blocks (the latter walk the same 512 samples).
void BM_LimiterModuleDefaults(benchmark::State& state) {
  auto limiter = Make<ZDynamicsPlugin>([](ZDynamicsPlugin&) {});
  limiter->Setup();
  Stereo s;
  const int32_t block = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    for (int32_t at = 0; at < kBlock; at += block) {
      float* in[2] = {s.in[0] + at, s.in[1] + at};
      float* out[2] = {s.out[0] + at, s.out[1] + at};
      limiter->ProcessBasicPlugin(in, out, block);
    }
    benchmark::DoNotOptimize(s.outL.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_LimiterModuleDefaults)->Arg(512)->Arg(32);

// The same with the curve in the logarithmic domain: a logarithm and an
// exponential per sample in the gain stage.
void BM_LimiterModuleLogShape(benchmark::State& state) {
  auto limiter = MakeLimiter(0.0);
  Switch(limiter->ShapeMode);
  limiter->Setup();
  Stereo s;
  for (auto _ : state) {
    limiter->ProcessBasicPlugin(s.in, s.out, kBlock);
    benchmark::DoNotOptimize(s.outL.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_LimiterModuleLogShape);

void BM_LimiterEngineAlone(benchmark::State& state) {
  auto limiter = MakeLimiter(0.0);
  Stereo s;
  for (auto _ : state) {
    limiter->Engine.Process(s.in, s.out, nullptr, kBlock, 2, limiter->OwnState.pointers.data());
    benchmark::DoNotOptimize(s.outL.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_LimiterEngineAlone);

void BM_HeightHSaturator(benchmark::State& state) {
  auto module = Make<ZDriveStage>([](ZDriveStage& m) { m.ProductGraph = true; });
  zbench::Commit(module->GainIn, 3.0);
  zbench::Commit(module->Threshold, 0.5);
  module->Mode.SetNormalized(module->Mode.Value().PositionOf(1));
  Switch(module->Harmonics);
  zbench::Commit(module->HarmonicsGain, 2.0);
  zbench::Commit(module->H2, 0.2);
  zbench::Commit(module->H3, 0.1);
  module->Setup();
  RunHostBlocks(state, *module);
  state.counters["core_percent"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kRate * 1e-2,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeightHSaturator);

// The same saturator as the product's graph sets it at default macros:
// the sine curve anti-aliased, dry/wet 75 %, even harmonics 1, clip off,
// the compander on (ratio 2, threshold 0.251).
void BM_HeightHAtProductSettings(benchmark::State& state) {
  auto module = Make<ZDriveStage>([](ZDriveStage& m) { m.ProductGraph = true; });
  module->Clip.SetNormalized(0.0);
  module->Clip.SetProcessingNormalized(0.0);
  zbench::Commit(module->DryWet, 0.75);
  zbench::Commit(module->EvenHarmonics, 1.0);
  Switch(module->EnableCompander);
  zbench::Commit(module->CompanderRatio, 2.0);
  zbench::Commit(module->CompanderThreshold, 0.251188643151);
  module->Setup();
  RunHostBlocks(state, *module);
}
BENCHMARK(BM_HeightHAtProductSettings);

void BM_ContainedCompander(benchmark::State& state) {
  // The saturator band's variant: a container with the multiband class id.
  ZAudioPlugin container(ZPluginCreationRecord{nullptr, ZString("Container"), ZString()});
  container.SetIdentity(ZString("ZDriveStageMB"), ZString("Distortion"));
  auto band = Make<ZDriveStage>([&](ZDriveStage& m) { m.ParentPlugin = &container; });
  Switch(band->EnableCompander);
  zbench::Commit(band->CompanderRatio, 4.0);
  zbench::Commit(band->Threshold, 0.5);
  band->Setup();
  Stereo s;
  for (auto _ : state) {
    band->ProcessBasicPlugin(s.in, s.out, kBlock);
    benchmark::DoNotOptimize(s.outL.data());
  }
  band->ParentPlugin = nullptr;
  state.SetItemsProcessed(state.iterations() * kBlock * 2);
  state.counters["ns/sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock * 2,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ContainedCompander);

// The band limiters' settings of the multiband cases.
void SetBandLimiter(ZDynamicsPlugin& band) {
  zbench::Commit(band.Threshold, -3.0);
  zbench::Commit(band.Attack, 0.002);
  zbench::Commit(band.Release, 0.05);
}

std::unique_ptr<ZDynamicsPluginMB> MakeMultibandLimiter(bool bypassed) {
  auto m = Make<ZDynamicsPluginMB>([](ZDynamicsPluginMB&) {});
  m->ResetBands(6, false);
  m->MasterEnabled = false;
  for (int32_t i = 0; i < 6; ++i) SetBandLimiter(m->Limiter(i));
  if (bypassed)
    for (auto& bypass : m->BandBypasses) bypass->SetNormalized(1.0);
  m->Setup();
  return m;
}

// Main and side-chain bus on the same channels: no separate side-chain.
void BM_MultibandLimiter(benchmark::State& state) {
  auto m = MakeMultibandLimiter(state.range(0) != 0);
  Stereo s;
  float* in[4] = {s.in[0], s.in[1], s.in[0], s.in[1]};
  for (auto _ : state) {
    m->ProcessHostBlock(in, s.out, kBlock, nullptr);
    benchmark::DoNotOptimize(s.outL.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
// 0: the module; 1: every band bypassed (the crossover, band inputs and sum).
BENCHMARK(BM_MultibandLimiter)->Arg(0)->Arg(1);

void BM_SixBandLimitersOnSplitBands(benchmark::State& state) {
  ZAudioPlugin container(ZPluginCreationRecord{nullptr, ZString("Container"), ZString()});
  container.SetIdentity(ZString("ZCeilingStageMB"), ZString("Dynamics"));
  std::vector<std::unique_ptr<ZDynamicsPlugin>> bands;
  std::vector<Stereo> split(6);
  for (int32_t i = 0; i < 6; ++i) {
    bands.push_back(Make<ZDynamicsPlugin>([&](ZDynamicsPlugin& m) { m.ParentPlugin = &container; }));
    SetBandLimiter(*bands.back());
    bands.back()->ThresholdOffset = -7.2;
    bands.back()->Setup();
  }
  for (auto _ : state) {
    for (size_t i = 0; i < bands.size(); ++i) bands[i]->ProcessHostBlock(split[i].in, split[i].out, kBlock, nullptr);
    benchmark::DoNotOptimize(split[5].outL.data());
  }
  for (auto& band : bands) band->ParentPlugin = nullptr;
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_SixBandLimitersOnSplitBands);

}  // namespace
