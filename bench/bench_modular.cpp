// The modular host's block at 48 kHz stereo, 64 and 512 samples: eight
// pass-through modules on three lanes and four slots, one of them with
// 256 samples latency (so the lanes are aligned and mixed), beside the
// same eight modules' own ProcessHostBlock called in a loop. The
// difference is the host's routing, alignment and mixing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/ZDelayLine.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/modular/ZAudioPluginModular.h"

namespace {

// Runs one fixed set of modules two ways, through the host's block call and directly slot by slot.
// A module copies its input, or delays it when it has latency. Two creation functions produce
// these variants, the host registers them as module types, and the fixture places eight modules
// and builds the run list before any block is processed. Each benchmark builds its own fixture
// outside the timed loop.
class ZBenchModule : public ZAudioPlugin {
 public:
  explicit ZBenchModule(const ZPluginDescription& description)
      : ZAudioPlugin(ZPluginCreationRecord{description.module, ZString("BenchModule"), ZString()}) {
    Lightweight = true;
  }
  int32_t GetPluginLatency() const override { return latency; }
  // Handles at most two channels, one per delay line. Without latency, equal input and output
  // pointers leave nothing to copy.
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    for (int32_t c = 0; c < ChannelCount && c < 2; ++c) {
      if (latency > 0) {
        // Resizes just when the delay differs from latency, so blocks at an unchanged latency skip
        // it.
        if (lines[c].Delay() != latency) lines[c].SetLength(latency);
        lines[c].ProcessToOutput(inputs[c], outputs[c], n);
      } else if (inputs[c] != outputs[c]) {
        for (int32_t i = 0; i < n; ++i) outputs[c][i] = inputs[c][i];
      }
    }
  }
  // Delay in samples, 0 for a plain copy. CreateDelayed sets it before handing the module over, so
  // the host's first query already sees 256.
  int32_t latency = 0;
  ZDelayLine lines[2];
};

std::unique_ptr<ZAudioPlugin> CreatePlain(const ZPluginDescription& d) { return std::make_unique<ZBenchModule>(d); }
std::unique_ptr<ZAudioPlugin> CreateDelayed(const ZPluginDescription& d) {
  auto module = std::make_unique<ZBenchModule>(d);
  module->latency = 256;
  return module;
}

class ZBenchHost : public ZAudioPluginModular {
 public:
  ZBenchHost() : ZAudioPluginModular(ZPluginCreationRecord{nullptr, ZString("BenchModular"), ZString()}) {
    RegisterModuleType(std::make_unique<ZModuleType>(ZString("Plain"), ZString(), ZString(), ZString("Tools"),
                                                     &CreatePlain, ZString(), 1, 1, 0));
    RegisterModuleType(std::make_unique<ZModuleType>(ZString("Delayed"), ZString(), ZString(), ZString("Tools"),
                                                     &CreateDelayed, ZString(), 1, 1, 0));
  }
};

struct Fixture {
  explicit Fixture(int32_t n) {
    host.Initialize();
    host.HostSampleRate = 48000.0;
    host.HostChannelCount = 2;
    host.HostMaxBlockSize = n;
    host.Setup();
    // Pairs are {lane, slot}: three modules in slot 0, two each in slots 1 and 2, one in slot 3.
    // Index 4, at {1, 1}, takes the delayed type, so lane 1 alone carries latency.
    const int32_t cells[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}, {2, 2}, {0, 3}};
    for (int32_t i = 0; i < 8; ++i)
      host.SetProcessor({cells[i][0], cells[i][1]}, host.ModuleTypeAt(i == 4 ? 1 : 0), false);
    host.BuildRunList(true);
    for (int32_t c = 0; c < 2; ++c) {
      in[c].assign(static_cast<size_t>(n), 0.25f);
      out[c].assign(static_cast<size_t>(n), 0.0f);
    }
  }
  ZBenchHost host;
  std::vector<float> in[2], out[2];
};

void BM_ModularHost(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  Fixture f(n);
  float* inputs[2] = {f.in[0].data(), f.in[1].data()};
  float* outputs[2] = {f.out[0].data(), f.out[1].data()};
  for (auto _ : state) {
    f.host.ProcessHostBlock(inputs, outputs, n, nullptr);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ModulesInALoop(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  Fixture f(n);
  float* inputs[2] = {f.in[0].data(), f.in[1].data()};
  float* outputs[2] = {f.out[0].data(), f.out[1].data()};
  for (auto _ : state) {
    // Every module gets the same inputs and outputs, so no result passes from one to the next;
    // just the cost of the calls matters here.
    for (int32_t i = 0; i < f.host.SlotCount(); ++i) f.host.Slot(i).Module->ProcessHostBlock(inputs, outputs, n, nullptr);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_ModularHost)->Arg(64)->Arg(512);
BENCHMARK(BM_ModulesInALoop)->Arg(64)->Arg(512);

}  // namespace
