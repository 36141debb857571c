// A plug-in with three macro controls (or as many as asked; made by the
// process-wide sub-object factory) and two percent targets "Mix" and
// "Depth", at 48 kHz.
#pragma once

#include <memory>

#include "modulation/ZPluginSubObjects.h"
#include "params/ZPercentParameter.h"
#include "params/multi/ZMultiParameter.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZAudioPlugin.h"

class ZMacroFactory : public ZPluginSubObjectFactory {
 public:
  ZPluginSubObject* Create(Kind kind, ZAudioPlugin& plugin, int32_t index, int32_t) override {
    if (kind != kMultiParameter) return nullptr;
    auto* macro = new ZMultiParameter(plugin);
    macro->SetPosition(index);
    return macro;
  }
};

class ZMacroPlugin : public ZAudioPlugin {
 public:
  explicit ZMacroPlugin(int32_t macros = 3)
      : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Macro Test"), ZString()}) {
    Description().name = ZString("Macro Test");
    MultiParameterCount = macros;
    MIDIControllerCount = 0;
    SetSubObjectFactory(&factory_);
    Initialize();
    SetSubObjectFactory(nullptr);
    SetProcessingRate(48000.0);
  }

  void DefineParameters() override {
    for (ZPercentParameter* p : {&mix, &depth}) p->Value().SetRange(0.0, 1.0);
    mix.InitContinuous(this, ZString("Mix"), ZString("mix"), ZString());
    depth.InitContinuous(this, ZString("Depth"), ZString("depth"), ZString());
    ZAudioPlugin::DefineParameters();
  }

  ZMultiParameter& Macro(int32_t i) { return static_cast<ZMultiParameter&>(*MultiParameterList[static_cast<size_t>(i)]); }

  // A link of the macro control to the parameter: link mode 4 from g to m.
  ZParameterLink& Link(ZMultiParameter& macro, ZParameterBase& target, double g = 0.0, double m = 1.0) {
    auto link = std::make_unique<ZParameterLink>(this);
    link->TargetIndex = FindRowOfParameter(&target);
    link->Banks = std::make_unique<ZLinkBanks>();
    SetLinkParameter(link->Value, g);
    SetLinkParameter(link->MaxValue, m);
    ZParameterLink& made = *link;
    macro.Links().push_back(std::move(link));
    macro.AttachLinks();
    return made;
  }

  static void SetLinkParameter(ZParameterBase& p, double x) {
    p.SetNormalized(x);
    p.SetProcessingNormalized(x);
  }

  // One host block of n samples through the plug-in's block preparation.
  void Block(int32_t n) {
    PrepareBlock(n);
    ProcessAudio_Prepare(nullptr, n);
  }

  ZPercentParameter mix;
  ZPercentParameter depth;

 private:
  ZMacroFactory factory_;
};

