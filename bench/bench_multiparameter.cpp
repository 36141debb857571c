// One glide step of a macro control with 8 links through identity shapes
// (the per-sub-block work of a macro control whose Speed is running), per
// 32-sample sub-block at 48 kHz: ns per step and the share of one core it
// takes ("core_percent"), beside the same step in Banks mode.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "params/ZPercentParameter.h"
#include "params/multi/ZMultiParameter.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZAudioPlugin.h"

namespace {

constexpr int32_t kLinks = 8;
constexpr int32_t kSubBlock = 32;
constexpr double kRate = 48000.0;

class ZEightTargets : public ZAudioPlugin {
 public:
  ZEightTargets() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Targets"), ZString()}) {
    MultiParameterCount = 0;
    MIDIControllerCount = 0;
    Initialize();
    SetProcessingRate(kRate);
  }
  void DefineParameters() override {
    for (int32_t i = 0; i < kLinks; ++i) {
      ZPercentParameter& p = targets[i];
      p.Value().SetRange(0.0, 1.0);
      const char text[2] = {static_cast<char>('A' + i), 0};
      const ZString name(text);
      p.InitContinuous(this, name, name, ZString());
    }
    ZAudioPlugin::DefineParameters();
  }
  ZPercentParameter targets[kLinks];
};

void RunGlide(benchmark::State& state, int32_t mode) {
  ZEightTargets plugin;
  ZMultiParameter macro(plugin);
  macro.Mode = mode;
  for (int32_t i = 0; i < kLinks; ++i) {
    auto link = std::make_unique<ZParameterLink>(&plugin);
    link->TargetIndex = plugin.FindRowOfParameter(&plugin.targets[i]);
    link->ShapeEnabled = true;  // the straight line from (0, 0) to (1, 1)
    link->Banks = std::make_unique<ZLinkBanks>();
    macro.Links().push_back(std::move(link));
  }
  macro.AttachLinks();
  macro.Speed.Value().StoreRaw(10.0);
  double goal = 1.0;
  macro.Value.SetQuietly(goal);
  for (auto _ : state) {
    macro.ProcessBlock(kSubBlock);
    if (macro.AppliedValue == goal) {
      goal = 1.0 - goal;
      macro.Value.SetQuietly(goal);
    }
    benchmark::ClobberMemory();
  }
  const double audio = static_cast<double>(state.iterations()) * kSubBlock / kRate;
  state.counters["core_percent"] = benchmark::Counter(audio / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GlideStepEightLinks(benchmark::State& state) { RunGlide(state, ZMultiParameter::kNormal); }
void BM_GlideStepEightLinksBanks(benchmark::State& state) { RunGlide(state, ZMultiParameter::kBanks); }

BENCHMARK(BM_GlideStepEightLinks);
BENCHMARK(BM_GlideStepEightLinksBanks);

}  // namespace
