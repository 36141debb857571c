#include "modules/mixer/ZSignalBlender.h"

#include <algorithm>
#include <cmath>

#include "core/ZFormatter.h"
#include "modules/common/ZModuleSetup.h"
#include "modules/common/ZVoiceBlockFields.h"
#include "modules/common/ZWetDryValue.h"
#include "dsp/ZDspConstants.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "params/ZUnitValues.h"
#include "plugin/ZBlockScratch.h"
#include "plugin/ZConstantGainPass.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/modular/ZModuleType.h"
#include "system/ZFrameworkGlobals.h"

namespace {

// Host flag bit 0x80, which the definition clears on most parameters.
constexpr uint8_t kFlag80 = 0x80;

const char* const kModeItems[ZSignalMerger::kModeCount] = {
    "Mix",           "Frequency modulation", "Frequency modulation (abs)", "Ring modulation",
    "Frequency shift", "Maximization",       "Convolution",                "Sync"};

ZString Numbered(const char* word, int32_t k) {
  return ZFormatter(ZString("{0}{1}")).AddString(ZString(word)).AddInteger(k).Result();
}

// A parameter's ramp over the next n samples: from the value used last to
// the processing value when it moved (the new value is then the last),
// else constant.
struct BlockRamp {
  double start = 0.0;
  double step = 0.0;
  bool ramping = false;
};

BlockRamp TakeRamp(ZLastValueParameter<ZPercentParameter>& p, int32_t n) {
  BlockRamp r;
  const double current = p.Processing();
  double& last = p.LastApplied();
  if (std::fabs(current - last) >= zdsp::kTiny) {
    r.start = last;
    r.step = (current - last) / n;
    r.ramping = true;
    last = current;
  } else {
    r.start = current;
  }
  return r;
}

}  // namespace

ZSignalBlenderInput::ZSignalBlenderInput()
    : Volume(std::make_unique<ZSquaredCurve<ZGainValue>>()),
      ModulatedVolume(std::make_unique<ZGainValue>()),
      DryWet(std::make_unique<ZWetDryValue>(ZValueReference(0.0), 0.0, 1.0)),
      Depth(std::make_unique<ZPercentValue>(ZValueReference(0.0), 0.0, 1.0)) {
  ZDefineRange(Volume, 0.0, 1.0, 0.0);
  ZDefineRange(ModulatedVolume, 0.0, 1.0, 1.0);
  ZDefineRange(Panorama, -1.0, 1.0, 0.0);
}

ZSignalBlender::ZSignalBlender(const ZPluginCreationRecord& record) : ZAudioPlugin(record) {
  SetIdentity(ZString("ZSignalBlender"), ZString("Tools"));
}

void ZSignalBlender::DefineParameters() {
  ZAudioPlugin::DefineParameters();
  const int32_t count = std::max(MaxGroupCount(), 0);
  Inputs.resize(static_cast<size_t>(count));
  for (std::unique_ptr<ZSignalBlenderInput>& input : Inputs)
    if (input == nullptr) input = std::make_unique<ZSignalBlenderInput>();
  restingGains_.resize(Inputs.size());
  restingKept_ = false;

  ZString modeHelp("<name>Mode</name> defines the way the input is combined with the previous one. ");
  modeHelp.Append(ZFrameworkGlobals::Instance().GetNamedText(ZString("P_SignalMergerMode")));
  for (int32_t k = 1; k <= count; ++k) {
    ZSignalBlenderInput& in = *Inputs[static_cast<size_t>(k - 1)];
    in.Panel.Init(this, Numbered("Input ", k), Numbered("Input", k),
                  ZString("<name>Input panel</name> contains settings of a particular input."), false);
    in.Panel.ChangeHostFlag(kFlag80, false);
    in.Panel.SetControlStyle(k == 1 ? 2 : 4);

    in.Mute.InitSwitch(this, ZString("Mute"), Numbered("Mute", k), ZString("<name>Mute</name> button mutes this input."),
                       false, 1, 0);
    in.Mute.ChangeHostFlag(kFlag80, false);

    ZRampedGainParameter& volume = VoiceInstance ? in.ModulatedVolume : in.Volume;
    ZDefineRange(volume, 0.0, 2.0, 1.0);
    volume.InitContinuous(this, ZString("Volume"), Numbered("Volume", k),
                          ZString("<name>Volume</name> defines the volume of the input."));
    volume.ChangeHostFlag(kFlag80, false);
    in.LastVolume = volume.Processing();

    in.Panorama.InitContinuous(this, ZString("Panorama"), Numbered("Panorama", k),
                               ZString("<name>Panorama</name> defines the panorama applied to the input."));
    in.Panorama.ChangeHostFlag(kFlag80, false);
    in.Panorama.SetColour(0xFF007F7D);
    in.LastPanorama = in.Panorama.Processing();

    if (k == 1 || VoiceInstance) continue;

    ZDefineRange(in.DryWet, -2.0, 2.0, 1.0);
    in.DryWet.InitContinuous(this, ZString("Dry/Wet"), Numbered("DryWet", k),
                             ZString("<name>Dry/wet</name> defines the mix ratio for this input."));
    ZDefineRange(in.Depth, 0.0, 1.0, 0.5);
    in.Depth.InitContinuous(this, ZString("Depth"), Numbered("Depth", k),
                            ZString("<name>Depth</name> controls the amount of modulation. It is used in some modes "
                                    "only."));
    in.Depth.ChangeHostFlag(kFlag80, true);
    in.Mode.Value().SetItems(kModeItems, ZSignalMerger::kModeCount);
    in.Mode.InitList(this, ZString("Mode"), Numbered("Mode", k), modeHelp, 0);
    in.Mode.ChangeHostFlag(kFlag80, false);
    in.Mode.SetControlStyle(1);
  }
  // Nothing here is derived from a parameter: no edit needs a reset.
  SetParametersUpdateFlag(false);
}

void ZSignalBlender::ResetForSetup() {
  ZAudioPlugin::ResetForSetup();
  const int32_t d = static_cast<int32_t>(std::ceil(SampleRate * 0.01));
  const bool sinc = SharedState != nullptr && SharedState->sinc;
  const int32_t count = std::max(InputGroupCount(), 0);
  Mergers.resize(static_cast<size_t>(count));
  for (std::unique_ptr<ZSignalMerger>& merger : Mergers) {
    if (merger == nullptr) merger = std::make_unique<ZSignalMerger>();
    merger->Reserve(std::min(ChannelCount, kMaxChannels), SampleRate, d, sinc);
  }
}

void ZSignalBlender::MergeInput(int32_t k, const float* const* source, float* const* outputs, int32_t n) {
  ZSignalBlenderInput& in = *Inputs[static_cast<size_t>(k)];
  const BlockRamp wet = TakeRamp(in.DryWet, n);
  const BlockRamp depth = TakeRamp(in.Depth, n);
  ZBlockScratch<kMaxChannels> scratch(n);
  float* channels[kMaxChannels];
  for (int32_t c = 0; c < kMaxChannels; ++c) channels[c] = scratch[c];
  ApplyGainAndPan(in.Volume, in.Panorama, source, channels, n, 1.0, 0.0, false);
  ZSignalMerger& merger = *Mergers[static_cast<size_t>(k)];
  const int32_t mode = in.Mode.Get();
  if (merger.CurrentMode() != mode) merger.Init(mode);
  merger.Process(channels, outputs, n, wet.start, wet.step, wet.ramping, depth.start, depth.step, depth.ramping);
}

// Every input of the count is asked, muted or merged ones too: a switch
// that brings one back moves the count as well, but its gain is ready.
bool ZSignalBlender::FindRestingGains(int32_t count, uint32_t moves) {
  restingKept_ = false;
  if (count > static_cast<int32_t>(restingGains_.size())) return false;
  for (int32_t k = 0; k < count; ++k) {
    ZSignalBlenderInput& in = *Inputs[static_cast<size_t>(k)];
    double start = 0.0;
    if (!RestingGainAndPan(DefinedVolume(in), in.Panorama, 1.0, 0.0, &start)) return false;
    restingGains_[static_cast<size_t>(k)] = static_cast<float>(start);
  }
  restingMoves_ = moves;
  restingCount_ = count;
  restingKept_ = true;
  return true;
}

// The second input's pass adds its rounded products to the first's (the
// first input's copy where its gain is 1, x * 1 being x): the weighted sum
// forms the same rounded sum, both channels in one kernel call instead of
// two calls a channel.
// Not where the second input is muted, merged by another mode or at a gain
// its pass leaves out, nor where an output is one of its blocks or the
// other channel's first input (the passes, taken one after the other, would
// have written over it before it was read).
bool ZSignalBlender::MixFirstTwoResting(const float* const* inputs, float* const* outputs, int32_t n, int32_t count,
                                        bool merging) {
  if (count < 2) return false;
  ZSignalBlenderInput& second = *Inputs[1];
  const float* const* source = inputs + BusChannelStride;
  const float g = restingGains_[1];
  if (second.Mute.IsOn() || (merging && second.Mode.Get() != ZSignalMerger::kMix && 1 < MergerCount()) ||
      !(std::fabs(g) >= zdsp::kTiny))
    return false;
  if (outputs[0] == source[0] || outputs[0] == source[1] || outputs[1] == source[0] || outputs[1] == source[1] ||
      outputs[0] == inputs[1] || outputs[1] == inputs[0])
    return false;
  zkernel::WeightedSumPair(outputs[0], outputs[1], inputs[0], source[0], inputs[1], source[1], n, restingGains_[0], g);
  return true;
}

// ConstantGainPass's accumulating pass, both channels in one kernel call
// where no source is the other channel's output (the pass, a channel after
// the other, would read the first channel's sum there): the same products
// and sums.
[[gnu::always_inline]] inline void ZSignalBlender::AddResting(const float* const* source, float* const* outputs,
                                                                int32_t n, float gain) {
  if (source[1] == outputs[0] || outputs[0] == outputs[1]) {
    zplugin::ConstantGainPass(source, outputs, n, 2, gain, true);
    return;
  }
  if (std::fabs(gain) >= zdsp::kTiny) zkernel::AddScaledPair(outputs[0], outputs[1], source[0], source[1], n, gain);
}

// A stereo block whose inputs all rest (most blocks) takes each input's
// kept gain straight to the pass ApplyGainAndPan would take: that call
// would find the same gain and write nothing, so the block is the same,
// without its tests and call (about 60 instructions an input). The count
// of moves is read before the values (with acquire), so a move while they
// are read leaves a count the next block does not find again.
void ZSignalBlender::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) {
  const int32_t count = std::min(InputGroupCount(), DefinedInputCount());
  if (count < 1) {
    ClearChannels(outputs, n);
    return;
  }
  const uint32_t moves = ProcessingMovesBeforeReads();
  const bool rest = ChannelCount == 2 && n > 0 && (InputsRest(count, moves) || FindRestingGains(count, moves));
  const bool merging = !VoiceInstance && ChannelCount <= kMaxChannels;
  ZSignalBlenderInput& first = *Inputs[0];
  int32_t k = 1;
  if (first.Mute.IsOn())
    ClearChannels(outputs, n);
  else if (rest && MixFirstTwoResting(inputs, outputs, n, count, merging))
    k = 2;
  else if (rest)
    zplugin::ConstantGainPass(inputs, outputs, n, 2, restingGains_[0], false);
  else
    ApplyGainAndPan(DefinedVolume(first), first.Panorama, inputs, outputs, n, 1.0, 0.0, false);
  for (; k < count; ++k) {
    ZSignalBlenderInput& in = *Inputs[static_cast<size_t>(k)];
    if (in.Mute.IsOn()) continue;
    const float* const* source = inputs + k * BusChannelStride;
    if (merging && in.Mode.Get() != ZSignalMerger::kMix && k < MergerCount())
      MergeInput(k, source, outputs, n);
    else if (rest)
      AddResting(source, outputs, n, restingGains_[static_cast<size_t>(k)]);
    else
      ApplyGainAndPan(DefinedVolume(in), in.Panorama, source, outputs, n, 1.0, 0.0, true);
  }
}

bool ZSignalBlender::SumsInputsPlainly() const {
  const int32_t count = std::min(InputGroupCount(), DefinedInputCount());
  if (VoiceInstance || count < 1) return false;
  const bool merging = ChannelCount <= kMaxChannels;
  for (int32_t k = 0; k < count; ++k) {
    const ZSignalBlenderInput& in = *Inputs[static_cast<size_t>(k)];
    if (in.Mute.IsOn()) return false;
    if (k > 0 && merging && k < MergerCount() && in.Mode.Get() != ZSignalMerger::kMix) return false;
    if (in.Volume.Processing() != 1.0 || in.Volume.Mirror() != 1.0) return false;
    if (in.Panorama.Processing() != 0.0 || in.Panorama.Mirror() != 0.0) return false;
  }
  return true;
}

void ZSignalBlender::PrepareVoiceBlock(int32_t samples) {
  ZAudioPlugin::PrepareVoiceBlock(samples);
  const int32_t count = std::min(InputGroupCount(), DefinedInputCount());
  for (int32_t k = 0; k < count; ++k) {
    ZSignalBlenderInput& in = *Inputs[static_cast<size_t>(k)];
    ZPrepareVoiceBlockFields(DefinedVolume(in), in.LastVolume);
    ZPrepareVoiceBlockFields(in.Panorama, in.LastPanorama);
  }
}

int32_t ZSignalBlender::ProcessVoice(const ZProcessingContext* context, ZVoiceState* state, float** inputs,
                                     float** outputs, int32_t samples, bool ownBuffers) {
  (void)state, (void)ownBuffers;
  const int32_t count = std::min(InputGroupCount(), DefinedInputCount());
  if (count < 1) {
    ClearChannels(outputs, samples);
    return kVoiceProcessed;
  }
  for (int32_t k = 0; k < count; ++k) {
    ZSignalBlenderInput& in = *Inputs[static_cast<size_t>(k)];
    if (in.Mute.IsOn()) {
      if (k == 0) ClearChannels(outputs, samples);
      continue;
    }
    ApplyVolumePan(context, DefinedVolume(in), in.Panorama, inputs + k * BusChannelStride, outputs, samples, k > 0);
  }
  return kVoiceProcessed;
}

ZModuleType ZSignalBlender::Type() {
  return ZModuleType(ZString("SignalBlender"), ZString(), ZString(), ZString("Building blocks"),
                     &ZSignalBlender::Create, ZString(), -1, 1, 0);
}

std::unique_ptr<ZAudioPlugin> ZSignalBlender::Create(const ZPluginDescription& description) {
  auto module = std::make_unique<ZSignalBlender>(
      ZPluginCreationRecord{description.Module(), ZString("SignalBlender"), ZString()});
  module->Lightweight = true;
  return module;
}
