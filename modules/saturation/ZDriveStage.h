// The saturation module ("DriveStage", class id "ZDriveStage", category
// "Distortion"): nine waveshaper curves with a threshold (the knee), even
// harmonics, an optional clip at full scale, a harmonics generator after
// them and, in a contained module, a compander around them (a compressor
// before the saturation whose gain is divided out afterwards).
//
// Variants, decided once by DefineParameters from where the module sits:
//   plain in a graph        "GainIn", harmonics gain "Gain", no clip switch,
//                           no compander
//   product graph option    "Gain" and "HGain", the clip switch; +-48 dB
//                           with the wide gain range option
//   contained (a voice instance, a band of "ZDriveStageMB", or a module
//   whose class id is not its own)  the product ids, the clip switch and
//   the compander
//   ceiling (inside "ZCeilingStageMB" or "ZLoudnessPusher")  "Ceiling" in
//                           place of input and output gain, nine modes, no
//                           antialiasing, harmonics or compander, dry/wet
//                           20 %
//
//   ResetForSetup     own voice state sized, compander curve built
//                     (may allocate)
//   ResetProcessing   waveshaper type and drive; with the compander its
//                     settings from the curve built on the set-up side and
//                     the detectors prepared; audio thread, no allocation
//   ProcessCore       the block with a voice state: compander, waveshaper
//                     with ramped dry/wet, input gain and even harmonics,
//                     clip, harmonics, compander undo
//
// Stored keys besides the parameters: inside the drum product "halfgain"
// ("0"); a document of it without the key doubles the input gain.
//
// Audio thread cost per sample and channel: one waveshaper step (vector
// renderer unless a ramp moves), a clamp, the harmonics polynomial when on;
// with the compander a square, the detector and curve, a multiply and a
// divide. Scratch: four channels at a time, on the stack up to 1024
// samples.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/ZDynamicsGainStage.h"
#include "dsp/ZDynamicsSettings.h"
#include "dsp/ZKeptExponential.h"
#include "dsp/ZWaveshaper.h"
#include "dsp/envelope/ZEnvelope.h"
#include "modules/saturation/ZRatioParameter.h"
#include "params/ZByteSwitchParameter.h"
#include "params/ZFormattedParameters.h"
#include "params/ZListParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZUnitParameters.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZVoiceState.h"

class ZDriveStage;
struct ZModuleType;
struct ZPluginDescription;

// One voice's (or the module's own) state: the waveshaper with its
// per-channel state and the compander's detector per channel.
class ZDriveStageVoiceState : public ZVoiceState {
 public:
  ZDriveStageVoiceState() { waveshaper.SetType(0, 0.0, true); }
  // Exactly `channels` entries, every one zeroed and reset. Allocates when
  // it grows.
  void SetChannelCount(int32_t channels);

  ZWaveshaper waveshaper;
  std::vector<WaveshaperChannelState> shaperStates;
  std::vector<std::unique_ptr<ZDynamicsDetectorState>> detectors;
};

// The transfer curve that the module's display draws: a waveshaper copy
// following the module's type and drive, without anti-aliasing. Painting
// belongs to the editor.
class ZDriveCurveSource {
 public:
  ZDriveCurveSource() { shaper_.SetType(0, 0.0, false); }
  void Refresh(const ZDriveStage& module);
  // The curve's output for an input x.
  double CurveValue(double x) const;

 private:
  ZWaveshaper shaper_;
};

class ZDriveStage : public ZAudioPlugin {
 public:
  static constexpr int32_t kDisabledMode = 9;

  explicit ZDriveStage(const ZPluginCreationRecord& record);
  ~ZDriveStage() override;

  void DefineParameters() override;
  void ResetForSetup() override;
  void ResetProcessing() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override;
  void ProcessUpdate() override;
  void Store(const ZStoreContext& context) override;
  int32_t GetPluginTailSize() const override { return 0; }
  int32_t ConstructVoiceState(void* memory) override;
  bool StartVoice(const ZMIDINote& note, ZVoiceState* state) override;
  void PrepareVoiceBlock(int32_t samples) override;
  int32_t ProcessVoice(const ZProcessingContext* context, ZVoiceState* state, float** inputs, float** outputs,
                       int32_t samples, bool ownBuffers) override;

  static ZModuleType Type();
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginDescription& description);

  void ProcessCore(ZDriveStageVoiceState& state, const float* const* inputs, float* const* outputs, int32_t n);
  // The ratio the compander's curve is built with: 20 is infinite.
  static double CompanderCurveRatio(double ratio);
  // The compander's curve from its threshold and ratio (configuration
  // side: allocates).
  void BuildCompanderCurve();

  bool IsContained() const { return contained_; }
  bool IsFullVariant() const { return full_; }
  bool IsCeilingVariant() const { return !full_; }
  bool ClipDefined() const { return clipDefined_; }
  bool CompanderDefined() const { return companderDefined_; }
  bool CompanderActive() const { return companderActive_; }
  bool InsideDrumProduct() const { return drumProduct_; }
  double GainRange() const { return gainRange_; }
  const ZEnvelope& CompanderCurve() const { return companderCurve_; }
  const ZDynamicsSettings& CompanderSettings() const { return companderSettings_; }

  ZDecibelParameter GainIn;
  ZDecibelParameter OutputGain;  // "Ceiling" in the ceiling variant
  ZPercentParameter DryWet;
  ZGainParameter Threshold;
  ZPercentParameter EvenHarmonics;
  ZListParameter Mode;
  ZSwitchParameter Clip;
  ZSwitchParameter Antialiasing;
  ZByteSwitchParameter Harmonics;
  ZDecibelParameter HarmonicsGain;
  ZPercentParameter H2, H3, H4, H5;
  ZByteSwitchParameter EnableCompander;
  ZPercentParameter CompanderDryWet;
  ZDecibelParameter CompanderOutput;
  ZGainParameter CompanderThreshold;
  ZRatioParameter CompanderRatio;
  ZTimeParameter CompanderAttack;
  ZTimeParameter CompanderRelease;

  ZDynamicsGainStage Compander;
  ZDriveStageVoiceState OwnState;
  ZDriveCurveSource CurveSource;
  // Called by ProcessUpdate with the curve source when an editor attached
  // one (user-interface thread); null without.
  void (*DisplayHook)(ZDriveCurveSource& source, void* context) = nullptr;
  void* DisplayContext = nullptr;
  // The smoothed largest output magnitude for the display's level marker.
  double DisplayLevel = 0.0;

 private:
  void CompanderCurveChanged(ZParameterEventPayload*);
  void CompanderAttackChanged(ZParameterEventPayload*);
  static constexpr int32_t kGroup = 4;

  bool saturationActive_ = true;
  bool companderActive_ = false;
  bool displayBound_ = false;
  bool contained_ = false;
  bool full_ = true;
  bool clipDefined_ = false;
  bool companderDefined_ = false;
  bool drumProduct_ = false;
  double gainRange_ = 24.0;
  // The values the last block used, for the ramps.
  double lastDryWet_ = 1.0;
  double lastGain_ = 0.0;
  double lastEven_ = 0.5;
  double voiceLast_[3] = {};
  // The linear gains of the resting input gain and output gain, kept while
  // each rests (a block at rest then costs no exponential).
  ZKeptExponential gainInLinear_, outputLinear_;
  // The compander's curve as built, and the record whose points a reset
  // rewrites from it.
  ZEnvelope companderCurve_;
  ZDynamicsSettings companderSettings_;
};
