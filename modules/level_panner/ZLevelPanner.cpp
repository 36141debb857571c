#include "modules/common/ZVoiceBlockFields.h"
#include "modules/level_panner/ZLevelPanner.h"

#include <algorithm>
#include <cmath>

#include "dsp/ZDspConstants.h"
#include "modules/common/ZParameterRange.h"
#include "params/ZBoundValue.h"
#include "params/ZParameterModulation.h"
#include "plugin/ZChannelCopy.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/modular/ZModuleType.h"
#include "system/ZFrameworkGlobals.h"

namespace {

constexpr uint8_t kNotResetting = ZParameterBase::kHostMarksOwnerChanged | 0x80;

}  // namespace

ZLevelPanner::ZLevelPanner(const ZPluginCreationRecord& record)
    : ZAudioPlugin(record),
      Gain(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)),
      PanoramaLaw(ConstructDecibelValue(ZValueReference(6.0), -12.0, 12.0)),
      GainLeft(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)),
      GainRight(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)) {
  SetIdentity(ZString("ZLevelPanner"), ZString("Filter"));
}

void ZLevelPanner::DefineParameters() {
  const ZFrameworkGlobals& globals = ZFrameworkGlobals::Instance();
  ZDefineRange(Volume, 0.0, 1.0, 1.0, 0.5);
  Volume.InitContinuous(this, ZString("Volume"), ZString("Volume"),
                        ZString("<name>Volume</name> controls the output level."));
  ZDefineRange(Gain, -24.0, 24.0, 0.0, 0.5);
  Gain.InitContinuous(this, ZString("Gain"), ZString("Gain"),
                      ZString("<name>Output gain</name> defines the output gain."));
  Gain.SetShortName(ZTinyString("Output"));
  ZDefineRange(Panorama, -1.0, 1.0, 0.0, 0.5);
  Panorama.InitContinuous(this, ZString("Panorama"), ZString("Panorama"),
                          ZString("<name>Panorama</name> defines the output panorama."));
  ZDefineRange(PanoramaLaw, -12.0, 12.0, 6.0, 0.5);
  PanoramaLaw.InitContinuous(this, ZString("Panorama law"), ZString("PanoramaLaw"),
                             globals.GetNamedText(ZString("P_PanLaw")));
  ZDefineRange(GainLeft, -24.0, 24.0, 0.0, 0.5);
  GainLeft.InitContinuous(
      this, ZString("Gain left"), ZString("GainLeft"),
      ZString("<name>Gain left</name> defines the output volume adjustment for the left channel."));
  ZDefineRange(GainRight, -24.0, 24.0, 0.0, 0.5);
  GainRight.InitContinuous(
      this, ZString("Gain right"), ZString("GainRight"),
      ZString("<name>Gain right</name> defines the output volume adjustment for the right channel."));
  ZDefineRange(Widening, -1.0, 2.0, 0.0, 1.0 / 3.0);
  Widening.InitContinuous(this, ZString("Widening"), ZString("Widening"),
                          globals.GetNamedText(ZString("P_Widening")));
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&Volume), static_cast<ZParameterBase*>(&Gain),
                            static_cast<ZParameterBase*>(&Panorama), static_cast<ZParameterBase*>(&PanoramaLaw),
                            static_cast<ZParameterBase*>(&GainLeft), static_cast<ZParameterBase*>(&GainRight)})
    p->ChangeHostFlag(kNotResetting, false);
  Widening.ChangeHostFlag(ZParameterBase::kHostMarksOwnerChanged, false);
  for (int32_t i = 0; i < kVoiceParameters; ++i) voiceLast_[i] = VoiceParameter(i)->Processing();
  ZAudioPlugin::DefineParameters();
}

// Each step's own test for doing nothing, in its order: gain, volume and
// the left trim at rest at unity, with two channels the right trim too,
// the pan at rest at the centre and the widening at rest at 0.
[[gnu::always_inline]] inline bool ZLevelPanner::RestsNeutral() const {
  if (!RestsAtUnity(Gain, 1.0) || !RestsAtUnity(Volume, 1.0) || !RestsAtUnity(GainLeft, 1.0)) return false;
  if (ChannelCount < 2) return true;
  const double pan = Panorama.Processing();
  const double width = Widening.Processing();
  return RestsAtUnity(GainRight, 1.0) && std::fabs(pan - Panorama.Mirror()) < zdsp::kTiny &&
         std::fabs(std::max(std::min(pan, 1.0), -1.0)) < zdsp::kTiny &&
         std::fabs(width - Widening.Mirror()) < zdsp::kTiny && std::fabs(width) < zdsp::kTiny;
}

void ZLevelPanner::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) {
  // Every step at rest where it does nothing (the product's In, Out and
  // Dry on nearly every block): the copy the volume's step would make is
  // the block, without the later steps' calls.
  // The mark lets a host's plain road copy the next blocks without this
  // call until a parameter moves.
  if (RestsNeutral()) {
    zplugin::CopyChannelsIfDistinct(inputs, outputs, ChannelCount, n);
    KeepNeutralMark();
    return;
  }
  // The gain at rest at unity (the usual block) only copies: ApplyGain's
  // own choice, made inline without its call. A volume that acts then
  // reads the input itself, in place of the copy and its pass over it (an
  // elementwise pass, the same bits in place or apart).
  if (!RestsAtUnity(Gain, 1.0)) {
    ApplyGain(Gain, inputs, outputs, n, 1.0, false);
    ApplyGainInPlace(Volume, outputs, n, 1.0);
  } else if (RestsAtUnity(Volume, 1.0)) {
    zplugin::CopyChannelsIfDistinct(inputs, outputs, ChannelCount, n);
  } else {
    ApplyGain(Volume, inputs, outputs, n, 1.0, false);
  }
  ApplyGainMono(GainLeft, outputs[0], outputs[0], n, 1.0, false);
  if (ChannelCount < 2) return;
  ApplyGainMono(GainRight, outputs[1], outputs[1], n, 1.0, false);
  ApplyPanWithLaw(Panorama, PanoramaLaw, outputs[0], outputs[1], outputs[0], outputs[1], n);
  ApplyStereoWidth(Widening, outputs, n, true);
}

ZContinuousParameter<double>* ZLevelPanner::VoiceParameter(int32_t i) {
  ZContinuousParameter<double>* const parameters[kVoiceParameters] = {&Volume, &Gain, &Panorama, &PanoramaLaw,
                                                                      &Widening};
  return parameters[i];
}

// Fills each modulated parameter's block fields for the modulated
// operations: the block's start and end values, whether the value moved,
// whether its modulation acts and whether that stays constant over the
// block. Audio thread: a few reads and stores per parameter.
void ZLevelPanner::PrepareVoiceBlock(int32_t samples) {
  ZAudioPlugin::PrepareVoiceBlock(samples);
  for (int32_t i = 0; i < kVoiceParameters; ++i) {
    ZContinuousParameter<double>& p = *VoiceParameter(i);
    ZPrepareVoiceBlockFields(p, voiceLast_[i]);
  }
}

int32_t ZLevelPanner::ProcessVoice(const ZProcessingContext* context, ZVoiceState* state, float** inputs,
                                   float** outputs, int32_t samples, bool ownBuffers) {
  (void)state, (void)ownBuffers;
  ApplyModulatedGain(context, Gain, inputs, outputs, samples, 1.0f, ChannelCount);
  ApplySquaredGain(context, Volume, outputs, outputs, samples, false);
  ApplyPanLaw(context, Panorama, PanoramaLaw, outputs, outputs, samples, false);
  ApplyGainMono(GainLeft, outputs[0], outputs[0], samples, 1.0, false);
  if (ChannelCount >= 2) ApplyGainMono(GainRight, outputs[1], outputs[1], samples, 1.0, false);
  ApplyStereoWidth(context, Widening, outputs, samples);
  return kVoiceProcessed;
}

ZModuleType ZLevelPanner::Type() {
  return ZModuleType(ZString("LvlBal"), ZString("LvlBal"), ZString("Level & Balance"), ZString("Utility"),
                     &ZLevelPanner::Create, ZString(), 1, 1, 0);
}

std::unique_ptr<ZAudioPlugin> ZLevelPanner::Create(const ZPluginDescription& description) {
  auto module = std::make_unique<ZLevelPanner>(ZPluginCreationRecord{description.Module(), ZString("LvlBal"), ZString()});
  module->Lightweight = true;
  return module;
}
