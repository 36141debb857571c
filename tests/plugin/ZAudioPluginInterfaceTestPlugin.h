// A plug-in and an attached recording host for the host interface tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZPluginTestSupport.h"
#include "plugin/ZAudioPlugin.h"

// A plug-in with two host-visible parameters and a settable latency that
// counts its set-ups and tells when it is cleared and deleted.
class ZInterfaceTestPlugin : public ZAudioPlugin {
 public:
  explicit ZInterfaceTestPlugin(std::vector<std::string>* log = nullptr)
      : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Iface"), ZString()}), log_(log) {}
  ~ZInterfaceTestPlugin() override {
    if (log_ != nullptr) log_->push_back("delete");
  }
  void DefineParameters() override {
    gain.Define(this, "Gain");
    width.Define(this, "Width");
    ZAudioPlugin::DefineParameters();
    if (failInitialize) throw ZException(ZString("No parameters today."));
  }
  void Setup() override {
    ++setups;
    ZAudioPlugin::Setup();
  }
  int32_t GetPluginLatency() const override { return latency; }
  void Clear() override {
    if (log_ != nullptr) log_->push_back(HostInterface() != nullptr ? "clear, linked" : "clear");
    ZAudioPlugin::Clear();
  }

  ZTestParameter gain;
  ZTestParameter width;
  int32_t latency = 0;
  int32_t setups = 0;
  bool failInitialize = false;

 private:
  std::vector<std::string>* log_;
};

// An interface with an attached test plug-in, set up for 48 kHz stereo.
struct ZAttachedInterface {
  explicit ZAttachedInterface(int32_t latency = 0) {
    plugin = new ZInterfaceTestPlugin();
    plugin->latency = latency;
    plugin->MaxChannels = 2;
    host.AttachPlugin(plugin, ZString("VST3"));
    host.SetSampleRate(48000.0);
    host.SetChannelCounts(2, 2);
  }
  ZRecordingHost host;
  ZInterfaceTestPlugin* plugin;
};
