// Small child plug-ins for the tests of the modular host's containers: a
// gain module that multiplies its channels (optionally reporting its gain
// as gain reduction), records its lifecycle in a shared log and takes part
// in voices, and the creators a module registry calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsp/ZDelayLine.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZMIDINote.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/modular/ZAudioPluginWithFX.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"

// What happened to the modules, in order ("clear Gain", "delete Gain").
inline std::vector<std::string>& ZModuleLog() {
  static std::vector<std::string> log;
  return log;
}

class ZGainModule : public ZAudioPlugin {
 public:
  explicit ZGainModule(const ZPluginDescription& description)
      : ZAudioPlugin(ZPluginCreationRecord{description.module, ZString("GainModule"), ZString()}) {
    Lightweight = true;
  }
  ~ZGainModule() override { ZModuleLog().push_back("delete " + label); }

  void Clear() override {
    // The slot's switch still exists while its module is cleared.
    std::string entry = "clear " + label;
    if (watchedSlot != nullptr) entry += " with " + ZTextToAscii(watchedSlot->Enabled.Name());
    ZModuleLog().push_back(entry);
    ZAudioPlugin::Clear();
  }

  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    for (int32_t c = 0; c < ChannelCount; ++c) {
      const float* in = inputs[c];
      float* out = outputs[c];
      for (int32_t i = 0; i < n; ++i) out[i] = in[i] * gain;
    }
    if (ReportsGainReduction) {
      // The gain as a per-sample reduction curve, one channel each.
      for (int32_t i = 0; i < n && i < kMaxBlock; ++i) reduction[i] = gain;
      const float* curves[2] = {reduction, reduction};
      FeedGainReductionMeter(this, curves, n < kMaxBlock ? n : kMaxBlock, 2);
    }
  }

  void Store(const ZStoreContext& context) override {
    if (storesNothing) return;
    ZAudioPlugin::Store(context);
    static const ZHashedName kGain("TestGain");
    if (context.IsSaving())
      context.node->SetAttribute(kGain, ZVariant(static_cast<double>(gain)));
    else if (context.node->HasAttribute(kGain))
      gain = static_cast<float>(context.node->GetAttribute().GetDouble());
  }

  void WakeUp() override {
    ++wakeUps;
    ZAudioPlugin::WakeUp();
  }
  bool CanSleep() override { return canSleep; }
  int32_t GetSleepTail() override { return sleepTail; }
  void ResetProcessing() override { ++resets; }

  bool StartVoice(const ZMIDINote& note, ZVoiceState* state) override {
    ++voicesStarted;
    lastVoice = state;
    return note.Note >= 0;
  }
  void VoiceEventA(int64_t argument, ZVoiceState* state) override {
    eventSum += argument;
    lastVoice = state;
  }

  // The notes the module's MIDI handling delivered.
  void ProcessNote(ZMIDINote& note) override { notes.push_back(note); }
  std::vector<ZMIDINote> notes;

  static std::string ZTextToAscii(const ZTinyString& text) {
    std::string out;
    const ZString s(text);
    for (int32_t i = 0; i < s.Length(); ++i) out += static_cast<char>(s.At(i));
    return out;
  }

  static constexpr int32_t kMaxBlock = 4096;
  std::string label = "Gain";
  float gain = 1.0f;
  bool canSleep = true;
  int32_t sleepTail = 0;
  bool storesNothing = false;
  int32_t wakeUps = 0;
  int32_t resets = 0;
  int32_t voicesStarted = 0;
  int64_t eventSum = 0;
  ZVoiceState* lastVoice = nullptr;
  const ZAudioPluginWithFX::FXSlot* watchedSlot = nullptr;
  float reduction[kMaxBlock] = {};
};

inline std::unique_ptr<ZAudioPlugin> CreateGainModule(const ZPluginDescription& description) {
  return std::make_unique<ZGainModule>(description);
}

// A reducing module: reports its gain of 0.5 as gain reduction.
inline std::unique_ptr<ZAudioPlugin> CreateReducingModule(const ZPluginDescription& description) {
  auto module = std::make_unique<ZGainModule>(description);
  module->gain = 0.5f;
  module->ReportsGainReduction = true;
  return module;
}

inline ZGainModule& GainModuleOf(const ZAudioPluginWithFX::FXSlot& slot) {
  return static_cast<ZGainModule&>(*slot.Module);
}

// The container under test, initialised and set up at 48 kHz in stereo.
template <typename Host>
void PrepareHost(Host& host, double rate = 48000.0) {
  if (!host.Initialised) host.Initialize();
  host.RebuildParameters(false);
  host.HostSampleRate = rate;
  host.HostChannelCount = 2;
  host.Setup();
}

// A pass-through module with a latency: its channels delayed by `latency`
// samples, times `gain`; counts its blocks.
class ZDelayModule : public ZAudioPlugin {
 public:
  explicit ZDelayModule(const ZPluginDescription& description)
      : ZAudioPlugin(ZPluginCreationRecord{description.module, ZString("DelayModule"), ZString()}) {
    Lightweight = true;
  }
  int32_t GetPluginLatency() const override { return latency; }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    ++blocks;
    for (int32_t c = 0; c < ChannelCount && c < 8; ++c) {
      if (lines[c].Delay() != latency) lines[c].SetLength(latency);
      lines[c].ProcessToOutput(inputs[c], outputs[c], n);
      for (int32_t i = 0; i < n; ++i) outputs[c][i] *= gain;
    }
  }
  int32_t latency = 0;
  float gain = 1.0f;
  int32_t blocks = 0;
  ZDelayLine lines[8];
};

inline std::unique_ptr<ZAudioPlugin> CreateDelayModule(const ZPluginDescription& description) {
  auto module = std::make_unique<ZDelayModule>(description);
  module->latency = 512;
  return module;
}
