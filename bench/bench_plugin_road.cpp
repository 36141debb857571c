// The whole audio road of one plug-in object (host block entry, chain,
// block loop, sub-block steps) with a pass-through plug-in at 48 kHz
// stereo, in ns per sample for 32-, 64- and 512-sample blocks: plain
// (beside a plain copy of the same channels, the work the plug-in itself
// does: the difference is the road's own cost), with a queued MIDI event
// cutting every block, and with the safety limiter. Then the meter input
// hook beside the plain copies it makes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "plugin/ZAudioPlugin.h"

namespace {

class ZPassThroughPlugin : public ZAudioPlugin {
 public:
  ZPassThroughPlugin() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("PassThrough"), ZString()}) {}
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    for (int32_t c = 0; c < ChannelCount; ++c)
      if (inputs[c] != outputs[c])
        for (int32_t i = 0; i < n; ++i) outputs[c][i] = inputs[c][i];
  }
};

void RunRoad(benchmark::State& state, bool limiter, bool midi) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  ZPassThroughPlugin plugin;
  plugin.Initialize();
  plugin.HostSampleRate = 48000.0;
  plugin.HostChannelCount = 2;
  plugin.Settings.Limiter = limiter ? 1 : 0;
  plugin.Setup();
  std::vector<float> in[2], out[2];
  for (int32_t c = 0; c < 2; ++c) {
    in[c].assign(static_cast<size_t>(n), 0.0f);
    out[c].assign(static_cast<size_t>(n), 0.0f);
    for (int32_t i = 0; i < n; ++i) in[c][static_cast<size_t>(i)] = 0.5f * static_cast<float>((i % 64) - 32) / 32.0f;
  }
  float* inputs[2] = {in[0].data(), in[1].data()};
  float* outputs[2] = {out[0].data(), out[1].data()};
  const uint8_t note[4] = {0x90, 60, 100, 0};
  for (auto _ : state) {
    if (midi) plugin.ScheduleMIDIEvent(n / 2, note);
    plugin.ProcessHostBlock(inputs, outputs, n, nullptr);
    benchmark::DoNotOptimize(out[0].data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_sample"] =
      benchmark::Counter(static_cast<double>(state.iterations() * n),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RoadPassThrough(benchmark::State& state) { RunRoad(state, false, false); }
void BM_RoadWithMIDICut(benchmark::State& state) { RunRoad(state, false, true); }
void BM_RoadWithLimiter(benchmark::State& state) { RunRoad(state, true, false); }

// The pass-through plug-in's own work without the road: the same two
// channels copied with the same loop.
void BM_RoadPlainCopyPeer(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  std::vector<float> in[2], out[2];
  for (int32_t c = 0; c < 2; ++c) {
    in[c].assign(static_cast<size_t>(n), 0.25f);
    out[c].assign(static_cast<size_t>(n), 0.0f);
  }
  float* inputs[2] = {in[0].data(), in[1].data()};
  float* outputs[2] = {out[0].data(), out[1].data()};
  for (auto _ : state) {
    benchmark::DoNotOptimize(inputs);
    benchmark::DoNotOptimize(outputs);
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < n; ++i) outputs[c][i] = inputs[c][i];
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_sample"] =
      benchmark::Counter(static_cast<double>(state.iterations() * n),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_RoadPassThrough)->Arg(32)->Arg(64)->Arg(512);
BENCHMARK(BM_RoadPlainCopyPeer)->Arg(32)->Arg(64)->Arg(512);
BENCHMARK(BM_RoadWithMIDICut)->Arg(64)->Arg(512);
BENCHMARK(BM_RoadWithLimiter)->Arg(64)->Arg(512);

// The meter input hook of a child against the copies it makes: eight
// channels of 512 samples into the meter input buffers, beside eight memcpy
// calls of the same size.
constexpr int32_t kMeterChannels = 8;
constexpr int32_t kMeterSamples = 512;

void BM_SetMeterInput(benchmark::State& state) {
  ZPassThroughPlugin plugin;
  plugin.ChannelCount = kMeterChannels;
  plugin.TraceChannelCount = kMeterChannels;
  plugin.TraceBuffers.Prepare(kMeterChannels, kMeterSamples);
  std::vector<std::vector<float>> source(kMeterChannels, std::vector<float>(kMeterSamples, 0.25f));
  const float* channels[kMeterChannels];
  for (int32_t c = 0; c < kMeterChannels; ++c) channels[c] = source[static_cast<size_t>(c)].data();
  for (auto _ : state) {
    plugin.SetMeterInput(nullptr, channels, kMeterSamples);
    benchmark::DoNotOptimize(plugin.TraceBuffers.Channel(0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kMeterChannels * kMeterSamples);
}

void BM_SetMeterInputMemcpyPeer(benchmark::State& state) {
  std::vector<std::vector<float>> source(kMeterChannels, std::vector<float>(kMeterSamples, 0.25f));
  std::vector<std::vector<float>> target(kMeterChannels, std::vector<float>(kMeterSamples, 0.0f));
  for (auto _ : state) {
    for (int32_t c = 0; c < kMeterChannels; ++c)
      std::memcpy(target[static_cast<size_t>(c)].data(), source[static_cast<size_t>(c)].data(),
                  sizeof(float) * kMeterSamples);
    benchmark::DoNotOptimize(target[0].data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kMeterChannels * kMeterSamples);
}

BENCHMARK(BM_SetMeterInput);
BENCHMARK(BM_SetMeterInputMemcpyPeer);

}  // namespace

// The host path with automation: 64 parameters, each moved by the host
// before every block (one point at the block's end, as a VST3 host sends
// it), beside the same blocks without changes, in the same run.
#include <string>

#include "params/ZPercentParameter.h"

namespace {

constexpr int32_t kAutomated = 64;

ZString Text(const std::string& text) {
  const std::u16string units(text.begin(), text.end());
  return ZString(units.data(), static_cast<int32_t>(units.size()));
}

class ZAutomatedPassThrough : public ZPassThroughPlugin {
 public:
  void DefineParameters() override {
    for (int32_t i = 0; i < kAutomated; ++i) {
      ZPercentParameter& p = values[i];
      p.Value().SetRange(0.0, 1.0);
      p.Value().SetDefault(0.5);
      p.Value().StoreRaw(0.5);
      p.InitContinuous(this, Text("Value " + std::to_string(i)), Text("v" + std::to_string(i)), ZString());
      p.ChangeHostFlag(ZParameterBase::kHostVisible, true);
    }
    ZPassThroughPlugin::DefineParameters();
  }
  ZPercentParameter values[kAutomated];
};

enum class Changes { kNone, kOneByOne, kBatch };

void RunAutomatedRoad(benchmark::State& state, Changes changes) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  ZAutomatedPassThrough plugin;
  plugin.Initialize();
  plugin.HostSampleRate = 48000.0;
  plugin.HostChannelCount = 2;
  plugin.Settings.DisableOnSilence = 0;
  plugin.Setup();
  int32_t rows[kAutomated];
  for (int32_t i = 0; i < kAutomated; ++i) rows[i] = plugin.FindRowOfParameter(&plugin.values[i]);
  std::vector<float> in[2], out[2];
  for (int32_t c = 0; c < 2; ++c) {
    in[c].assign(static_cast<size_t>(n), 0.25f);
    out[c].assign(static_cast<size_t>(n), 0.0f);
  }
  float* inputs[2] = {in[0].data(), in[1].data()};
  float* outputs[2] = {out[0].data(), out[1].data()};
  int64_t block = 0;
  for (auto _ : state) {
    plugin.MarkAudioThread();
    const double v = (block & 1) != 0 ? 0.25 : 0.75;
    if (changes == Changes::kOneByOne) {
      for (int32_t i = 0; i < kAutomated; ++i) plugin.SetParameterFromHost(n, rows[i], v);
    } else if (changes == Changes::kBatch) {
      ZAudioPluginBase::HostValueBatch batch(plugin);
      for (int32_t i = 0; i < kAutomated; ++i) batch.Set(n, rows[i], v);
    }
    plugin.ProcessHostBlock(inputs, outputs, n, nullptr);
    // The editor's tick, off the clock as it runs on another thread.
    if ((++block & 63) == 0) {
      state.PauseTiming();
      plugin.DeliverChangeNotices();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(out[0].data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The changes as the VST3 adapter applies them (one batch per block), and
// one by one as VST2 and AAX hosts hand them over.
void BM_RoadHostPathWithoutChanges(benchmark::State& state) { RunAutomatedRoad(state, Changes::kNone); }
void BM_RoadHostPathWith64Changes(benchmark::State& state) { RunAutomatedRoad(state, Changes::kBatch); }
void BM_RoadHostPathWith64SingleChanges(benchmark::State& state) { RunAutomatedRoad(state, Changes::kOneByOne); }

BENCHMARK(BM_RoadHostPathWithoutChanges)->Arg(64)->Arg(512);
BENCHMARK(BM_RoadHostPathWith64Changes)->Arg(64)->Arg(512);
BENCHMARK(BM_RoadHostPathWith64SingleChanges)->Arg(64)->Arg(512);

}  // namespace
