// Small plug-ins for the multiband base's tests: a band processor with one
// parameter, a gain, an optional real delay of `delay` samples, settable
// figures and a record of its last input (channels 0 and 1, as long as the
// test sized `seen`), and a multiband plug-in that makes a given number of
// them (and optionally a master processor).
#pragma once

#include <cstdint>
#include <memory>

#include <algorithm>
#include <vector>

#include "dsp/ZDelayLine.h"
#include "plugin/multiband/ZAudioPluginMB.h"

class ZTestBand : public ZAudioPlugin {
 public:
  ZTestBand() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("TestBand"), ZString()}) {
    MultiParameterCount = 0;
    MIDIControllerCount = 0;
  }

  void DefineParameters() override {
    Amount.Value().SetRange(0.0, 1.0);
    Amount.Value().SetDefault(0.5);
    Amount.Value().StoreRaw(0.5);
    Amount.InitContinuous(this, ZString("Amount"), ZString("amount"), ZString());
    ZAudioPlugin::DefineParameters();
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    ++blocks;
    for (int32_t c = 0; c < ChannelCount && c < 2; ++c)
      std::copy(inputs[c], inputs[c] + std::min<size_t>(static_cast<size_t>(n), seen[c].size()), seen[c].begin());
    for (int32_t c = 0; c < ChannelCount; ++c) {
      for (int32_t i = 0; i < n; ++i) outputs[c][i] = inputs[c][i] * gain;
      if (delay > 0 && c < 2) {
        lines[c].SetLength(delay);
        lines[c].Process(outputs[c], n);
      }
    }
  }
  void Clear() override {
    ++clears;
    ZAudioPlugin::Clear();
  }
  int32_t GetPluginLatency() const override { return latency; }
  int32_t GetPluginTailSize() const override { return tail; }
  int32_t GetSleepTail() override { return sleepTail; }

  ZPercentParameter Amount;
  float gain = 1.0f;
  int32_t latency = 0;
  int32_t tail = 0;
  int32_t sleepTail = 0;
  int32_t clears = 0;
  int32_t delay = 0;
  int32_t blocks = 0;
  ZDelayLine lines[2];
  std::vector<float> seen[2];
};

class ZTestMultiband : public ZAudioPluginMB {
 public:
  explicit ZTestMultiband(int32_t bands, bool master = false, uint8_t features = kDryWet | kInputGain | kOutputGain)
      : ZAudioPluginMB(ZPluginCreationRecord{nullptr, ZString("TestMultiband"), ZString()}) {
    MultiParameterCount = 0;
    MIDIControllerCount = 0;
    Features = features;
    for (int32_t i = 0; i < bands; ++i) BandProcessors.push_back(std::make_unique<ZTestBand>());
    if (master) MasterProcessor = std::make_unique<ZTestBand>();
  }
  ZTestBand& TestBand(int32_t i) const { return static_cast<ZTestBand&>(Band(i)); }
  ZTestBand& Master() const { return static_cast<ZTestBand&>(*MasterProcessor); }
  int32_t RowNamed(const char* name) { return LookupParameterName(ZString(name)); }
  void SelectType(int32_t type) { CrossoverType.SetNormalized(CrossoverType.Value().PositionOf(type)); }
};

// Initialised, registered and set up at the rate as a host would.
inline void PrepareMultiband(ZAudioPluginMB& plugin, double rate = 48000.0) {
  if (!plugin.Initialised) plugin.Initialize();
  plugin.RebuildParameters(false);
  plugin.HostSampleRate = rate;
  plugin.HostChannelCount = 2;
  plugin.Setup();
}
