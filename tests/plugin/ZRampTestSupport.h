// A plug-in base and a parameter for the ramp tests: the plug-in answers the
// ramp decisions from plain fields, the parameter keeps its processing value
// apart from its value and records every processing value it is given.
#pragma once

#include <cstdint>
#include <vector>

#include "ZPluginTestSupport.h"
#include "plugin/ZAudioPluginBase.h"

class ZRampProbe : public ZTestParameter {
 public:
  ZRampProbe(ZParameterHost* owner, const char* name) : ZTestParameter(owner, name) {}

  double GetProcessingNormalized() const override { return processing; }
  void SetProcessingNormalized(double n) override {
    processing = n;
    history.push_back(n);
  }

  std::vector<double> history;
};

class ZRampPlugin : public ZAudioPluginBase {
 public:
  ZRampPlugin() : ZAudioPluginBase(ZPluginCreationRecord{nullptr, ZString("Ramps"), ZString()}) {
    stepped.ChangeHostFlag(ZParameterBase::kHostStepped, true);
    fine.ChangeHostFlag(ZParameterBase::kHostFineRamp, true);
    Initialize();
    SetEditRampLength(960);
    SetLastBlockTick(tick);
  }

  uint32_t CurrentTick() const override { return tick; }
  bool RampsSampleAccurate() const override { return sampleAccurate && !asleep; }
  bool FirstBlockPending() const override { return setupPending; }
  void EchoMIDIEvent(int32_t offset, const uint8_t* message) override {
    echoed.push_back(ZQueuedMIDIEvent::Make(offset, message[0], message[1], message[2], message[3]));
  }

  // Sets value and processing value to n without a ramp.
  static void Start(ZRampProbe& p, double n) {
    p.value = n;
    p.processing = n;
    p.history.clear();
  }
  const ZParameterRamp* RampOf(const ZRampProbe& p) const { return PendingRamps().Find(p.Index()); }

  ZRampProbe a{this, "A"};
  ZRampProbe b{this, "B"};
  ZRampProbe c{this, "C"};
  ZRampProbe stepped{this, "Stepped"};
  ZRampProbe fine{this, "Fine"};

  uint32_t tick = 500000;
  bool sampleAccurate = true;
  bool asleep = false;
  bool setupPending = false;
  std::vector<ZQueuedMIDIEvent> echoed;
};
