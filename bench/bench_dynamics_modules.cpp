// The saturation and limiter modules at 48 kHz stereo, 512-sample blocks:
//   - the limiter's own processing (plain mode, look-ahead, its default
//     saturation dry/wet of 0, so clamp and ceiling) beside the dynamics
//     engine's Process alone on the same configuration and states (goal:
//     within 1.2x), and with its saturation at 30 % for the curve's cost;
//   - the product's "Height H" saturator (product graph option, clip on,
//     harmonics on, no compander) through the module's host block (goal:
//     under 2 % of a core: a block lasts 10.7 ms, so about 213 us);
//   - a contained saturator with the compander on, in ns per sample
//     (items are samples of one channel).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/ZBenchSupport.h"
#include "modules/limiter/ZDynamicsPlugin.h"
#include "modules/saturation/ZDriveStage.h"
#include "plugin/ZPluginDescription.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;

template <typename M, typename Prepare>
std::unique_ptr<M> Make(Prepare&& prepare) {
  ZPluginDescription description;
  std::unique_ptr<ZAudioPlugin> made = M::Create(description);
  std::unique_ptr<M> module(static_cast<M*>(made.release()));
  prepare(*module);
  module->ProcessingOptionsEnabled = false;
  module->MaySleep = false;
  module->Initialize();
  module->HostSampleRate = kRate;
  module->HostChannelCount = 2;
  module->Setup();
  return module;
}

void Set(ZContinuousParameter<double>& p, double v) {
  p.Part().SetValue(v);
  p.CommitValue();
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

std::unique_ptr<ZDynamicsPlugin> MakeLimiter(double saturation) {
  auto limiter = Make<ZDynamicsPlugin>([](ZDynamicsPlugin&) {});
  Set(limiter->Threshold1, 0.5);
  Set(limiter->Attack, 0.002);
  Set(limiter->Release, 0.05);
  Set(limiter->Ceiling, -0.3);
  Set(limiter->Saturation, saturation);
  Set(limiter->SaturationThreshold, 0.5);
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
  Set(module->GainIn, 3.0);
  Set(module->Threshold, 0.5);
  module->Mode.SetNormalized(module->Mode.Value().PositionOf(1));
  Switch(module->Harmonics);
  Set(module->HarmonicsGain, 2.0);
  Set(module->H2, 0.2);
  Set(module->H3, 0.1);
  module->Setup();
  Stereo s;
  for (auto _ : state) {
    module->ProcessHostBlock(s.in, s.out, kBlock, nullptr);
    benchmark::DoNotOptimize(s.outL.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
  state.counters["core_percent"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kRate * 1e-2,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeightHSaturator);

void BM_ContainedCompander(benchmark::State& state) {
  // The saturator band's variant: a container with the multiband class id.
  ZAudioPlugin container(ZPluginCreationRecord{nullptr, ZString("Container"), ZString()});
  container.SetIdentity(ZString("ZDriveStageMB"), ZString("Distortion"));
  auto band = Make<ZDriveStage>([&](ZDriveStage& m) { m.ParentPlugin = &container; });
  Switch(band->EnableCompander);
  Set(band->CompanderRatio, 4.0);
  Set(band->Threshold, 0.5);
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

}  // namespace
