// A multiband plug-in's whole host block with three pass-through band
// processors, "Analog" at "24dB/oct" and at "6dB/oct A", stereo 48 kHz, in
// ns per sample for 64- and 512-sample blocks, beside its peer: the same
// crossover split alone (three bands of two channels, summed) plus three
// pass-through plug-in roads of the same block. The difference is what the
// multiband base adds: gains, mixes, sums and its own road.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/crossover/ZAnalogCrossover.h"
#include "plugin/multiband/ZAudioPluginMB.h"

namespace {

constexpr double kRate = 48000.0;

class ZPassThroughPlugin : public ZAudioPlugin {
 public:
  ZPassThroughPlugin() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("PassThrough"), ZString()}) {
    MultiParameterCount = 0;
    MIDIControllerCount = 0;
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    for (int32_t c = 0; c < ChannelCount; ++c)
      if (inputs[c] != outputs[c])
        for (int32_t i = 0; i < n; ++i) outputs[c][i] = inputs[c][i];
  }
};

class ZThreeBands : public ZAudioPluginMB {
 public:
  ZThreeBands() : ZAudioPluginMB(ZPluginCreationRecord{nullptr, ZString("ThreeBands"), ZString()}) {
    MultiParameterCount = 0;
    MIDIControllerCount = 0;
    for (int32_t i = 0; i < 3; ++i) BandProcessors.push_back(std::make_unique<ZPassThroughPlugin>());
  }
};

struct Signal {
  explicit Signal(int32_t n) {
    for (int32_t c = 0; c < 2; ++c) {
      in[c].resize(static_cast<size_t>(n));
      out[c].assign(static_cast<size_t>(n), 0.0f);
      for (int32_t i = 0; i < n; ++i) in[c][static_cast<size_t>(i)] = 0.5f * static_cast<float>((i % 64) - 32) / 32.0f;
      inputs[c] = in[c].data();
      outputs[c] = out[c].data();
    }
  }
  std::vector<float> in[2], out[2];
  float* inputs[2];
  float* outputs[2];
};

void Report(benchmark::State& state, int32_t n) {
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Multiband(benchmark::State& state, int32_t slope) {
  const auto n = static_cast<int32_t>(state.range(0));
  ZThreeBands plugin;
  plugin.Initialize();
  plugin.RebuildParameters(false);
  plugin.HostSampleRate = kRate;
  plugin.HostChannelCount = 2;
  plugin.CrossoverMode.SetNormalized(plugin.CrossoverMode.Value().PositionOf(slope));
  plugin.Setup();
  Signal signal(n);
  for (auto _ : state) {
    plugin.ProcessHostBlock(signal.inputs, signal.outputs, n, nullptr);
    benchmark::DoNotOptimize(signal.out[0].data());
    benchmark::ClobberMemory();
  }
  Report(state, n);
}

// The crossover split of both channels into three summed bands, plus three
// pass-through roads: what the multiband block is made of.
void Peer(benchmark::State& state, int32_t slope) {
  const auto n = static_cast<int32_t>(state.range(0));
  ZAnalogCrossover crossover;
  const double frequencies[2] = {200.0, 2000.0};
  crossover.Design(3, frequencies, kRate, slope);
  ZAnalogCrossoverState states[2];
  ZPassThroughPlugin roads[3];
  for (ZPassThroughPlugin& road : roads) {
    road.Initialize();
    road.HostSampleRate = kRate;
    road.HostChannelCount = 2;
    road.Setup();
  }
  Signal signal(n);
  std::vector<float> band[2], sum[2];
  for (int32_t c = 0; c < 2; ++c) band[c].resize(static_cast<size_t>(n)), sum[c].resize(static_cast<size_t>(n));
  float* bands[2] = {band[0].data(), band[1].data()};
  for (auto _ : state) {
    for (int32_t c = 0; c < 2; ++c) std::fill(sum[c].begin(), sum[c].end(), 0.0f);
    for (int32_t b = 0; b < 3; ++b) {
      for (int32_t c = 0; c < 2; ++c) crossover.ProcessBandChained(states[c], b, signal.inputs[c], bands[c], n);
      roads[b].ProcessHostBlock(bands, bands, n, nullptr);
      for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < n; ++i) sum[c][static_cast<size_t>(i)] += band[c][static_cast<size_t>(i)];
    }
    benchmark::DoNotOptimize(sum[0].data());
    benchmark::ClobberMemory();
  }
  Report(state, n);
}

void BM_MultibandAnalog24(benchmark::State& state) { Multiband(state, 3); }
void BM_MultibandAnalog24Peer(benchmark::State& state) { Peer(state, 3); }
void BM_MultibandAnalog6A(benchmark::State& state) { Multiband(state, 0); }
void BM_MultibandAnalog6APeer(benchmark::State& state) { Peer(state, 0); }

}  // namespace

BENCHMARK(BM_MultibandAnalog24)->Arg(64)->Arg(512);
BENCHMARK(BM_MultibandAnalog24Peer)->Arg(64)->Arg(512);
BENCHMARK(BM_MultibandAnalog6A)->Arg(64)->Arg(512);
BENCHMARK(BM_MultibandAnalog6APeer)->Arg(64)->Arg(512);
