// The test plug-in that the host tests load as a module: a stereo gain with
// a parameter of each kind and MIDI in and out.
//
//   Gain     continuous, -24..+24 dB, default 0 dB (normalized 0.5)
//   Gate     switch, default off: when on, only held notes let sound pass
//   Channels list "Stereo", "Swap", "Mono": the channel routing after the
//            gain
//   Trim     continuous, -12..+12 dB, no effect on the sound: its name,
//            "Left Output Trim Level Control" (30 characters), is longer
//            than hosts' name fields
//
// Each note it receives is sent back to the host at the same position.
// Processing runs per sub-block with the processing values of that
// sub-block, so a ramp point of the gain shows from its sample on.
#pragma once

#include <cstdint>

#include "params/ZFormattedParameters.h"
#include "params/ZListParameter.h"
#include "params/ZSwitchParameter.h"
#include "plugin/ZAudioPlugin.h"

class ZTestGainPlugin : public ZAudioPlugin {
 public:
  explicit ZTestGainPlugin(const ZPluginCreationRecord& record);

  void DefineParameters() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t samples) override;
  void ProcessNote(ZMIDINote& note) override;
  // A gain rings on for no sample after its input.
  int32_t GetPluginTailSize() const override { return 0; }

  ZDecibelParameter Gain;
  ZSwitchParameter Gate;
  ZListParameter Channels;
  ZDecibelParameter Trim;

 private:
  int32_t heldNotes_ = 0;
};
