// Doubles for the link tests: a plug-in whose host table has a decibel
// "Gain" and a percent "Mix" row (and the built-in rows after them), and
// the two kinds of link owner as their classes will use the list stores.
//
//   ZLinkTestPlugin    initialised at construction; Row(name) finds a row
//   ZTestModulator     a modulator's link list and "Enabled" switch
//   ZTestMacroControl  a macro control's link list; its per-link store is
//                      the plain link store, with hooks that can stop or
//                      fail the read of a link
#pragma once

#include <cstdint>
#include <functional>

#include "params/ZFormattedParameters.h"
#include "params/ZPercentParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/multi/ZLinkListStore.h"
#include "params/multi/ZParameterGroup.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZAudioPlugin.h"
#include "settings/ZStoreContext.h"

class ZLinkTestPlugin : public ZAudioPlugin {
 public:
  ZLinkTestPlugin() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Link Test"), ZString()}) {
    Description().name = ZString("Link Test");
    MultiParameterCount = 0;
    MIDIControllerCount = 0;
    Initialize();
  }

  void DefineParameters() override {
    gain.Value().SetRange(-24.0, 24.0);
    gain.InitContinuous(this, ZString("Gain"), ZString("gain"), ZString());
    mix.Value().SetRange(0.0, 1.0);
    mix.InitContinuous(this, ZString("Mix"), ZString("mix"), ZString());
    ZAudioPlugin::DefineParameters();
  }

  int32_t RowOf(const ZParameterBase& parameter) { return FindRowOfParameter(&parameter); }

  ZDecibelParameter gain;
  ZPercentParameter mix;
};

class ZTestModulator : public ZParameterGroup {
 public:
  explicit ZTestModulator(ZAudioPlugin& plugin) : ZParameterGroup(plugin) {
    enabled.InitSwitch(nullptr, ZString("Enabled"), ZString("~"), ZString(), false);
  }
  void StoreLinkList(const ZStoreContext& context) override { StoreModulatorLinkList(context, *this); }
  void StoreLinks(const ZStoreContext& context) { StoreModulatorEnabledAndLinks(context, *this, enabled); }

  ZSwitchParameter enabled;
};

class ZTestMacroControl : public ZParameterGroup, public ZLinkBankStore {
 public:
  explicit ZTestMacroControl(ZAudioPlugin& plugin) : ZParameterGroup(plugin) {}
  void StoreLinkList(const ZStoreContext& context) override { StoreMultiParameterLinkList(context, *this, *this); }
  void StoreBanks(ZParameterLink& link, const ZStoreContext& context) override {
    if (beforeLink) beforeLink(stored);
    link.Store(context);
    ++stored;
  }

  // Gives the links with n loose ones (no name).
  void AddLinks(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Links().push_back(std::make_unique<ZParameterLink>(&Plugin()));
  }

  int32_t stored = 0;
  std::function<void(int32_t)> beforeLink;
};
