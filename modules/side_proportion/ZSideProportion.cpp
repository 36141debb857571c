#include "modules/common/ZVoiceBlockFields.h"
#include "modules/side_proportion/ZSideProportion.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "dsp/kernels/ZElementwiseKernels.h"
#include "modules/common/ZParameterRange.h"
#include "params/ZBoundValue.h"
#include "params/ZParameterModulation.h"
#include "params/ZRampedParameter.h"
#include "params/ZUnitValues.h"
#include "platform/vector/ZVectorArith.h"
#include "plugin/ZBlockScratch.h"
#include "plugin/ZConstantGainPass.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/modular/ZModuleType.h"

namespace {

constexpr double kTiny = 1e-10;
constexpr uint8_t kNotResetting = ZParameterBase::kHostMarksOwnerChanged | 0x80;

const char* const kModeItems[] = {"Squared", "Linear",      "Constant power", "Transition",
                                  "Fade",    "Fade smooth", "Cut",            "Cut smooth"};

}  // namespace

ZSideProportion::ZSideProportion(const ZPluginCreationRecord& record)
    : ZAudioPlugin(record),
      Ratio(std::make_unique<ZPercentValue>(ZValueReference(0.5), 0.0, 1.0)),
      Gain(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)) {
  SetIdentity(ZString("ZSideProportion"), ZString("Tools"));
  SetBusCounts(2, 1);
  InputBusesRead = 2;
  MultiParameterCount = 2;
  ModulatorCount = 2;
  OversamplingParametersRegistered = false;
}

void ZSideProportion::DefineParameters() {
  ZDefineRange(Ratio, 0.0, 1.0, 0.5, 0.0);
  Ratio.InitContinuous(this, ZString("Ratio"), ZString("Ratio"),
                       ZString("<name>Ratio</name> defines ratio between the 2 inputs, the main one and side-chain. "
                               "It is the main feature of this plugin. It is often handy when having 2 different "
                               "signals to mix them in requested ratio."));
  ZDefineRange(Gain, -24.0, 24.0, 0.0, 0.5);
  Gain.InitContinuous(this, ZString("Gain"), ZString("Gain"),
                      ZString("<name>Input gain</name> defines the input gain applied to the input only, not the "
                              "side-chain. It serves as compensation for volume differences between input and "
                              "side-chain."));
  Gain.SetShortName(ZTinyString("Input"));
  ZDefineRange(Volume, 0.0, 1.0, 1.0, 0.5);
  Volume.InitContinuous(this, ZString("Volume"), ZString("Volume"),
                        ZString("<name>Volume</name> defines the input volume adjustment applied to the input only, "
                                "not the side-chain. It is basically only alternative to gain with different "
                                "range."));
  ZDefineRange(Panorama, -1.0, 1.0, 0.0, 0.5);
  Panorama.InitContinuous(this, ZString("Panorama"), ZString("panorama"),
                          ZString("<name>Panorama</name> defines the panorama applied to the input."));
  Panorama.SetColour(0xFF007F7D);
  Mode.Value().SetItems(kModeItems, 8);
  Mode.InitList(this, ZString("Mode"), ZString("Mode"),
                ZString("<name>Mode</name> defines how the 2 signals are merged. You can see the profile in the "
                        "bottom of the plugin."),
                kConstantPower);
  Ratio.ChangeHostFlag(ZParameterBase::kHostMarksOwnerChanged, false);
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&Gain), static_cast<ZParameterBase*>(&Volume),
                            static_cast<ZParameterBase*>(&Panorama)})
    p->ChangeHostFlag(kNotResetting, false);
  Mode.ChangeHostFlag(0x80, false);
  for (int32_t i = 0; i < kVoiceParameters; ++i) voiceLast_[i] = VoiceParameter(i)->Processing();
  ZAudioPlugin::DefineParameters();
}

// Nothing to clear: the editor is asked to show the new state.
void ZSideProportion::ResetProcessing() { RequestEditorUpdate(kEditorRefresh); }

void ZSideProportion::Mix(const float* const* side, float* const* outputs, int32_t n, const float* sideGain,
                          const float* mainGain) {
  for (int32_t c = 0; c < ChannelCount; ++c) {
    zvec::Multiply(mainGain, outputs[c], n);
    zvec::AddProduct(side[c], sideGain, outputs[c], n);
  }
}

void ZSideProportion::Mix(const float* const* side, float* const* outputs, int32_t n, float sideGain,
                          float mainGain) {
  for (int32_t c = 0; c < ChannelCount; ++c) {
    zkernel::Scale(outputs[c], outputs[c], n, mainGain);
    zkernel::AddScaled(outputs[c], side[c], n, sideGain);
  }
}

// While none of the module's parameters moves (the count read before
// the values, with acquire) and the mode stays, a block that rested keeps
// resting: the volume's pass and the side's with the kept gains are the
// block, without the volume's, the gain's and the ratio's tests (about 90
// instructions).
void ZSideProportion::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) {
  if (n <= 0) return;
  const float* const* side = inputs + BusChannelStride;
  if (side[0] == inputs[0]) {
    restKept_ = false;
    ApplyGainAndPan(Volume, Panorama, inputs, outputs, n, 1.0, 0.0, false);
    ApplyGainInPlace(Gain, outputs, n, 1.0);
    return;
  }
  const uint32_t moves = ProcessingMovesBeforeReads();
  const int32_t mode = Mode.Get();
  if (restKept_ && restMoves_ == moves && mode == lawMode_ && ChannelCount == 2) {
    MixResting(inputs, side, outputs, n);
    return;
  }
  restKept_ = false;
  const double x = Ratio.Processing();
  double& last = Ratio.LastApplied();
  if (std::fabs(x - last) >= kTiny) {
    const double start = last;
    last = x;
    ApplyGainAndPan(Volume, Panorama, inputs, outputs, n, 1.0, 0.0, false);
    ApplyGainInPlace(Gain, outputs, n, 1.0);
    ZBlockScratch<2> scratch(n);
    ComputeGainRamp(mode, start, (x - start) / n, n, scratch[0], scratch[1]);
    Mix(side, outputs, n, scratch[0], scratch[1]);
    return;
  }
  // A constant main gain rides on the volume stage's own pass (the gains
  // commute), so the mix adds one pass per channel.
  if (mode != lawMode_ || std::bit_cast<uint64_t>(x) != std::bit_cast<uint64_t>(lawRatio_)) {
    ComputeGains(mode, x, lawSide_, lawMain_);
    lawMode_ = mode;
    lawRatio_ = x;
  }
  const float s = lawSide_, m = lawMain_;
  double start = 0.0;
  if (ChannelCount == 2 && RestingGainAndPan(Volume, Panorama, m, 0.0, &start) && RestsAtUnity(Gain, 1.0)) {
    restMain_ = static_cast<float>(start);
    restMoves_ = moves;
    restKept_ = true;
    MixResting(inputs, side, outputs, n);
    return;
  }
  ApplyGainAndPan(Volume, Panorama, inputs, outputs, n, m, 0.0, false);
  ApplyGainInPlace(Gain, outputs, n, 1.0);
  for (int32_t c = 0; c < ChannelCount; ++c) zkernel::AddScaled(outputs[c], side[c], n, s);
}

// What ApplyGainAndPan, ApplyGainInPlace and the side's pass do at rest.
// Where no output is a side block or the other channel's input, one
// weighted sum a channel: the same rounded product of each input and each
// side sample and their rounded sum as the gain pass followed by the
// side's (x * 1 is x, so a unity gain's copy gives the same sum), both
// channels in one kernel call a block instead of four.
void ZSideProportion::MixResting(const float* const* inputs, const float* const* side, float* const* outputs,
                                 int32_t n) {
  if (outputs[0] != side[0] && outputs[0] != side[1] && outputs[1] != side[0] && outputs[1] != side[1] &&
      outputs[0] != inputs[1] && outputs[1] != inputs[0]) {
    zkernel::WeightedSumPair(outputs[0], outputs[1], inputs[0], side[0], inputs[1], side[1], n, restMain_, lawSide_);
    return;
  }
  zplugin::ConstantGainPass(inputs, outputs, n, 2, restMain_, false);
  for (int32_t c = 0; c < 2; ++c) zkernel::AddScaled(outputs[c], side[c], n, lawSide_);
}

ZContinuousParameter<double>* ZSideProportion::VoiceParameter(int32_t i) {
  ZContinuousParameter<double>* const parameters[kVoiceParameters] = {&Ratio, &Gain, &Volume, &Panorama};
  return parameters[i];
}

// Fills each modulated parameter's block fields: start and end values,
// whether the value moved, whether its modulation acts and whether that
// stays constant over the block. Audio thread: a few reads and stores.
void ZSideProportion::PrepareVoiceBlock(int32_t samples) {
  ZAudioPlugin::PrepareVoiceBlock(samples);
  for (int32_t i = 0; i < kVoiceParameters; ++i) {
    ZContinuousParameter<double>& p = *VoiceParameter(i);
    ZPrepareVoiceBlockFields(p, voiceLast_[i]);
  }
}

int32_t ZSideProportion::ProcessVoice(const ZProcessingContext* context, ZVoiceState* state, float** inputs,
                                      float** outputs, int32_t samples, bool ownBuffers) {
  (void)state, (void)ownBuffers;
  const int32_t n = samples;
  if (n <= 0) return kVoiceProcessed;
  ApplyVolumePan(context, Volume, Panorama, inputs, outputs, n, false);
  ApplyModulatedGain(context, Gain, outputs, outputs, n, 1.0f, 0x7fffffff);
  const float* const* side = inputs + BusChannelStride;
  if (side[0] == inputs[0]) return kVoiceProcessed;
  const int32_t mode = Mode.Get();
  ZParameterModulation* modulation = Ratio.GetModulation();
  const bool isStatic = Ratio.RampFlag() == 0 && Ratio.BlockRate() != 0;
  if (modulation != nullptr && !isStatic) {
    ZBlockScratch<3> scratch(n);
    ZRampedParameter::FillBlock(Ratio, context, n, scratch[2]);
    ComputeGainArrays(mode, scratch[2], n, scratch[0], scratch[1]);
    Mix(side, outputs, n, scratch[0], scratch[1]);
    return kVoiceProcessed;
  }
  double x = Ratio.Processing();
  if (modulation != nullptr && Ratio.ModulationActive() != 0) {
    // The block's modulation moves the ratio's curve position once.
    const ZRealValue<double>& v = Ratio.Part();
    const double range = v.Max() - v.Min();
    float y = static_cast<float>(v.CurveInverse(std::clamp((Ratio.RampStart() - v.Min()) / range, 0.0, 1.0)));
    modulation->ApplyToBlock(context, &y, 1);
    x = v.Min() + range * v.Curve(y);
  }
  float s = 0.0f, m = 0.0f;
  ComputeGains(mode, static_cast<float>(x), s, m);
  Mix(side, outputs, n, s, m);
  return kVoiceProcessed;
}

ZModuleType ZSideProportion::Type() {
  return ZModuleType(ZString("SideProportion"), ZString("SideProportion"), ZString(), ZString("Building blocks"),
                     &ZSideProportion::Create, ZString(), 2, 1, 0);
}

std::unique_ptr<ZAudioPlugin> ZSideProportion::Create(const ZPluginDescription& description) {
  auto module = std::make_unique<ZSideProportion>(
      ZPluginCreationRecord{description.Module(), ZString("SideProportion"), ZString()});
  module->Lightweight = true;
  return module;
}
