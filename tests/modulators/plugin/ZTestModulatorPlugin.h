// The modulator host tests' plug-in: a stereo gain whose first modulator is
// the modulators' own, built as a module that the tests load through the
// VST3 adapter.
//
//   Gain    continuous 0..1, linear: output = input x Gain (processing
//           value of each sub-block), default 1
//
// One modulator from the modulators' factory. The first set-up switches it
// on and links it to Gain (link mode 4, Value 0, MaxValue 1), so that a
// constant input of 1.0 shows the modulator's value (h + 1) / 2 on the
// output of every sub-block.
#pragma once

#include <cstdint>

#include "params/ZPercentParameter.h"
#include "plugin/ZAudioPlugin.h"

class ZTestModulatorPlugin : public ZAudioPlugin {
 public:
  explicit ZTestModulatorPlugin(const ZPluginCreationRecord& record);

  void DefineParameters() override;
  void Setup_Locked() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t samples) override;
  int32_t GetPluginTailSize() const override { return 0; }

  ZPercentParameter Gain;

 private:
  bool linked_ = false;
};
