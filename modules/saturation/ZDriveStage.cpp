/*
 * Runs audio blocks through a waveshaper, with an optional compressor before it, harmonics after
 * it and ramps that smooth parameter moves across a block. DefineParameters first works out from
 * the surroundings which parameters exist, and the flags it sets steer the later calls. Set-up
 * builds the compander curve, a reset copies it into the settings record, and ProcessCore works
 * from the result. ProcessBasicPlugin hands ProcessCore the module's own state, whereas
 * ProcessVoice hands it the state of one voice and applies input gain, output gain and dry/wet
 * around it.
 */
#include "modules/common/ZVoiceBlockFields.h"
#include "modules/saturation/ZDriveStage.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/ZLock.h"
#include "dsp/ZHarmonicShaper.h"
#include "dsp/ZTransferEnvelopeBuilder.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "modules/common/ZParameterRange.h"
#include "params/ZBoundValue.h"
#include "params/ZParameterModulation.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorStats.h"
#include "plugin/ZBlockScratch.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/ZPluginEvents.h"
#include "plugin/modular/ZModuleType.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFrameworkGlobals.h"

namespace {

constexpr int32_t kMaxChannels = 8;
constexpr double kChange = 1e-10;
// Close to the largest double, so one divided by it is practically zero.
constexpr double kInfiniteRatio = 1.7e308;
const ZHashedName kHalfGainKey("halfgain");

// This is ln(10) / 20, which makes exp(dB * factor) equal to 10^(dB / 20): 20 dB gives
// exp(2.302585) = 10, and -6 dB gives about 0.501.
constexpr double kDecibelToNeper = 0.11512925464970228;
double Linear(double dB) { return std::exp(dB * kDecibelToNeper); }
double Linear(ZKeptExponential& kept, double dB) { return kept.Of(dB * kDecibelToNeper); }

// Case significant, accents folded.
bool SameName(const ZString& a, const char* b) {
  const ZString other(b);
  // The length test has to come first, because the comparison covers just a.Length() characters:
  // without it "ZDriveStage" would count as the same name as "ZDriveStageMB".
  return a.Length() == other.Length() && a.CompareNoAccent(0, other, 0, a.Length()) == 0;
}

// A block's ramp of a value: from the value used last to the current one
// when it moved, else constant.
struct Ramp {
  double start;
  double step;
};
// Needs n above zero, which ProcessCore ensures by returning early on an empty block. With last
// 0.2, current 1.0 and 64 samples the step is 0.0125, and last becomes 1.0 for the next block. A
// move below kChange leaves last alone, so tiny moves add up against it until they count as one.
Ramp TakeRamp(double current, double& last, int32_t n) {
  if (std::fabs(current - last) >= kChange) {
    const Ramp r{last, (current - last) / n};
    last = current;
    return r;
  }
  return Ramp{current, 0.0};
}

}  // namespace

// Shaper states are rebuilt from zero, while existing detectors are kept and reset, so allocation
// of detectors happens just for added channels. A count outside 0 to kMaxChannels is clamped, and
// 0 leaves both lists empty, which makes ProcessCore return without writing output.
void ZDriveStageVoiceState::SetChannelCount(int32_t channels) {
  channels = std::clamp(channels, 0, kMaxChannels);
  shaperStates.assign(static_cast<size_t>(channels), WaveshaperChannelState{});
  while (static_cast<int32_t>(detectors.size()) < channels)
    detectors.push_back(std::make_unique<ZDynamicsDetectorState>());
  detectors.resize(static_cast<size_t>(channels));
  for (auto& d : detectors) d->Reset();
}

void ZDriveCurveSource::Refresh(const ZDriveStage& module) {
  const ZWaveshaper& own = module.OwnState.waveshaper;
  // Copies type and drive from the module's own waveshaper, so the display follows what
  // ResetProcessing or the last ProcessCore call set there, not the parameters directly.
  shaper_.SetType(own.type, own.drive, false);
}

double ZDriveCurveSource::CurveValue(double x) const {
  return shaper_.ProcessSample(nullptr, static_cast<float>(x));
}

ZDriveStage::ZDriveStage(const ZPluginCreationRecord& record)
    : ZAudioPlugin(record),
      GainIn(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)),
      OutputGain(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)),
      HarmonicsGain(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)),
      CompanderOutput(ConstructDecibelValue(ZValueReference(0.0), -20.0, 20.0)) {
  SetIdentity(ZString("ZDriveStage"), ZString("Distortion"), ZString("ZCeilingStage"), ZString("ZCeilingStage"));
  // Matches the name anywhere in the description's name, ignoring case. The result decides the
  // "halfgain" handling in Store and leaves the clip switch without an order number.
  drumProduct_ = Description().Name().FindNoCase(ZString("ZBeatHost"), 0) >= 0;
  CeilingEnabled = true;
  OutputCeiling = -1.0;
  MaxChannels = kMaxChannels;
}

ZDriveStage::~ZDriveStage() = default;

double ZDriveStage::CompanderCurveRatio(double ratio) {
  // The top of the ratio knob stands for a limiter: 20 becomes kInfiniteRatio, while 19.9 or 4
  // pass through unchanged.
  return std::fabs(ratio - 20.0) < kChange ? kInfiniteRatio : ratio;
}

// Must run before set-up and processing, since full_, clipDefined_ and companderDefined_ tell the
// other methods which parameters were initialised. For a voice instance the product checks are
// short-circuited to false, so it always gets the full variant and counts as contained.
void ZDriveStage::DefineParameters() {
  const bool voice = VoiceInstance;
  const bool insideSaturatorMB = !voice && IsInsideProduct(ZString("ZDriveStageMB"));
  const bool insideLimiterMB = !voice && IsInsideProduct(ZString("ZCeilingStageMB"));
  const bool insideMaximizer = !voice && IsInsideProduct(ZString("ZLoudnessPusher"));
  const bool ownClass = !voice && SameName(ClassId, "ZDriveStage");
  contained_ = voice || insideSaturatorMB || insideLimiterMB || insideMaximizer || !ownClass;
  displayBound_ = contained_ || SameName(Description().Name(), "ZDriveStageMB");
  const bool ceiling = insideLimiterMB || insideMaximizer;
  full_ = !ceiling;
  clipDefined_ = contained_ || insideSaturatorMB || ProductGraph;
  companderDefined_ = (contained_ || insideSaturatorMB) && !insideLimiterMB;
  // Switches two stored ids together. Without product ids the input gain is "GainIn" and the
  // harmonics gain is "Gain"; with them they become "Gain" and "HGain". Changing one without the
  // other would give two parameters the id "Gain", and changing either breaks the link to stored
  // settings.
  const bool productIds = contained_ || ProductGraph;
  const double r = WideGainRange ? 48.0 : 24.0;
  gainRange_ = r;

  if (full_) {
    ZDefineRange(GainIn, -r, r, 0.0, 0.5);
    GainIn.InitContinuous(this, ZString("Gain"), ZString(productIds ? "Gain" : "GainIn"),
                          ZString("<name>Input gain</name> defines the input gain."));
    GainIn.SetShortName(ZTinyString("Input"));
    if (insideSaturatorMB) GainIn.SetOrderNumber(90000);
    ZDefineRange(OutputGain, -r, r, 0.0, 0.5);
    OutputGain.InitContinuous(this, ZString("Output gain"), ZString("OutputGain"),
                              ZString("<name>Output gain</name> defines the gain applied to the output."));
    OutputGain.SetShortName(ZTinyString("Output"));
  } else {
    ZDefineRange(OutputGain, -r, 0.0, 0.0, 1.0);
    OutputGain.InitContinuous(this, ZString("Ceiling"), ZString("OutputGain"),
                              ZString("<name>Ceiling</name> defines the gain applied to the output after the "
                                      "saturation, hence this is the maximal level that the output can reach."));
  }
  ZDefineRange(DryWet, 0.0, 1.0, full_ ? 1.0 : 0.2, 0.0);
  DryWet.InitContinuous(this, ZString("Dry/Wet"), ZString("depth"),
                        ZString("<name>Dry/wet</name> defines ratio between dry and wet signals. 100% means fully "
                                "processed, 0% means no processing at all."));
  DryWet.ChangeHostFlag(ZParameterBase::kHostMarksOwnerChanged, false);
  // The lower bound is tiny but not zero, and the squared value given to the waveshaper, 1e-80, is
  // still an ordinary double.
  ZDefineRange(Threshold, 1e-40, 1.0, 1e-40, 0.0);
  Threshold.InitContinuous(this, ZString("Threshold"), ZString("threshold"),
                           ZString("<name>Threshold</name> determines the minimal signal level above which the "
                                   "effect starts to apply. By lowering the threshold you increase loudness and "
                                   "also distortion."));
  ZDefineRange(EvenHarmonics, 0.0, 5.0, 0.5, 0.0);
  EvenHarmonics.InitContinuous(this, ZString("Even harmonics"), ZString("evenharmonics"),
                               ZString("<name>Analog</name> determines the amount of even harmonics added to the "
                                       "signal in addition to the main saturation."));
  EvenHarmonics.SetShortName(ZTinyString("Analog"));
  EvenHarmonics.ChangeHostFlag(ZParameterBase::kHostMarksOwnerChanged, false);
  // The position in this list is the mode number handed to the waveshaper, and "Disabled" must
  // stay at index kDisabledMode. The ceiling variant offers the first nine entries, so it can't
  // switch its saturation off.
  static const char* const kModes[] = {"Soft 1", "Soft 2", "Soft 3",   "Soft 4",   "Clip 1",
                                       "Clip 2", "Clip 3", "Folder 1", "Folder 2", "Disabled"};
  Mode.InitList(this, ZString("Mode"), ZString("mode"),
                ZString(full_ ? "<name>Mode</name> defines the limiting shape. When disabled the whole saturation "
                                "unit is disabled leaving only the harmonics processor."
                              : "<name>Mode</name> defines the limiting shape."),
                0);
  Mode.Value().SetItems(kModes, full_ ? 10 : 9);
  if (clipDefined_)
    Clip.InitSwitch(this, ZString("Enable clipping"), ZString("Clip"),
                    ZString("<name>Enable clipping</name> activates the clipper performed after the saturation and "
                            "before the harmonics generator."),
                    true);
  if (clipDefined_ && !drumProduct_) Clip.SetOrderNumber(insideSaturatorMB ? 712 : (contained_ ? 110000 : 0));
  if (full_) {
    Antialiasing.InitSwitch(this, ZString("Antialiasing"), ZString("Antialiasing"),
                            ZString("<name>Antialiasing</name> activates the integrated antialiasing system which "
                                    "lowers the level of aliasing without the need for oversampling."),
                            true);
    Antialiasing.ChangeHostFlag(ZParameterBase::kHostVisible, false);
    Harmonics.Init(this, ZString("Harmonics"), ZString("Harmonics"),
                   ZString("<name>Harmonics</name> generates harmonics after the saturation. Transistors and "
                           "digital shaping usually produce odd harmonics, tubes and tapes also even ones."),
                   false);
    ZDefineRange(HarmonicsGain, -r, r, 0.0, 0.5);
    HarmonicsGain.InitContinuous(this, ZString("Gain"), ZString(productIds ? "HGain" : "Gain"),
                                 ZString("<name>Gain</name> defines the input gain when the harmonics control is "
                                         "enabled. The harmonics depend on the level, and the clipper limits what "
                                         "reaches them."));
    struct Harmonic {
      ZPercentParameter* p;
      const char* name;
      const char* id;
      const char* help;
    };
    // The four amounts run from -1 to 1 and start at 0, so switching the harmonics on adds none
    // until one of them is moved.
    for (const Harmonic& h :
         {Harmonic{&H2, "2nd", "H2", "<name>2nd</name> controls the amount of 2nd harmonic typical for tubes."},
          Harmonic{&H3, "3rd", "H3", "<name>3rd</name> controls the amount of 3rd harmonic typical for transistors."},
          Harmonic{&H4, "4th", "H4", "<name>4th</name> controls the amount of 4th harmonic typical for tubes."},
          Harmonic{&H5, "5th", "H5",
                   "<name>5th</name> controls the amount of 5th harmonic typical for transistors."}}) {
      ZDefineRange(*h.p, -1.0, 1.0, 0.0, 0.5);
      h.p->InitContinuous(this, ZString(h.name), ZString(h.id), ZString(h.help));
    }
  }
  if (companderDefined_) {
    EnableCompander.Init(
        this, ZString("Compander"), ZString("EnableCompander"),
        ZString("<name>Compander panel</name> controls the integrated compander dynamics section, which works like "
                "this: a compressor processes the input so that the levels are more stable for the saturation "
                "section and afterwards the compressor effect is undone. This feature greatly improves the "
                "saturation stability and produces sort of analogue behaviour, which is generally dynamic."),
        false);
    ZDefineRange(CompanderDryWet, 0.0, 1.0, 1.0, 0.0);
    CompanderDryWet.InitContinuous(this, ZString("Dry/Wet"), ZString("CompanderDryWet"),
                                   ZString("<name>Dry/wet</name> defines the ratio between dry and wet signals for "
                                           "the compressor. Mixing the compressed signal with the dry one gives "
                                           "parallel compression."));
    ZDefineRange(CompanderOutput, -20.0, 20.0, 0.0, 0.5);
    CompanderOutput.InitContinuous(this, ZString("Output"), ZString("CompanderOutput"),
                                   ZString("<name>Output gain</name> defines the power modification applied to the "
                                           "output signal."));
    // The float 0.01f widened to double is about 0.00999999978, a little below 0.01, so an exact
    // 0.01 lies inside the range.
    ZDefineRange(CompanderThreshold, static_cast<double>(0.01f), 1.0, 0.1, 0.0);
    CompanderThreshold.InitContinuous(this, ZString("Threshold"), ZString("CompanderThreshold"),
                                      ZString("<name>Threshold</name> determines the minimal signal level above "
                                              "which the effect is applied."));
    ZDefineRange(CompanderRatio, 1.0, 20.0, 20.0, 0.0);
    // Recomputes the knob's origin from the range just set: with a minimum of 1 the ratio 1 sits
    // at position (1 - 1) / 19 = 0.
    CompanderRatio.Part().OnRangeChanged();
    CompanderRatio.InitContinuous(this, ZString("Ratio"), ZString("CompanderRatio"),
                                  ZString("<name>Ratio</name> defines the compression ratio of the input signal "
                                          "above the threshold."));
    const ZFrameworkGlobals& globals = ZFrameworkGlobals::Instance();
    ZDefineRange(CompanderAttack, 0.0, 1.0, 0.01, 0.0);
    CompanderAttack.InitContinuous(this, ZString("Attack"), ZString("CompanderAttack"),
                                   globals.GetNamedText(ZString("D_Attack")));
    ZDefineRange(CompanderRelease, 0.001, 10.0, 0.1, 0.0);
    CompanderRelease.InitContinuous(this, ZString("Release"), ZString("CompanderRelease"),
                                    globals.GetNamedText(ZString("D_Release")));
    // Threshold and ratio shape the curve, so a change to either rebuilds it. Attack reports a
    // latency change instead. The other compander values have no listener here and are picked up
    // by ResetProcessing.
    CompanderAttack.OnProcessingValue.AddListener(this, &ZDriveStage::CompanderAttackChanged);
    CompanderThreshold.OnChange.AddListener(this, &ZDriveStage::CompanderCurveChanged);
    CompanderRatio.OnChange.AddListener(this, &ZDriveStage::CompanderCurveChanged);
  }
  if (!full_) OutputCeiling = 1.0;
  saturationActive_ = true;
  // Seeds the ramps with the current values, so that the first block starts at rest instead of
  // gliding from the fields' initial values. GainIn is read in the full variant alone, because the
  // ceiling variant never initialises it.
  lastDryWet_ = DryWet.Processing();
  lastGain_ = full_ ? GainIn.Processing() : 0.0;
  lastEven_ = EvenHarmonics.Processing();
  ZAudioPlugin::DefineParameters();
}

void ZDriveStage::CompanderAttackChanged(ZParameterEventPayload*) {
  ZPluginEventPayload payload{nullptr, this, nullptr, this};
  OnLatencyChanged.ExecuteImmediately(&payload);
}

// User-interface thread: the curve is rebuilt under the processing lock and
// the next block's reset takes it.
void ZDriveStage::CompanderCurveChanged(ZParameterEventPayload*) {
  // The rebuild deletes and re-adds points that ResetProcessing reads, so it happens under the
  // lock, and the reset is requested once the new curve is complete.
  ZLockRefGuard processing(ProcessingLock());
  BuildCompanderCurve();
  RequestProcessingReset();
}

void ZDriveStage::BuildCompanderCurve() {
  if (!companderDefined_) return;
  // The detector is fed squared samples, so the threshold is squared too: a setting of 0.1 becomes
  // 0.01. ResetProcessing squares its threshold the same way, and the two must stay in step.
  const double t = CompanderThreshold.Part().Value();
  ZDynamicsStage stage;
  stage.threshold = t * t;
  stage.ratio = CompanderCurveRatio(CompanderRatio.Part().Value());
  stage.smoothing = 0.0;
  stage.range = 96.0;
  stage.compressAbove = true;
  companderCurve_.DeletePoints();
  BuildTransferEnvelope(&stage, 1, nullptr, companderCurve_, 20.0, false);
  // The record keeps as many points for the reset to rewrite.
  ZEnvelope& a = companderSettings_.transferA;
  // Points are added here so that the reset can overwrite them in place without allocating. When
  // the counts already agree the old values stay, since ResetProcessing copies over the new ones.
  if (a.Count() != companderCurve_.Count()) {
    a.DeletePoints();
    for (int32_t i = 0; i < companderCurve_.Count(); ++i) a.AddPoint(companderCurve_.Point(i));
  }
}

void ZDriveStage::ResetForSetup() {
  ZAudioPlugin::ResetForSetup();
  // A voice instance leaves its own state unsized, because StartVoice sizes the state of each
  // voice.
  if (!VoiceInstance) OwnState.SetChannelCount(ChannelCount);
  Compander.updateLock = nullptr;
  BuildCompanderCurve();
}

// Copies parameter values into the waveshaper and the compander settings. BuildCompanderCurve must
// have run before, because the points copied below come from it. The ceiling variant has no
// antialiasing switch, so its flag stays true.
void ZDriveStage::ResetProcessing() {
  bool antiAliasing = true;
  const int32_t m = Mode.Get();
  if (full_) {
    saturationActive_ = m < kDisabledMode;
    antiAliasing = Antialiasing.IsOn();
  }
  const double v = Threshold.Processing();
  OwnState.waveshaper.SetType(m, v * v, antiAliasing);
  // The decision is held until the next reset, so ProcessCore never runs a compander whose
  // settings were not filled in below.
  companderActive_ = companderDefined_ && EnableCompander.IsOn();
  if (companderActive_) {
    ZDynamicsSettings& s = companderSettings_;
    s.SetDefaults();
    s.sampleRate = ProcessingRate();
    s.Attack = CompanderAttack.Processing();
    s.Release = CompanderRelease.Processing();
    const double t = CompanderThreshold.Processing();
    s.Threshold = t * t;
    s.mix = CompanderDryWet.Processing();
    s.inputGain = 1.0;
    s.outputGain = Linear(CompanderOutput.Processing());
    s.extraGain = 1.0;
    s.compensation = 0.5;
    s.invert = false;
    s.curveDomain = 1;
    s.secondCurve = false;
    ZEnvelope& a = s.transferA;
    a.MinX = companderCurve_.MinX;
    a.MaxX = companderCurve_.MaxX;
    a.MinY = companderCurve_.MinY;
    a.MaxY = companderCurve_.MaxY;
    // Limits the copy to points that both envelopes hold, so nothing is added or read past the end
    // if their counts differ.
    const int32_t count = std::min(a.Count(), companderCurve_.Count());
    for (int32_t i = 0; i < count; ++i) a.Point(i) = companderCurve_.Point(i);
    Compander.Configure(s);
    // The detectors of a voice are configured in StartVoice instead.
    if (!VoiceInstance)
      for (auto& d : OwnState.detectors) Compander.ConfigureState(*d);
  }
  RequestEditorUpdate(kEditorRefresh);
}

// Inputs and outputs may be the same buffers, as ProcessVoice passes them. The channel count is
// also limited by the state, so a state that SetChannelCount has not sized yet gives no processing
// at all.
void ZDriveStage::ProcessCore(ZDriveStageVoiceState& state, const float* const* inputs, float* const* outputs,
                              int32_t n) {
  const int32_t channels = std::min({ChannelCount, kMaxChannels, static_cast<int32_t>(state.shaperStates.size())});
  if (n <= 0 || channels <= 0) return;
  // A voice instance keeps these neutral values, since ProcessVoice applies the modulated input
  // gain and dry/wet itself; taking them here as well would apply them twice.
  Ramp wet{1.0, 0.0};
  Ramp gain{1.0, 0.0};
  if (!VoiceInstance) {
    wet = TakeRamp(DryWet.Processing(), lastDryWet_, n);
    if (full_) {
      // The old gain must be saved first, because TakeRamp overwrites lastGain_. The ramp then
      // runs linearly between the two linear gains, not in dB: from 0 dB to 20 dB over 90 samples
      // the step is (10 - 1) / 90 = 0.1. The kept exponential is given the new gain alone, so it
      // already holds the right value once the gain rests.
      const double g0 = lastGain_;
      const Ramp dB = TakeRamp(GainIn.Processing(), lastGain_, n);
      gain = dB.step != 0.0 ? Ramp{Linear(g0), (Linear(gainInLinear_, lastGain_) - Linear(g0)) / n}
                            : Ramp{Linear(gainInLinear_, dB.start), 0.0};
    }
  }
  const bool shape = !full_ || saturationActive_;
  Ramp even{0.0, 0.0};
  if (shape) {
    even = TakeRamp(EvenHarmonics.Processing(), lastEven_, n);
    const double v = Threshold.Processing();
    state.waveshaper.SetType(Mode.Get(), v * v, !full_ || Antialiasing.IsOn());
  }
  const bool ramped = wet.step != 0.0 || even.step != 0.0;
  // A variant without the switch clips as if it were on. The clamp is left out when the block
  // starts fully wet with practically no even harmonics; at the default even harmonics of 0.5 it
  // runs. The choice is made once from the start values and holds for the whole block.
  const bool clip = (!clipDefined_ || Clip.IsOn()) && (std::fabs(wet.start - 1.0) >= kChange || even.start > 1e-5);
  const bool harmonics = full_ && Harmonics.IsOn();
  ZHarmonicShaper generator;
  if (harmonics) {
    generator.drive = Linear(HarmonicsGain.Processing());
    generator.weight1 = 1.0;
    // The added harmonics follow dry/wet, while the fundamental keeps weight 1, so at 0 % none are
    // added. The block's start value is used throughout: with H2 at 0.4 and dry/wet at 0.5 the
    // weight is 0.2.
    generator.weight2 = H2.Processing() * wet.start;
    generator.weight3 = H3.Processing() * wet.start;
    generator.weight4 = H4.Processing() * wet.start;
    generator.weight5 = H5.Processing() * wet.start;
  }
  const bool compander = companderActive_ && static_cast<int32_t>(state.detectors.size()) >= channels;
  double largest = 0.0;
  // Holds the compressor gain of one channel group, and has no samples when the compander is off.
  // It is reused by the next group, so the gain has to be divided out before the loop moves on.
  ZBlockScratch<kGroup> scratch(compander ? n : 0);
  // Six channels are handled as a group of four and then a group of two; first + c is the index of
  // a channel's state.
  for (int32_t first = 0; first < channels; first += kGroup) {
    const int32_t k = std::min(kGroup, channels - first);
    const float* const* in = inputs + first;
    float* const* out = outputs + first;
    // What the shaper reads: the compressed block, or else the input
    // itself (the shaper's pass writes the output from it, so a copy
    // before it would be written over: two calls a stereo block fewer).
    const float* const* shaped = in;
    if (compander) {
      for (int32_t c = 0; c < k; ++c) {
        float* g = scratch[c];
        // Squares go to the scratch buffer and ComputeGain replaces them with gains, so the input
        // is still intact for the multiplication, even when it is also the output.
        zvec::Square(in[c], g, n);
        Compander.ComputeGain(*state.detectors[static_cast<size_t>(first + c)], g, n);
        zvec::Multiply(in[c], g, out[c], n);
      }
      shaped = out;
    } else if (!shape) {
      // With the saturation disabled nothing else would fill the output, and the harmonics below
      // work on it in place.
      for (int32_t c = 0; c < k; ++c)
        if (in[c] != out[c]) zvec::Copy(in[c], out[c], n);
    }
    // Measured before the shaper, because in-place shaping overwrites this signal. It is therefore
    // the level going into the curve, taken across all channels.
    if (displayBound_)
      for (int32_t c = 0; c < k; ++c) largest = std::max(largest, static_cast<double>(zvec::MaxAbs(shaped[c], n)));
    if (shape) {
      state.waveshaper.ProcessChannels(&state.shaperStates[static_cast<size_t>(first)], shaped, out, n, k, ramped,
                                       wet.start, wet.step, gain.start, gain.step, even.start, even.step);
      // Clamping comes before the harmonics, so it bounds what they are generated from, not what
      // they add.
      if (clip)
        for (int32_t c = 0; c < k; ++c) zkernel::ClampRange(out[c], out[c], n, -1.0f, 1.0f);
    }
    if (harmonics)
      for (int32_t c = 0; c < k; ++c) generator.Process(out[c], n);
    if (compander)
      // The compressor's gain divided out again; a gain of 0 leaves 0.
      for (int32_t c = 0; c < k; ++c) {
        const float* g = scratch[c];
        float* x = out[c];
        // An input of 0.8 with gain 0.5 reaches the shaper as 0.4; if that comes out as 0.3, the
        // division returns 0.6. The test for 0 also avoids infinities and NaN in the output.
        for (int32_t i = 0; i < n; ++i) x[i] = g[i] != 0.0f ? x[i] / g[i] : 0.0f;
      }
  }
  // Each block keeps a fifth of the old level and takes four fifths of the new one: a steady 0.5
  // at unity gain shows 0.4, then 0.48, then 0.496. The input gain is multiplied in because the
  // peak was measured before it.
  if (displayBound_) DisplayLevel = DisplayLevel * 0.19999999999999996 + 0.8 * gain.start * largest;
}

void ZDriveStage::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) {
  ProcessCore(OwnState, inputs, outputs, n);
  ApplyGainInPlace(OutputGain, outputs, n, 1.0);
  // The ceiling in dB doubles as the linear OutputCeiling, so -6 dB gives about 0.501 and 0 dB
  // gives 1.
  if (!full_) OutputCeiling = Linear(outputLinear_, OutputGain.Processing());
}

void ZDriveStage::ProcessUpdate() {
  ZAudioPlugin::ProcessUpdate();
  if (DisplayHook != nullptr) {
    // The curve has to be refreshed before the hook sees it, or the display would draw the
    // previous type and drive.
    CurveSource.Refresh(*this);
    DisplayHook(CurveSource, DisplayContext);
  }
}

// The base call comes first, since on loading it has to restore the input gain before that gain
// can be doubled. Saving writes "0", which keeps a stored gain from being doubled again on the
// next load.
void ZDriveStage::Store(const ZStoreContext& context) {
  ZAudioPlugin::Store(context);
  if (!drumProduct_) return;
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    node.SetAttribute(kHalfGainKey, ZVariant(ZString("0")));
    return;
  }
  const bool halved =
      !node.HasAttribute(kHalfGainKey) || static_cast<int64_t>(node.GetAttributeText(kHalfGainKey, ZString()).ToDouble()) != 0;
  const double v = GainIn.Part().Value();
  if (halved && std::fabs(v) >= kChange) {
    // A stored 6 dB becomes 12 dB, while 15 dB would become 30 dB and is held at the range's end,
    // 24 dB or 48 dB with the wide range.
    GainIn.Part().SetValue(std::clamp(2.0 * v, GainIn.Part().Min(), GainIn.Part().Max()));
    GainIn.CommitValue();
  }
}

// With null it just reports the size needed. Otherwise the state is constructed in the caller's
// memory, which the caller keeps owning; it has no channels until StartVoice sizes it.
int32_t ZDriveStage::ConstructVoiceState(void* memory) {
  if (memory != nullptr) ::new (memory) ZDriveStageVoiceState();
  return static_cast<int32_t>(sizeof(ZDriveStageVoiceState));
}

bool ZDriveStage::StartVoice(const ZMIDINote& note, ZVoiceState* state) {
  (void)note;
  if (state == nullptr) return true;
  auto& s = *static_cast<ZDriveStageVoiceState*>(state);
  // Clears shaper and detector history so that a reused state carries nothing over from an earlier
  // note. The detectors can be configured only after they exist, hence the order.
  s.SetChannelCount(ChannelCount);
  for (auto& d : s.detectors) Compander.ConfigureState(*d);
  return true;
}

// Each modulated parameter's block fields for the modulated operations.
void ZDriveStage::PrepareVoiceBlock(int32_t samples) {
  ZAudioPlugin::PrepareVoiceBlock(samples);
  // The position in this array picks the entry of voiceLast_, so reordering it would pair a
  // parameter with another one's last value.
  ZContinuousParameter<double>* const parameters[3] = {&GainIn, &DryWet, &OutputGain};
  for (int32_t i = 0; i < 3; ++i) {
    ZContinuousParameter<double>& p = *parameters[i];
    ZPrepareVoiceBlockFields(p, voiceLast_[i]);
  }
}

// Input gain writes from inputs to outputs, and everything up to the mix then works in place on
// outputs. The two must be separate buffers, or the dry signal would be gone by the time of the
// mix. Output gain precedes the mix and so affects the wet part alone.
int32_t ZDriveStage::ProcessVoice(const ZProcessingContext* context, ZVoiceState* state, float** inputs,
                                  float** outputs, int32_t samples, bool ownBuffers) {
  (void)ownBuffers;
  if (state == nullptr) return kVoiceUnsupported;
  auto& s = *static_cast<ZDriveStageVoiceState*>(state);
  const int32_t channels = std::min(ChannelCount, kMaxChannels);
  // The inputs stay untouched for the dry/wet mix.
  ApplyModulatedGain(context, GainIn, inputs, outputs, samples, 1.0f, channels);
  ProcessCore(s, outputs, outputs, samples);
  ApplyModulatedGain(context, OutputGain, outputs, outputs, samples, 1.0f, channels);
  ApplyDryWetMix(context, DryWet, inputs, outputs, samples, false);
  return kVoiceProcessed;
}

ZModuleType ZDriveStage::Type() {
  return ZModuleType(ZString("DriveStage"), ZString("DriveStage"), ZString(), ZString("Distortion"),
                     &ZDriveStage::Create, ZString(), 1, 1, 0);
}

std::unique_ptr<ZAudioPlugin> ZDriveStage::Create(const ZPluginDescription& description) {
  auto module =
      std::make_unique<ZDriveStage>(ZPluginCreationRecord{description.Module(), ZString("DriveStage"), ZString()});
  // Set here and not in the constructor, so an instance constructed directly keeps the base's
  // setting.
  module->Lightweight = true;
  return module;
}
