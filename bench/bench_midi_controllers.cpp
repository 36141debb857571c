// The plug-in's MIDI handlers with learned controllers: one 512-sample block
// at 48 kHz stereo carrying 64 control changes, with 32 MIDI controllers
// bound to a parameter each (every message reaches the 32 of them and moves
// the two that follow its number), beside the same block with no
// controllers (decoding, dispatch and the sub-blocks the messages cut
// only). The difference per message is the controllers' cost; the target
// is at most 3 us. Reported as the time per message (per_message).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modulation/ZMIDIController.h"
#include "modulation/ZMIDISubObjects.h"
#include "modulation/ZPluginSubObjects.h"
#include "params/ZPercentParameter.h"
#include "plugin/ZAudioPlugin.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr int32_t kMessages = 64;
constexpr int32_t kControllers = 32;
constexpr int32_t kTargets = 16;

class ZBenchMidiFactory final : public ZPluginSubObjectFactory {
 public:
  ZPluginSubObject* Create(Kind kind, ZAudioPlugin& plugin, int32_t index, int32_t variant) override {
    (void)variant;
    return CreateMIDISubObject(kind, plugin, index);
  }
};

ZBenchMidiFactory g_benchFactory;

// A gain of the first of its parameters; the others are only targets.
class ZLearningPlugin : public ZAudioPlugin {
 public:
  explicit ZLearningPlugin(int32_t controllers)
      : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Learning"), ZString()}) {
    MIDIControllerCount = controllers;
    MaxChannels = 2;
    ProcessingOptionsEnabled = false;
  }
  void DefineParameters() override {
    for (int32_t i = 0; i < kTargets; ++i) {
      ZNumericValue& value = targets[i].Value();
      value.SetRange(0.0, 1.0);
      value.SetDefault(1.0);
      value.StoreRaw(1.0);
      names[i] = "Target " + std::to_string(i);
      const ZString name = ZString::FromCString(names[i].c_str());
      targets[i].InitContinuous(this, name, name, ZString());
    }
    ZAudioPlugin::DefineParameters();
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    const float gain = static_cast<float>(targets[0].Processing());
    for (int32_t c = 0; c < ChannelCount; ++c)
      for (int32_t i = 0; i < n; ++i) outputs[c][i] = inputs[c][i] * gain;
  }
  ZPercentParameter targets[kTargets];
  std::string names[kTargets];
};

// Controller i follows CC (i / 2) and moves target i mod 16.
void Bind(ZLearningPlugin& plugin) {
  for (int32_t i = 0; i < static_cast<int32_t>(plugin.ControllerList.size()); ++i) {
    ZMIDIController& c = static_cast<ZMIDIController&>(*plugin.ControllerList[static_cast<size_t>(i)]);
    c.Enabled.ValueByte() = 1;
    c.ParameterName = ZString::FromCString(plugin.names[i % kTargets].c_str());
    c.Controller.Value().StoreRaw(i / 2);
  }
  plugin.ControllersEnabled = true;
  plugin.ResolveLinks();
}

void RunBlock(benchmark::State& state, int32_t controllers) {
  ZAudioPlugin::SetSubObjectFactory(&g_benchFactory);
  auto plugin = std::make_unique<ZLearningPlugin>(controllers);
  plugin->Initialize();
  plugin->HostSampleRate = 48000.0;
  plugin->HostChannelCount = 2;
  plugin->Setup();
  Bind(*plugin);
  std::vector<float> in[2], out[2];
  for (int32_t c = 0; c < 2; ++c) {
    in[c].assign(kBlock, 0.5f);
    out[c].assign(kBlock, 0.0f);
  }
  float* inputs[2] = {in[0].data(), in[1].data()};
  float* outputs[2] = {out[0].data(), out[1].data()};
  int32_t round = 0;
  for (auto _ : state) {
    for (int32_t m = 0; m < kMessages; ++m) {
      const uint8_t cc[4] = {0xB0, static_cast<uint8_t>(m % (kControllers / 2)),
                             static_cast<uint8_t>((m * 7 + round) & 0x7F), 0};
      plugin->ScheduleMIDIEvent(m * (kBlock / kMessages), cc);
    }
    ++round;
    plugin->ProcessHostBlock(inputs, outputs, kBlock, nullptr);
    benchmark::DoNotOptimize(out[0].data());
    benchmark::ClobberMemory();
  }
  // Seconds per message, shown with its prefix (850n is 850 ns).
  state.counters["per_message"] = benchmark::Counter(static_cast<double>(state.iterations() * kMessages),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BlockWithoutControllers(benchmark::State& state) { RunBlock(state, 0); }
void BM_BlockWith32BoundControllers(benchmark::State& state) { RunBlock(state, kControllers); }

}  // namespace

BENCHMARK(BM_BlockWithoutControllers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlockWith32BoundControllers)->Unit(benchmark::kMicrosecond);
