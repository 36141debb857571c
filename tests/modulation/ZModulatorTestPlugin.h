// A real plug-in object whose modulators come from the modulators' factory:
// three percent targets "Mix", "Depth" and "Tone" in its host table, with or
// without an audio input, at 48 kHz.
#pragma once

#include <memory>

#include "modulation/ZLFO.h"
#include "modulation/ZModulatorFactory.h"
#include "params/ZPercentParameter.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZAudioPlugin.h"

struct ZModulatorPluginOptions {
  int32_t count = 1;
  int32_t publicCount = 2147483647;
  bool inputs = true;
};

class ZModulatorTestPlugin : public ZAudioPlugin {
 public:
  explicit ZModulatorTestPlugin(const ZModulatorPluginOptions& options = {})
      : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Modulator Test"), ZString()}) {
    Description().name = ZString("Modulator Test");
    ModulatorCount = options.count;
    ModulatorVariantFrom = options.publicCount;
    MIDIControllerCount = 0;
    if (!options.inputs) SetBusCounts(0, OutputBuses());
    SetSubObjectFactory(&ZModulatorFactory::Instance());
    Initialize();
    SetSubObjectFactory(nullptr);
    SetProcessingRate(48000.0);
  }

  void DefineParameters() override {
    for (ZPercentParameter* p : {&mix, &depth, &tone}) p->Value().SetRange(0.0, 1.0);
    mix.InitContinuous(this, ZString("Mix"), ZString("mix"), ZString());
    depth.InitContinuous(this, ZString("Depth"), ZString("depth"), ZString());
    tone.InitContinuous(this, ZString("Tone"), ZString("tone"), ZString());
    ZAudioPlugin::DefineParameters();
  }

  ZLFO& Modulator(int32_t i) { return static_cast<ZLFO&>(*ModulatorList[static_cast<size_t>(i)]); }

  // A link of the modulator to a host row (any number, also outside the
  // table).
  ZParameterLink& LinkRow(ZLFO& lfo, int32_t row) {
    auto link = std::make_unique<ZParameterLink>(this);
    link->TargetIndex = row;
    ZParameterLink& made = *link;
    lfo.Links().push_back(std::move(link));
    lfo.AttachLinks();
    return made;
  }
  ZParameterLink& Link(ZLFO& lfo, ZParameterBase& target) { return LinkRow(lfo, FindRowOfParameter(&target)); }

  ZPercentParameter mix;
  ZPercentParameter depth;
  ZPercentParameter tone;
};
