// The modulators' block step per 32-sample sub-block at 48 kHz: a
// shape-mode modulator driving 4 links beside a macro control applying its
// value to 4 links (the same link writes; target: within 2x of it), the
// randomizer giving each of 64 links a value of its own, and 16 shape-mode
// modulators of one plug-in with the share of one core they take
// ("core_percent", target under 1).
//
// The analysing modes:
//
//   DetectLevel of a stereo follower, band-pass 200 Hz..4 kHz on and
//   transient modulation at 50 %, per 32-sample sub-block, beside the bare
//   level detector (ZDynamicsDetector::Process) over the same samples as a
//   power key. Target: the level detection within 6x of the detector.
//
//   The pitch mode at FFTSize 12 (4096-sample frames) and Accuracy 0.8 in
//   512-sample blocks. Target: under 2 % of one core, that is at least
//   2.4 M items (samples) per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/ZEqualizer.h"
#include "bench/ZBenchSupport.h"
#include "dsp/ZDynamicsDetector.h"
#include "dsp/ZDynamicsSettings.h"
#include "modulation/ZLFO.h"
#include "modulation/ZModulatorFactory.h"
#include "params/ZPercentParameter.h"
#include "params/multi/ZMultiParameter.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZAudioPlugin.h"
#include "tests/modulation/ZModulatorTestPlugin.h"

namespace {

constexpr int32_t kTargets = 64;
constexpr int32_t kSubBlock = 32;
constexpr double kRate = 48000.0;

class ZModulatedTargets : public ZAudioPlugin {
 public:
  explicit ZModulatedTargets(int32_t modulators)
      : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Targets"), ZString()}) {
    ModulatorCount = modulators;
    MultiParameterCount = 0;
    MIDIControllerCount = 0;
    SetSubObjectFactory(&ZModulatorFactory::Instance());
    Initialize();
    SetSubObjectFactory(nullptr);
    SetProcessingRate(kRate);
  }
  void DefineParameters() override {
    for (int32_t i = 0; i < kTargets; ++i) {
      ZPercentParameter& p = targets[i];
      p.Value().SetRange(0.0, 1.0);
      const char text[3] = {static_cast<char>('A' + i / 26), static_cast<char>('a' + i % 26), 0};
      const ZString name(text);
      p.InitContinuous(this, name, name, ZString());
    }
    ZAudioPlugin::DefineParameters();
  }
  ZLFO& Modulator(int32_t i) { return static_cast<ZLFO&>(*ModulatorList[static_cast<size_t>(i)]); }
  void LinkTargets(ZParameterGroup& group, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      auto link = std::make_unique<ZParameterLink>(this);
      link->TargetIndex = FindRowOfParameter(&targets[i % kTargets]);
      group.Links().push_back(std::move(link));
    }
    group.AttachLinks();
  }
  ZPercentParameter targets[kTargets];
};

void SetCoreShare(benchmark::State& state) {
  const double audio = static_cast<double>(state.iterations()) * kSubBlock / kRate;
  state.counters["core_percent"] =
      benchmark::Counter(audio / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ShapeModulatorFourLinks(benchmark::State& state) {
  ZModulatedTargets plugin(1);
  ZLFO& lfo = plugin.Modulator(0);
  lfo.Enabled.SetNormalized(1.0);
  plugin.LinkTargets(lfo, 4);
  for (auto _ : state) {
    lfo.ProcessBlock(nullptr, kSubBlock, 2);
    benchmark::ClobberMemory();
  }
  SetCoreShare(state);
}

// The peer: the same four link writes from a macro control's value.
void BM_MacroControlFourLinks(benchmark::State& state) {
  ZModulatedTargets plugin(0);
  ZMultiParameter macro(plugin);
  plugin.LinkTargets(macro, 4);
  double v = 0.0;
  for (auto _ : state) {
    v = v < 0.99 ? v + 0.01 : 0.0;
    macro.Value.SetQuietly(v);
    macro.ApplyToLinks(false, true);
    benchmark::ClobberMemory();
  }
  SetCoreShare(state);
}

void BM_RandomizerEachTargetSixtyFourLinks(benchmark::State& state) {
  ZModulatedTargets plugin(1);
  ZLFO& lfo = plugin.Modulator(0);
  lfo.Enabled.SetNormalized(1.0);
  lfo.Mode = kLFORandomizer;
  lfo.Randomizer.EachTargetDifferent = 1;
  plugin.LinkTargets(lfo, 64);
  for (auto _ : state) {
    lfo.ProcessBlock(nullptr, kSubBlock, 2);
    benchmark::ClobberMemory();
  }
  SetCoreShare(state);
}

void BM_SixteenShapeModulators(benchmark::State& state) {
  constexpr int32_t kModulators = 16;
  ZModulatedTargets plugin(kModulators);
  for (int32_t m = 0; m < kModulators; ++m) {
    ZLFO& lfo = plugin.Modulator(m);
    lfo.Enabled.SetNormalized(1.0);
    plugin.LinkTargets(lfo, 4);
  }
  for (auto _ : state) {
    for (int32_t m = 0; m < kModulators; ++m) plugin.Modulator(m).ProcessBlock(nullptr, kSubBlock, 2);
    benchmark::ClobberMemory();
  }
  SetCoreShare(state);
}

BENCHMARK(BM_ShapeModulatorFourLinks);
BENCHMARK(BM_MacroControlFourLinks);
BENCHMARK(BM_RandomizerEachTargetSixtyFourLinks);
BENCHMARK(BM_SixteenShapeModulators);

// The analysing modes: 100 ms per iteration.
constexpr int32_t kSamples = 4800;

void SetDetector(ZDynamicsSettings& s) {
  s.sampleRate = kRate;
  s.Attack = 0.01;
  s.Release = 0.1;
  s.RMSLength = 0.01;
}

void BM_DetectLevelFollower(benchmark::State& state) {
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  lfo.Equalizer = std::make_unique<ZEqualizer>(ZEqualizerOwner{&plugin, 2, kRate, nullptr});
  ZEqualizer& eq = *lfo.Equalizer;
  eq.ReserveLevelBuffers(2, kSubBlock);
  SetDetector(eq.detectorSettings);
  auto& detector = static_cast<ZDynamicsDetector&>(eq.engine);
  detector.Configure(eq.detectorSettings);
  detector.ConfigureState(eq.detectorState);
  lfo.TransientModulation.Value().SetValue(0.5);
  lfo.TransientModulation.CommitValue();
  const std::vector<float> left = zbench::Noise(kSamples);
  std::vector<float> right(left.rbegin(), left.rend());
  for (auto _ : state) {
    for (int32_t i = 0; i < kSamples; i += kSubBlock) {
      const float* ch[2] = {left.data() + i, right.data() + i};
      benchmark::DoNotOptimize(lfo.DetectLevel(ch, kSubBlock, 2, false, 200.0, 4000.0, 0.7071, false));
    }
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_DetectLevelFollower);

void BM_DynamicsDetectorPeer(benchmark::State& state) {
  ZDynamicsDetector detector;
  ZDynamicsDetectorState detectorState;
  ZDynamicsSettings settings;
  SetDetector(settings);
  detector.Configure(settings);
  detector.ConfigureState(detectorState);
  std::vector<float> key = zbench::Noise(kSamples);
  for (float& v : key) v *= v;
  std::vector<float> work(kSubBlock);
  for (auto _ : state) {
    for (int32_t i = 0; i < kSamples; i += kSubBlock) {
      std::copy(key.begin() + i, key.begin() + i + kSubBlock, work.begin());
      detector.Process(detectorState, work.data(), kSubBlock);
    }
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_DynamicsDetectorPeer);

void BM_PitchMode(benchmark::State& state) {
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  // FFTSize 12 and Accuracy 0.8 are the definition's defaults.
  lfo.SetupPitchDetector(kRate);
  constexpr int32_t kBlock = 512;
  const int32_t count = kBlock * 94;  // about one second
  std::vector<float> x(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) x[static_cast<size_t>(i)] = 0.5f * static_cast<float>(std::sin(0.0414 * i));
  for (auto _ : state) {
    for (int32_t i = 0; i < count; i += kBlock) {
      const float* ch[1] = {x.data() + i};
      benchmark::DoNotOptimize(lfo.DetectPitch(ch, kBlock, false));
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PitchMode);

}  // namespace
