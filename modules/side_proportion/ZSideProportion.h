// The ratio module ("SideProportion", class id and settings tag
// "ZSideProportion", category "Tools"; two input buses): mixes the main
// input with the side-chain in an adjustable ratio. The main input alone
// passes volume with panorama and the input gain first; then
//
//   out = main x m(ratio) + side x s(ratio)
//
// with the gain pair of the "Mode" law (ratio 0: main only, 1: side only):
//   Squared         s = x^2,                          m = (1 - x)^2
//   Linear          s = x,                            m = 1 - x
//   Constant power  s = sin(x pi/2),                  m = cos(x pi/2)
//   Transition      s = min(2x, 1),                   m = min(2 - 2x, 1)
//   Fade            s = sin(min(pi x, pi/2)),         m = sin(min(pi - pi x, pi/2))
//   Fade smooth     s = .5 + .5 sin(min(2pi x - pi/2, pi/2)),
//                   m = .5 + .5 sin(min(3pi/2 - 2pi x, pi/2))
//   Cut             s = sin(min(2pi x, pi/2)),        m = sin(min(2pi - 2pi x, pi/2))
//   Cut smooth      s = .5 + .5 sin(min(4pi x - pi/2, pi/2)),
//                   m = .5 + .5 sin(min(7pi/2 - 4pi x, pi/2))
// Without a separate side-chain (its first pointer is the main one) nothing
// mixes: the output is the main input after its stages.
//
// Normal road: a ratio that moved ramps across the block from the last one
// (ending one step short of the new one); else the law, evaluated once per
// resting ratio and mode. Voice road: a modulated ratio that is not static
// gets its law per sample from the modulated values.
//
// Audio thread: vector primitives over the block; the work arrays come from
// the stack up to 1024 samples and from the scratch pool beyond.
#pragma once

#include <cstdint>
#include <memory>

#include "modules/common/ZLastValueParameter.h"
#include "params/ZFormattedParameters.h"
#include "params/ZListParameter.h"
#include "params/ZPercentParameter.h"
#include "params/ZUnitParameters.h"
#include "plugin/ZAudioPlugin.h"

struct ZModuleType;
struct ZPluginDescription;

class ZSideProportion : public ZAudioPlugin {
 public:
  enum Mode : int32_t { kSquared, kLinear, kConstantPower, kTransition, kFade, kFadeSmooth, kCut, kCutSmooth };

  explicit ZSideProportion(const ZPluginCreationRecord& record);

  void DefineParameters() override;
  void ResetProcessing() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override;
  int32_t GetPluginTailSize() const override { return 0; }
  void PrepareVoiceBlock(int32_t samples) override;
  int32_t ProcessVoice(const ZProcessingContext* context, ZVoiceState* state, float** inputs, float** outputs,
                       int32_t samples, bool ownBuffers) override;

  static ZModuleType Type();
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginDescription& description);

  // The law of a mode at one ratio, in double precision rounded to float.
  static void ComputeGains(int32_t mode, double x, float& side, float& main);
  // The laws for x_k = start + k step (the ramp in double, stored as float).
  static void ComputeGainRamp(int32_t mode, double start, double step, int32_t n, float* side, float* main);
  // The laws for the ratios given, in single precision.
  static void ComputeGainArrays(int32_t mode, const float* ratio, int32_t n, float* side, float* main);

  // Its mirror is the ratio the normal road used last, which ramps start from.
  ZLastValueParameter<ZPercentParameter> Ratio;
  ZDecibelParameter Gain;
  ZRampedGainParameter Volume;
  ZPlainValueParameter Panorama;
  ZListParameter Mode;

 private:
  static constexpr int32_t kVoiceParameters = 4;
  ZContinuousParameter<double>* VoiceParameter(int32_t i);
  // out[c] = out[c] x main + side input x side, per sample or constant.
  void Mix(const float* const* side, float* const* outputs, int32_t n, const float* sideGain, const float* mainGain);
  void Mix(const float* const* side, float* const* outputs, int32_t n, float sideGain, float mainGain);
  // The block at rest with the kept gains (a stereo pair).
  void MixResting(const float* const* inputs, const float* const* side, float* const* outputs, int32_t n);

  // The voice road's last processing value of each modulated parameter, in
  // the order Ratio, Gain, Volume, Panorama.
  double voiceLast_[kVoiceParameters] = {};
  // The normal road's law at a resting ratio, kept from the block that
  // evaluated it: a block whose mode and ratio did not change takes the
  // pair without the sines (the same bits: the law is a pure function).
  int32_t lawMode_ = -1;
  double lawRatio_ = 0.0;
  float lawSide_ = 0.0f, lawMain_ = 0.0f;
  // A stereo block on that road whose volume and panorama rest (ZAudioPlugin::
  // RestingGainAndPan, at the law's main gain) and whose gain rests at
  // unity: the volume's pass gain, kept with the count of the module's
  // parameter moves it was found at.
  float restMain_ = 0.0f;
  uint32_t restMoves_ = 0;
  bool restKept_ = false;
};
