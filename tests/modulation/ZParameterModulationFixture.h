// A test plug-in whose "Gain" parameter (-24..24 dB, linear) owns a
// modulation object from a test source table: constants 0.25, 0.5 and 1,
// a per-sample ramp 0..1 across each block, a 2 Hz sine (0..1) with its
// phase kept per voice, and a ramp behind an enable switch. One voice
// context at 48 kHz; every block runs the owner's protocol: BeginPass,
// the block fields, then the landed gain routine on a constant 1.0 input.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "modulation/ZModulationContext.h"
#include "modulation/ZModulationSourceEntry.h"
#include "modulation/ZModulationSourceList.h"
#include "modulation/ZParameterModulationImpl.h"
#include "modules/common/ZVoiceBlockFields.h"
#include "params/ZByteSwitchParameter.h"
#include "params/ZPercentParameter.h"
#include "plugin/ZAudioPlugin.h"

namespace modulationfixture {

constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

// Counts what the evaluation asks of a source.
class CountedSource : public ZModulationSourceEntry {
 public:
  bool IsConstantOverBlock(ZModulationContext&, void*, int32_t) override {
    ++queries;
    return IsFlaggedConstant();
  }
  bool RendersPerTarget() const override { return false; }
  int32_t queries = 0;
  int32_t values = 0;
  int32_t renders = 0;
};

class ConstantSource : public CountedSource {
 public:
  explicit ConstantSource(double v) : value(v) { Flags = kConstantWithinBlocks; }
  double GetBlockValue(ZModulationContext&, void*, const ZValueParameter*, int32_t, bool) override {
    ++values;
    return value;
  }
  void Render(ZModulationContext&, void*, const ZValueParameter*, float* buffer, int32_t n) override {
    ++renders;
    for (int32_t i = 0; i < n; ++i) buffer[i] = static_cast<float>(value);
  }
  double value;
};

// i / n across each block; its block value is the block's first.
class RampSource : public CountedSource {
 public:
  double GetBlockValue(ZModulationContext&, void*, const ZValueParameter*, int32_t, bool) override {
    ++values;
    return 0.0;
  }
  void Render(ZModulationContext&, void*, const ZValueParameter*, float* buffer, int32_t n) override {
    ++renders;
    for (int32_t i = 0; i < n; ++i) buffer[i] = static_cast<float>(i) / static_cast<float>(n);
  }
};

// 0.5 + 0.5 sin(2 pi 2 Hz t); the voice's state is its sample position.
class SineSource : public CountedSource {
 public:
  static double At(int64_t position) { return 0.5 + 0.5 * std::sin(2.0 * kPi * 2.0 * position / kRate); }
  double GetBlockValue(ZModulationContext&, void* state, const ZValueParameter*, int32_t n, bool advance) override {
    ++values;
    int64_t& p = Position(state);
    const double v = At(p);
    if (advance) p += n;
    return v;
  }
  void Render(ZModulationContext&, void* state, const ZValueParameter*, float* buffer, int32_t n) override {
    ++renders;
    int64_t& p = Position(state);
    for (int32_t i = 0; i < n; ++i) buffer[i] = static_cast<float>(At(p + i));
    p += n;
  }

 private:
  int64_t& Position(void* state) { return state != nullptr ? *static_cast<int64_t*>(state) : own_; }
  int64_t own_ = 0;
};

class GainPlugin : public ZAudioPlugin {
 public:
  GainPlugin() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Modulated"), ZString()}) {
    ChannelCount = 2;
    SetProcessingRate(kRate);
    gain.Part().SetRange(-24.0, 24.0);
    gain.Part().SetDefault(0.0);
    gain.Part().StoreRaw(0.0);
    gain.InitContinuous(nullptr, ZString("Gain"), ZString("Gain"), ZString());
    gain.CommitValue();
  }
  ZPercentParameter gain;
};

inline void SetProcessing(ZContinuousParameter<double>& p, double v) {
  p.Part().StoreRaw(v);
  p.CommitValue();
}

struct Fixture {
  enum : int32_t { kQuarter, kHalf, kOne, kRamp, kSine, kSwitched, kSources };

  explicit Fixture(uint64_t seed = 1) : voice(kSources, 1024, seed) {
    switchedOff.Init(nullptr, ZString("Off"), ZString("Off"), ZString(), false);  // default and value off
    switched.EnableSwitch = &switchedOff;
    table.Add(ZString("Quarter"), &quarter);
    table.Add(ZString("Half"), &half);
    table.Add(ZString("One"), &one);
    table.Add(ZString("Ramp"), &ramp);
    table.Add(ZString("Sine"), &sine);
    table.Add(ZString("Switched"), &switched);
    table.SetOwner(&plugin);
    plugin.SharedState->modulationHostLink = &table;
    plugin.gain.CreateModulation(table);
    modulation = static_cast<ZParameterModulationImpl*>(plugin.gain.GetModulation());
    for (int32_t i = 0; i < kSources; ++i) voice.SetActive(i, true);
    voice.SetSourceState(kSine, &sinePosition);
    last = plugin.gain.Processing();
  }

  ZModulationState& State() { return modulation->State(); }
  ZModulationMatrix& Block() { return modulation->Parameters(); }
  ZModulationEntry& Entry(int32_t slot, int32_t entry) { return State().Entry(slot, entry); }
  // Entry `entry` of slot `slot` takes the source at the amount; the counts
  // grow to hold it.
  void Use(int32_t slot, int32_t entry, int32_t source, double amount, int32_t mode = ZModulationEntry::kMul) {
    ZModulationState& s = State();
    if (s.RowCount < slot + 1) s.RowCount = slot + 1;
    if (s.EntryCounts[static_cast<size_t>(slot)] < entry + 1) s.EntryCounts[static_cast<size_t>(slot)] = entry + 1;
    ZModulationEntry& e = Entry(slot, entry);
    e.SourceIndex = source;
    e.Mode = mode;
    SetProcessing(e.Amount, amount);
  }
  void Depth(double d) { SetProcessing(Block().Depth, d); }
  void Drift(double amount) {
    plugin.SharedState->driftSwitch = true;
    SetProcessing(Block().AnalogDrift, amount);
  }
  double Evaluate(int32_t n = 64) { return modulation->Evaluate(voice.Handle(), n); }
  std::vector<float> Render(int32_t n) {
    std::vector<float> out(static_cast<size_t>(n), -7.0f);
    modulation->RenderBlock(voice, out.data(), n);
    return out;
  }
  // One block of the gain routine on a constant 1.0 input: the gains.
  std::vector<float> GainBlock(int32_t n) {
    voice.BeginPass();
    ZPrepareVoiceBlockFields(plugin.gain, last);
    std::vector<float> in(static_cast<size_t>(n), 1.0f);
    std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
    const float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {left.data(), right.data()};
    plugin.ApplyModulatedGain(voice.Handle(), plugin.gain, ins, outs, n, 1.0f, 2);
    return left;
  }
  // The gain in dB at a normalised position of its linear range.
  static double GainAt(double normalized) { return -24.0 + 48.0 * normalized; }
  static double Factor(double db) { return std::exp(db * std::log(10.0) / 20.0); }

  GainPlugin plugin;
  ConstantSource quarter{0.25};
  ConstantSource half{0.5};
  ConstantSource one{1.0};
  RampSource ramp;
  SineSource sine;
  RampSource switched;
  ZByteSwitchParameter switchedOff;
  ZModulationSourceList table;
  ZParameterModulationImpl* modulation = nullptr;
  ZModulationContext voice;
  int64_t sinePosition = 0;
  double last = 0.0;
};

}  // namespace modulationfixture
