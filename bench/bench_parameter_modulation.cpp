// A parameter's modulation on the audio thread. ApplyToBlock with four
// slots of one per-sample source each plus analog drift over 512 samples,
// beside ZRampedParameter::FillBlock of the same parameter without
// modulation (a host ramp: ramp, curve and scaling): the modulated block is
// meant to stay within 8x of that peer. The single-value Evaluate with
// sixteen constant entries is meant to stay under 1 us. Compare in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "modulation/ZModulationContext.h"
#include "modulation/ZModulationSourceEntry.h"
#include "modulation/ZModulationSourceList.h"
#include "modulation/ZParameterModulationImpl.h"
#include "params/ZPercentParameter.h"
#include "params/ZRampedParameter.h"
#include "platform/vector/ZVectorCopy.h"
#include "plugin/ZAudioPlugin.h"

namespace {

constexpr int32_t kBlock = 512;

// A source that changes every sample: a stretch of a sine table.
class TableSource : public ZModulationSourceEntry {
 public:
  // The table holds one second at 48 kHz, with values from 0 to 1. A rate of 1.0 fills it with one
  // whole cycle, while 2.5 or 0.3 ends partway through a cycle.
  explicit TableSource(double hz) : table_(48000) {
    for (size_t i = 0; i < table_.size(); ++i)
      table_[i] = static_cast<float>(0.5 + 0.5 * std::sin(6.283185307179586 * hz * static_cast<double>(i) / 48000.0));
  }
  bool IsConstantOverBlock(ZModulationContext&, void*, int32_t) override { return false; }
  // The rendered samples depend only on the read position; the target parameter passed in is
  // ignored.
  bool RendersPerTarget() const override { return false; }
  // Reads the sample at the current position without moving on; only Render advances it.
  double GetBlockValue(ZModulationContext&, void*, const ZValueParameter*, int32_t, bool) override {
    return table_[position_];
  }
  void Render(ZModulationContext&, void*, const ZValueParameter*, float* buffer, int32_t n) override {
    // Restarts rather than wrapping inside a block, so the copy stays one contiguous run. With n =
    // 512, 93 blocks bring the position to 47616; 47616 + 512 exceeds 48000, so the next block
    // starts at 0 and the last 384 entries go unplayed. n must not exceed the table size.
    if (position_ + static_cast<size_t>(n) > table_.size()) position_ = 0;
    std::copy_n(table_.data() + position_, n, buffer);
    position_ += static_cast<size_t>(n);
  }

 private:
  std::vector<float> table_;
  size_t position_ = 0;
};

class ConstantValueSource : public ZModulationSourceEntry {
 public:
  // The flag and IsConstantOverBlock state the same property in two places, so change them
  // together.
  explicit ConstantValueSource(double v) : value_(v) { Flags = kConstantWithinBlocks; }
  bool IsConstantOverBlock(ZModulationContext&, void*, int32_t) override { return true; }
  bool RendersPerTarget() const override { return false; }
  double GetBlockValue(ZModulationContext&, void*, const ZValueParameter*, int32_t, bool) override { return value_; }
  void Render(ZModulationContext&, void*, const ZValueParameter*, float* buffer, int32_t n) override {
    for (int32_t i = 0; i < n; ++i) buffer[i] = static_cast<float>(value_);
  }

 private:
  double value_;
};

class BenchPlugin : public ZAudioPlugin {
 public:
  BenchPlugin() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Bench"), ZString()}) {
    ChannelCount = 2;
    SetProcessingRate(48000.0);
    // The range comes first, so that the default and the value are set against -24 to 24;
    // CommitValue follows once the parameter is initialised.
    gain.Part().SetRange(-24.0, 24.0);
    gain.Part().SetDefault(0.0);
    gain.Part().StoreRaw(0.0);
    gain.InitContinuous(nullptr, ZString("Gain"), ZString("Gain"), ZString());
    gain.CommitValue();
  }
  ZPercentParameter gain;
};

// Stores a value and commits it in one step, for the modulation's own parameters as set up below.
void SetBenchValue(ZContinuousParameter<double>& p, double v) {
  p.Part().StoreRaw(v);
  p.CommitValue();
}

void BM_FillBlockWithoutModulation(benchmark::State& state) {
  BenchPlugin plugin;
  // Set once before timing, so the loop measures only the filling.
  plugin.gain.SetRamp(-12.0, 6.0);
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    ZRampedParameter::FillBlock(plugin.gain, nullptr, kBlock, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_FillBlockWithoutModulation);

void BM_ApplyToBlockFourSourcesAndDrift(benchmark::State& state) {
  BenchPlugin plugin;
  // The list is given pointers to these objects, so they are declared before it and outlive it.
  TableSource sources[4] = {TableSource(1.0), TableSource(2.5), TableSource(0.3), TableSource(7.0)};
  ZModulationSourceList table;
  for (int32_t i = 0; i < 4; ++i) table.Add(ZString("Source"), &sources[i]);
  table.SetOwner(&plugin);
  // Drift is requested twice: by this switch and by the non-zero AnalogDrift amount below. The
  // Evaluate benchmark sets neither.
  plugin.SharedState->driftSwitch = true;
  plugin.gain.CreateModulation(table);
  // The modulation must have been created before this dereference, and the unchecked cast relies
  // on its concrete type.
  auto& modulation = static_cast<ZParameterModulationImpl&>(*plugin.gain.GetModulation());
  ZModulationState& s = modulation.State();
  s.RowCount = 4;
  for (int32_t slot = 0; slot < 4; ++slot) {
    s.EntryCounts[static_cast<size_t>(slot)] = 1;
    // Slot i reads the source added i-th, so the four slots use four different sine rates.
    s.Entry(slot, 0).SourceIndex = slot;
    SetBenchValue(s.Entry(slot, 0).Amount, 0.25);
  }
  SetBenchValue(modulation.Parameters().Depth, 0.5);
  SetBenchValue(modulation.Parameters().AnalogDrift, 0.5);
  ZModulationContext voice(4, kBlock, 1);
  for (int32_t i = 0; i < 4; ++i) voice.SetActive(i, true);
  std::vector<float> values(kBlock);
  for (auto _ : state) {
    voice.BeginPass();
    // ApplyToBlock works on this buffer in place. Without the refill, each iteration would
    // modulate the previous result instead of 0.5. The fill is part of the measured time.
    zvec::Set(0.5f, values.data(), kBlock);
    modulation.ApplyToBlock(voice.Handle(), values.data(), kBlock);
    benchmark::DoNotOptimize(values.data());
  }
  // Counts samples, as the unmodulated benchmark does, so the two item rates compare directly.
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_ApplyToBlockFourSourcesAndDrift);

void BM_EvaluateSixteenConstants(benchmark::State& state) {
  BenchPlugin plugin;
  ConstantValueSource sources[4] = {ConstantValueSource(0.25), ConstantValueSource(0.5), ConstantValueSource(0.75),
                                    ConstantValueSource(1.0)};
  ZModulationSourceList table;
  for (int32_t i = 0; i < 4; ++i) table.Add(ZString("Constant"), &sources[i]);
  table.SetOwner(&plugin);
  plugin.gain.CreateModulation(table);
  auto& modulation = static_cast<ZParameterModulationImpl&>(*plugin.gain.GetModulation());
  ZModulationState& s = modulation.State();
  s.RowCount = 4;
  for (int32_t slot = 0; slot < 4; ++slot) {
    s.EntryCounts[static_cast<size_t>(slot)] = 4;
    for (int32_t e = 0; e < 4; ++e) {
      // Rotates the sources by slot: slot 2 reads sources 2, 3, 0, 1 with modes 0, 1, 2, 3. Over
      // the sixteen entries, each source meets each of the four modes exactly once.
      s.Entry(slot, e).SourceIndex = (slot + e) % 4;
      s.Entry(slot, e).Mode = e;
      SetBenchValue(s.Entry(slot, e).Amount, 0.5);
    }
  }
  SetBenchValue(modulation.Parameters().Depth, 0.5);
  ZModulationContext voice(4, kBlock, 1);
  for (auto _ : state) {
    voice.BeginPass();
    // One iteration is one evaluation for the whole block, so the reported time per iteration is
    // the figure to hold against the 1 us target; no item count is set.
    benchmark::DoNotOptimize(modulation.Evaluate(voice.Handle(), kBlock));
  }
}
BENCHMARK(BM_EvaluateSixteenConstants);

}  // namespace
