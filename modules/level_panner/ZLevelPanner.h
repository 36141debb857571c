// The volume and panorama module ("Level & Balance", registry id "LvlBal",
// class id "ZLevelPanner", category "Filter", registry group "Utility"):
// output gain, a square-law volume, left and right trims, a balance pan
// with an adjustable law and a mid/side widening down to mono. It keeps no audio state: between blocks
// only the parameters' last values change, which the plug-in's gain
// operations keep for their ramps.
//
// Normal road (ProcessBasicPlugin), each step ramped across the block when
// its parameter moved: gain (inputs into outputs), volume, left trim, and
// with two channels or more the right trim, the pan with its law and the
// widening with level normalization.
// Voice road (ProcessVoice, after PrepareVoiceBlock): the same with the
// voice's modulation, in the order gain, volume, pan, trims, widening with
// the voice road's level curve in place of the normalization.
//
// Audio thread: in place on the host's buffers, no allocation, no lock;
// one kernel pass per step and channel, none for a neutral step that did
// not move.
#pragma once

#include <cstdint>
#include <memory>

#include "modules/common/ZWideningValue.h"
#include "params/ZFormattedParameters.h"
#include "params/ZUnitParameters.h"
#include "plugin/ZAudioPlugin.h"

struct ZModuleType;
struct ZPluginDescription;

class ZLevelPanner : public ZAudioPlugin {
 public:
  explicit ZLevelPanner(const ZPluginCreationRecord& record);

  void DefineParameters() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override;
  int32_t GetPluginTailSize() const override { return 0; }
  void PrepareVoiceBlock(int32_t samples) override;
  int32_t ProcessVoice(const ZProcessingContext* context, ZVoiceState* state, float** inputs, float** outputs,
                       int32_t samples, bool ownBuffers) override;

  // The registry's record of the module, and its creator.
  static ZModuleType Type();
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginDescription& description);

  ZRampedGainParameter Volume;
  ZDecibelParameter Gain;
  ZPlainValueParameter Panorama;
  ZDecibelParameter PanoramaLaw;
  ZDecibelParameter GainLeft;
  ZDecibelParameter GainRight;
  ZWideningParameter Widening;

 private:
  static constexpr int32_t kVoiceParameters = 5;
  // Whether every step of the normal road would leave the block as the
  // volume's copy made it (each step's own test at rest).
  bool RestsNeutral() const;
  ZContinuousParameter<double>* VoiceParameter(int32_t i);

  // The voice road's last processing value of each modulated parameter, in
  // the order Volume, Gain, Panorama, PanoramaLaw, Widening.
  double voiceLast_[kVoiceParameters] = {};
};
