/*
 * Widens a stereo pair with two side-signal generators, then a mid/side width step, then gain and
 * panorama. Parameters take two routes: ResetProcessing turns those that shape filters and delays
 * into generator settings, while ProcessBasicPlugin reads the others as it runs, several of them
 * through ramp sources. ResetForSetup has to come first, because it gives the delay lines the room
 * that ResetProcessing later works within. The histories live in SpectralState and CombState,
 * apart from the generators' settings, so a reconfiguration leaves the filter states alone.
 */
#include "modules/stereo_spreader/ZStereoScopePlugin.h"

#include <algorithm>
#include <cmath>

#include "modules/common/ZParameterRange.h"
#include "params/ZBoundValue.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/modular/ZModuleType.h"
#include "system/ZFrameworkGlobals.h"

namespace {

// The host flag by which a change of the parameter marks its owner changed, and so schedules
// ResetProcessing.
constexpr uint8_t kResets = ZParameterBase::kHostMarksOwnerChanged;

// For parameters that no filter or delay length depends on: moving them must not cost a redesign
// of up to 100 sections.
void KeepsOwner(ZParameterBase& p) { p.ChangeHostFlag(kResets, false); }

// The longest first delay: the lowest comb frequency, 20 Hz.
int32_t LongestDelay(double rate) { return static_cast<int32_t>(std::lround(rate / 20.0)) + 1; }

}  // namespace

// ResetForSetup sizes the delay lines from two limits set here: the lowest CombFreq, 20 Hz, and
// the highest CombSecondaryRatio, 2.0. Lowering the first or raising the second needs longer lines
// there, or SizeDelayLines would have to allocate on the audio thread.
ZStereoScopePlugin::ZStereoScopePlugin(const ZPluginCreationRecord& record)
    : ZAudioPlugin(record),
      Gain(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)),
      SpectralMinFreq(20.0, 20000.0, 50.0),
      CombFreq(20.0, 2000.0, 100.0),
      CombMinFreq(20.0, 20000.0, 50.0),
      CombSecondaryRatio(std::make_unique<ZNumericValue>(0.0, 2.0, 1.0, "{0.01}x")),
      SpectralState{},
      CombState{} {
  SetIdentity(ZString("ZWidthSpreader"), ZString("Stereo"));
  MinChannels = 2;
  MaxChannels = 2;
}

// Spread, Min frequency, Saturation and Invert are shown once per generator, so only the second
// string of each call tells the twins apart.
void ZStereoScopePlugin::DefineParameters() {
  ZDefineRange(Gain, -24.0, 24.0, 0.0);
  Gain.Part().SetReferencePosition(0.5);
  Gain.InitContinuous(this, ZString("Gain"), ZString("Gain"),
                      ZString("<name>Gain</name> defines the output gain."));
  Gain.SetShortName(ZTinyString("Output"));
  Gain.ChangeHostFlag(0x80, false);
  ZDefineRange(Widening, -1.0, 2.0, 0.0);
  // The place of 0 in the range -1 to 2: (0 + 1) / (2 + 1) = 1/3. The symmetric ranges have it at
  // 0.5.
  Widening.Part().SetReferencePosition(1.0 / 3.0);
  Widening.InitContinuous(this, ZString("Widening"), ZString("widening"),
                          ZFrameworkGlobals::Instance().GetNamedText(ZString("P_Widening")));
  ZDefineRange(Panorama, -1.0, 1.0, 0.0);
  Panorama.Part().SetReferencePosition(0.5);
  Panorama.InitContinuous(this, ZString("Panorama"), ZString("panorama"),
                          ZString("<name>Panorama</name> defines the output panorama."));
  Panorama.ChangeHostFlag(0x80, false);

  SpectralEnabled.InitWithDefault(
      this, ZString("Spectral generator"), ZString("SpectralEnabled"),
      ZString("<name>Spectral generator</name> widens the signal with all-pass filters spread over the spectrum."),
      false, 1);
  ZDefineRange(SpectralSpread, 0.0, 1.0, 0.5);
  SpectralSpread.InitContinuous(this, ZString("Spread"), ZString("SpectralSpread"),
                                ZString("<name>Spread</name> defines the amount of the generated side signal."));
  // The upper limit equals kMaxBands and the length of the Sections array in the state; raising it
  // means raising all three.
  SpectralBands.Init(this, ZString("Bands"), ZString("SpectralBands"),
                     ZString("<name>Bands</name> defines the number of all-pass filters."), 2, 100, 20);
  // With the exponent 2^(-3 focus), the band half way up (i/n = 0.5) lands at 0.5^8 = 0.004 of the
  // logarithmic range for focus -1, at 0.5 for focus 0 and at 0.5^(1/8) = 0.917 for focus 1.
  ZDefineRange(SpectralFocus, -1.0, 1.0, 0.0);
  SpectralFocus.InitContinuous(
      this, ZString("Focus"), ZString("SpectralFocus"),
      ZString("<name>Focus</name> moves the filters towards the low (negative) or high (positive) frequencies."));
  SpectralMinFreq.InitContinuous(
      this, ZString("Min frequency"), ZString("SpectralMinFreq"),
      ZString("<name>Min frequency</name> defines the lowest frequency that is widened."));
  SpectralMinFreq.SetColour(0xFF007F1B);
  ZDefineRange(SpectralSaturation, 0.0, 1.0, 0.0);
  SpectralSaturation.InitContinuous(this, ZString("Saturation"), ZString("SpectralSaturation"),
                                    ZString("<name>Saturation</name> saturates the generated side signal."));
  SpectralSaturation.SetColour(0xFF7F0000);
  SpectralInvert.InitSwitch(this, ZString("Invert"), ZString("SpectralInvert"),
                            ZString("<name>Invert</name> swaps the channels that gain and lose the signal."), false);

  CombEnabled.InitWithDefault(
      this, ZString("Delay-based generator"), ZString("CombEnabled"),
      ZString("<name>Delay-based generator</name> widens the signal with a short delay (a comb filter)."), false,
      0);
  CombEnabled.SetColour(0xFF4F6C7F);
  ZDefineRange(CombSpread, 0.0, 4.0, 1.0);
  CombSpread.InitContinuous(this, ZString("Spread"), ZString("CombSpread"),
                            ZString("<name>Spread</name> defines the amount of the generated side signal."));
  CombFreq.InitContinuous(this, ZString("Frequency"), ZString("CombFreq"),
                          ZString("<name>Frequency</name> defines the spacing of the comb's notches."));
  CombMinFreq.InitContinuous(this, ZString("Min frequency"), ZString("CombMinFreq"),
                             ZString("<name>Min frequency</name> defines the lowest frequency that is widened."));
  CombMinFreq.SetColour(0xFF007F1B);
  CombSecondaryRatio.InitContinuous(
      this, ZString("Secondary ratio"), ZString("CombSecondaryRatio"),
      ZString("<name>Secondary ratio</name> defines the second delay relative to the first."));
  ZDefineRange(CombSecondaryDepth, 0.0, 1.0, 0.0);
  CombSecondaryDepth.InitContinuous(
      this, ZString("Secondary depth"), ZString("CombSecondaryDepth"),
      ZString("<name>Secondary depth</name> defines how much of the second delay is subtracted."));
  ZDefineRange(CombSaturation, 0.0, 1.0, 0.0);
  CombSaturation.InitContinuous(this, ZString("Saturation"), ZString("CombSaturation"),
                                ZString("<name>Saturation</name> saturates the generated side signal."));
  CombSaturation.SetColour(0xFF7F0000);
  CombInvert.InitSwitch(this, ZString("Invert"), ZString("CombInvert"),
                        ZString("<name>Invert</name> swaps the channels that gain and lose the signal."), false);

  // These are read in ProcessBasicPlugin itself, so a move needs no reconfiguration. A parameter
  // that ResetProcessing reads must stay out of this list, or its changes would not reach the
  // generators.
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&Gain), static_cast<ZParameterBase*>(&Widening),
                            static_cast<ZParameterBase*>(&Panorama), static_cast<ZParameterBase*>(&SpectralSpread),
                            static_cast<ZParameterBase*>(&SpectralSaturation),
                            static_cast<ZParameterBase*>(&SpectralInvert), static_cast<ZParameterBase*>(&CombSpread),
                            static_cast<ZParameterBase*>(&CombSecondaryDepth),
                            static_cast<ZParameterBase*>(&CombSaturation), static_cast<ZParameterBase*>(&CombInvert)})
    KeepsOwner(*p);
  // Each ramp source starts from its parameter's present value, so this has to follow the range
  // and Init calls above.
  spectralSpread_.Reset(SpectralSpread.Processing());
  spectralSaturation_.Reset(SpectralSaturation.Processing());
  combSpread_.Reset(CombSpread.Processing());
  combDepth_.Reset(CombSecondaryDepth.Processing());
  combSaturation_.Reset(CombSaturation.Processing());
  ZAudioPlugin::DefineParameters();
}

void ZStereoScopePlugin::ResetForSetup() {
  ZAudioPlugin::ResetForSetup();
  // A fresh state also puts ChainHolds back to true, so the zeroed histories and the flag saying
  // which layout holds them agree.
  SpectralState = ZSpectralGeneratorState{};
  // At 48000 Hz this is 48000 / 20 + 1 = 2401 samples, one more than the 2400 that Setup asks for
  // at 20 Hz.
  const int32_t longest = LongestDelay(ProcessingRate());
  // Started again, not resized: the history goes anyway, so there is none
  // to stretch to the new length, and SetLength zeroes the room it takes.
  CombState.Delay1.Restart();
  CombState.Delay2.Restart();
  CombState.Delay1.SetLength(longest);
  // With the ratio at 2.0 the second delay reaches 4800 samples at 48000 Hz; twice 2401 gives
  // 4802.
  CombState.Delay2.SetLength(2 * longest);
  // Cleared member by member: assigning a whole new ZDelayGeneratorState here would throw away the
  // lengths just given to the lines.
  CombState.HighPass = ZFilterSectionState{};
  CombState.Shaper = WaveshaperChannelState{};
}

void ZStereoScopePlugin::ResetProcessing() {
  const double rate = ProcessingRate();
  const int32_t bands = std::clamp(SpectralBands.Get(), 2, ZSpectralGenerator::kMaxBands);
  // The sections' q is fixed at 1.0. A minimum frequency of exactly 20 Hz leaves the high-pass
  // off, 50 Hz turns it on.
  Spectral.Setup(rate, bands, SpectralMinFreq.Processing(), SpectralFocus.Processing(), 1.0);
  // At 48000 Hz, 100 Hz and a ratio of 1 both delays are 480 samples; a ratio of 0 still gives a
  // second delay of 1.
  Comb.Setup(rate, CombFreq.Processing(), CombSecondaryRatio.Processing(), CombMinFreq.Processing());
  // Has to follow Setup, which computes the Delay1 and Delay2 used here.
  Comb.SizeDelayLines(CombState);
}

// The output gain and panorama in place: at rest at unity and centred
// (the usual block) their pass is the copy of a block onto itself, which
// leaves it as it is; while the count of moves (read before the values,
// with acquire) stays, they still rest there and the call is skipped.
void ZStereoScopePlugin::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) {
  // Read after the values, the count could already include a move those values missed, and the
  // gain step would then be skipped at a stale setting.
  const uint32_t moves = ProcessingMovesBeforeReads();
  // The spectral generator forms a stereo pair's outputs from the inputs
  // themselves (the same sums as from their copies) where neither input is
  // the other channel's output: no copy first.
  const bool spectral = SpectralEnabled.IsOn();
  // With crossed buffers, writing the left output would overwrite the right source before the
  // right channel is formed. An input that is its own channel's output does no harm.
  const bool formed = spectral && ChannelCount == 2 && inputs[0] != outputs[1] && inputs[1] != outputs[0];
  // Either this copy or the spectral pass fills the outputs, so every later step can work on them
  // in place.
  if (!formed) CopyChannels(inputs, outputs, n);
  if (spectral) {
    ZBlockRamp spread = spectralSpread_.Take(SpectralSpread.Processing(), n);
    // Only the ramp taken for this block is negated: 0.4 to 0.5 becomes -0.4 to -0.5, while the
    // source keeps the plain Spread value for the next block.
    if (SpectralInvert.IsOn()) spread.Negate();
    const ZBlockRamp saturation = spectralSaturation_.Take(SpectralSaturation.Processing(), n);
    Spectral.Process(SpectralState, formed ? inputs : outputs, outputs, n, ChannelCount, spread, saturation);
  }
  // The comb takes its mid from the spectral stage's result. That stage adds and subtracts the
  // same signal, so the mean is still that of the input, up to rounding.
  if (CombEnabled.IsOn()) {
    ZBlockRamp spread = combSpread_.Take(CombSpread.Processing(), n);
    if (CombInvert.IsOn()) spread.Negate();
    const ZBlockRamp depth = combDepth_.Take(CombSecondaryDepth.Processing(), n);
    const ZBlockRamp saturation = combSaturation_.Take(CombSaturation.Processing(), n);
    Comb.Process(CombState, outputs, n, ChannelCount, spread, depth, saturation);
  }
  ApplyStereoWidth(Widening, outputs, n, false);
  if (ChannelCount == 2 && unityKept_ && unityMoves_ == moves) return;
  double start = 0.0;
  // Compared in single precision, as the samples are: a gain that rounds to 1.0f changes nothing.
  // If the gain or panorama is not at rest, the flag turns false and the step below runs.
  unityKept_ = ChannelCount == 2 && RestingGainAndPan(Gain, Panorama, 1.0, 0.0, &start) &&
               static_cast<float>(start) == 1.0f;
  unityMoves_ = moves;
  if (!unityKept_) ApplyGainAndPan(Gain, Panorama, outputs, outputs, n, 1.0, 0.0, false);
}

ZModuleType ZStereoScopePlugin::Type() {
  return ZModuleType(ZString("Wd Spread"), ZString("WidthSpr"), ZString("WidthSpreader"), ZString("Stereo"),
                     &ZStereoScopePlugin::Create, ZString(), 1, 1, 0);
}

std::unique_ptr<ZAudioPlugin> ZStereoScopePlugin::Create(const ZPluginDescription& description) {
  auto module = std::make_unique<ZStereoScopePlugin>(
      ZPluginCreationRecord{description.Module(), ZString("WidthSpreader"), ZString()});
  module->Lightweight = true;
  return module;
}
