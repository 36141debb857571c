/*
 * Turns the parameters of a transient processor into one set of coefficients and keeps detectors
 * ready to run with them. UpdateCoefficients is the centre: it translates decibels, resolution and
 * detector mode into Coefficients and configures the module's own Detector. Voices carry a
 * detector each, built and configured by the voice methods from the same Coefficients. Window
 * storage is handled apart from that: GrowWindowRoom prepares longer windows and TakeWindowRoom
 * hands them to the Detector before it is configured. The transformation envelope is compiled into
 * TransformationCurve at set-up, after loading and after every edit.
 */
#include "modules/transient/ZAttackShaper.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/ZLock.h"
#include "modules/common/ZParameterRange.h"
#include "params/ZBoundValue.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/modular/ZModuleType.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"
#include "system/ZFrameworkGlobals.h"

namespace {

// Decibels to the natural logarithm of a gain: 6 dB gives 0.691, and exp(0.691) is about 1.995.
// The next constant is the reciprocal.
constexpr double kLn10Over20 = 0.11512925464970228;
constexpr double kTwentyOverLn10 = 8.685889638065037;
// Rate scaling is relative to 44100 Hz, where the factor fs * kInverse44100 comes to 1.
constexpr double kInverse44100 = 2.2675736961451248e-05;
// C0 = 1 would make AttackCoef = a / ln C0 infinite.
constexpr double kRatioLimitGuard = 1e-9;

// The ratio limits' polynomials in R, per detector mode.
struct RatioLimitPolynomials {
  // The first row builds the attack limit, the second the sustain limit, each up to the sixth
  // power of R. UpdateCoefficients subtracts the terms of q1 (R^3) and p1 (R^5), so these two are
  // stored with their sign turned. The tables below fill the fields by position, so the order here
  // must not change.
  double a0, r1, s2, q1, q0, p1, p0;
  double a1, d1, c2, d3, c4, e5, e6;
};
// The seventh value, p0, is zero, so this attack polynomial ends at R^5.
constexpr RatioLimitPolynomials kApproximated = {
    1.01383853161,  -0.550222025209, 9.37643475737,   79.8131046854,   331.173365235,
    532.265251458,  0.0,             0.998810668773,  0.0607091718703, -1.50928714871,
    19.7308468223,  -138.577492714,  494.689760208,   -703.826320648};
constexpr RatioLimitPolynomials kAccurate = {
    1.01040297688,  -0.354776623542, 9.19609538838,   139.423931897,   1110.73858786,
    4340.17949486,  6571.60321045,   0.996798548839,  0.150869262463,  -3.32735918462,
    37.8014712334,  -231.350283623,  725.929710388,   -916.120204926};
constexpr RatioLimitPolynomials kHybrid = {
    1.01378988172,  -0.517792563827, 10.8554312624,   134.714037359,   932.040928364,
    3286.96379471,  4592.37656403,   0.998816677024,  0.0516155718942, -1.14724302292,
    13.7801002264,  -90.1898536682,  302.063596725,   -404.95287323};

// The positions are the mode numbers that UpdateCoefficients tests: 0 runs neither stage windowed,
// 1 both, 2 only the envelope stage.
const char* const kDetectorModes[] = {"Approximated", "Accurate", "Hybrid"};
// Gain compensation applies to positions 0 and 1 only, so the order matters here too.
const char* const kOutputs[] = {"Normal", "Difference", "Transients"};

// Read once per block, not through the coefficients.
void KeepsOwner(ZParameterBase& p) { p.ChangeHostFlag(ZParameterBase::kHostMarksOwnerChanged, false); }

}  // namespace

ZAttackShaper::ZAttackShaper(const ZPluginCreationRecord& record)
    : ZAudioPlugin(record),
      OutputGain(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)),
      Attack(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)),
      Sustain(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)) {
  SetIdentity(ZString("ZAttackShaper"), ZString("Dynamics"));
  // Two inputs, the main one and the side-chain, and one output; the module types below state the
  // same counts.
  SetBusCounts(2, 1);
  // Taken over as the macro-control count unless the module is lightweight.
  PublicMultiParameterCount = 64;
  MaxChannels = kMaxChannels;
  // Every edit of the envelope recompiles the curve that processing uses.
  Transformation.ChangedEvent.AddListener(this, &ZAttackShaper::TransformationChanged);
}

ZAttackShaper::~ZAttackShaper() = default;

void ZAttackShaper::DefineParameters() {
  ZAudioPlugin::DefineParameters();
  // Has to be known before the parameters are set up: the defaults of LinkChannels, DetectorMode
  // and LevelIndependent depend on it, and so does whether SampleRateIndependent is set up at all.
  InsideMultiband = IsInsideProduct(ZString("ZAttackShaperMB"));
  const ZFrameworkGlobals& globals = ZFrameworkGlobals::Instance();

  Basic.Init(this, ZString("Basic"), ZString("Basic"),
             ZString("<name>Basic panel</name> contains the most important transient processor parameters."), false);
  ZDefineRange(OutputGain, -24.0, 24.0, 0.0);
  OutputGain.Part().SetReferencePosition(0.5);
  OutputGain.InitContinuous(this, ZString("Output gain"), ZString("OutputGain"),
                            ZString("<name>Output gain</name> defines the gain applied to the output. The plugin "
                                    "also applies some compensation for any gain added by processing."));
  OutputGain.SetShortName(ZTinyString("Output"));
  OutputGain.ChangeHostFlag(0x80, false);
  ZDefineRange(Attack, -24.0, 24.0, 0.0);
  Attack.Part().SetReferencePosition(0.5);
  Attack.InitContinuous(this, ZString("Attack"), ZString("Attack"),
                        ZString("<name>Attack</name> defines the gain applied to the attack stage."));
  ZDefineRange(Sustain, -24.0, 24.0, 0.0);
  Sustain.Part().SetReferencePosition(0.5);
  Sustain.InitContinuous(
      this, ZString("Sustain"), ZString("Sustain"),
      ZString("<name>Sustain</name> defines the gain applied to the sustain stage. please note that this acts only "
              "on the short part of signal following the attack part. For small <reference>Resolution</reference> "
              "values this may produce results that are too fluctuating or even distorting."));
  ZDefineRange(Saturation, 0.0, 1.0, 0.0);
  Saturation.InitContinuous(
      this, ZString("Saturation"), ZString("Saturation"),
      ZString("<name>Saturation</name> defines the amount of saturation applied to the added attack signal. You can "
              "use it to highlight the attacks even more by adding harmonics instead of increasing the gain more "
              "than necessary."));
  Saturation.SetColour(0xFF7F0000);
  Advanced.Init(this, ZString("Advanced"), ZString("Advanced"),
                ZString("<name>Advanced panel</name> contains more advanced transient processor parameters."), false);
  Advanced.SetColour(0xFF4F6C7F);
  SideChain.InitSwitch(
      this, ZString("Side-chain"), ZString("SideChain"),
      ZString("<name>Sidechain</name> switch makes the plugin follow the side-chain input instead of the main "
              "input. This can be handy if you want to emphasise attacks from one instrument in another one - "
              "typically follow the drums and apply the transient processing to a pad for example."),
      false, 1);
  // In seconds, as it is multiplied by the rate. The upper limit is also what LongestWindow
  // reserves for a voice.
  ZDefineRange(Resolution, 0.0, kLongestResolution, 0.02);
  Resolution.InitContinuous(this, ZString("Resolution"), ZString("Resolution"),
                            ZString("<name>Resolution</name> determines the transient detector resolution. As a "
                                    "result this affects the length of the attack and sustain stages."));
  ZDefineRange(LinkChannels, 0.0, 1.0, InsideMultiband ? 0.0 : 1.0);
  LinkChannels.InitContinuous(this, ZString("Link channels"), ZString("linkchannels"),
                              globals.GetNamedText(ZString("D_LinkChannels")));
  // The items go in before InitList, whose default is an index into them.
  DetectorMode.Value().SetItems(kDetectorModes, 3);
  DetectorMode.InitList(
      this, ZString("Detector mode"), ZString("DetectorMode"),
      ZString("<name>Detector mode</name> selects the algorithm that the plugin uses to detect transients. None of "
              "the modes are better or worse, so you can choose subjectively. Approximated mode takes the least "
              "amount of CPU, but its response especially in sustain stages may be not accurate, which can however "
              "be advantageous in some cases. Accurate is the default, it takes the most CPU, but its response is "
              "as accurate as possible in both the attack and release stages. Hybrid falls in between the 2 "
              "modes."),
      InsideMultiband ? 0 : 1);
  GainCompenasation.InitSwitch(
      this, ZString("Automatic gain compensation"), ZString("GainCompenasation"),
      ZString("<name>Automatic gain compensation</name> provides automatic gain management to ensure a somewhat "
              "stable output level. Normally when you increase attack the output level raises on each attack. With "
              "compensation the output gain would be decreased to avoid exceeding the original level."),
      false);
  LevelIndependent.InitSwitch(
      this, ZString("Level independent"), ZString("LevelIndependent"),
      ZString("<name>Level independent</name> activates the advanced algorithm, which makes the plugin react in the "
              "same way to loud and silent signals. When this is disabled the higher the input level, the more "
              "prominent the effect. When enabled however, changing the input level has only a minimum effect, "
              "mostly on the saturation."),
      !InsideMultiband);
  // Elsewhere the switch is not set up, and UpdateCoefficients takes rate independence as on
  // without reading it.
  if (InsideMultiband)
    SampleRateIndependent.InitSwitch(
        this, ZString("Samplerate independent"), ZString("SampleRateIndependent"),
        ZString("<name>Samplerate independent</name> makes the plugin compensate for the sampling rate change to "
                "ensure approximately the same response. This is available only for the sake of backward "
                "compatibility and should be enabled."),
        false);
  Output.Value().SetItems(kOutputs, 3);
  Output.InitList(this, ZString("Output"), ZString("Output"),
                  ZString("<name>Output</name> defines the type of the output signal. You can listen either to the "
                          "output signal, or to the added (or subtracted) signal, or to the transients themselves."),
                  0);

  // Fine ramps: a moving gain changes the transient law continuously.
  Attack.ChangeHostFlag(ZParameterBase::kHostFineRamp, true);
  Sustain.ChangeHostFlag(ZParameterBase::kHostFineRamp, true);
  // Left out are exactly the parameters UpdateCoefficients reads: Attack, Sustain, Resolution,
  // DetectorMode, GainCompenasation, LevelIndependent, SampleRateIndependent and Output. Their
  // changes must still mark the owner, or the coefficients would go stale.
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&Basic), static_cast<ZParameterBase*>(&OutputGain),
                            static_cast<ZParameterBase*>(&Saturation), static_cast<ZParameterBase*>(&Advanced),
                            static_cast<ZParameterBase*>(&SideChain), static_cast<ZParameterBase*>(&LinkChannels)})
    KeepsOwner(*p);

  // Both the processing value and the parameter's own value can call for longer windows, and
  // WindowRoomNeeded looks at both.
  Resolution.OnProcessingValue.AddListener(this, &ZAttackShaper::ResolutionChanged);
  Resolution.OnChange.AddListener(this, &ZAttackShaper::ResolutionChanged);

  TransformationEnabled = false;
  Transformation.ResetToLine(0.0, 1.0);
}

// Serves saving and loading alike; the context tells which.
void ZAttackShaper::Store(const ZStoreContext& context) {
  ZAudioPlugin::Store(context);
  ZDataNode& node = *context.node;
  Transformation.Store(context.Nested(node.ProvideSubItem(ZString("Transformation"))), true);
  // Settings without any envelope points get the straight line from 0 to 1, the same as a new
  // module.
  if (Transformation.Count() == 0) Transformation.ResetToLine(0.0, 1.0);
  StoreBool(context, ZHashedName("TransformationEnabled"), TransformationEnabled, false);
  // Only loading can have changed the envelope, so saving leaves the compiled curve alone.
  if (!context.IsSaving()) CompileTransformation();
}

// The cap of 1e8 keeps the conversion to int32_t in range, and a product below one sample still
// gives a window of 1.
int32_t ZAttackShaper::LongestWindow() const {
  const double samples = std::trunc(kLongestResolution * ProcessingRate());
  return samples >= 1.0 ? static_cast<int32_t>(std::min(samples, 1e8)) : 1;
}

namespace {

// The floor of 0.01 s matches the one UpdateCoefficients puts on PowerTime, the longer of the two
// detector times. At 48000 Hz a resolution of 0.02 gives 960 samples, and 0.005 gives 480 rather
// than 240.
int32_t DetectorWindow(double resolution, double rate) {
  const double samples = std::trunc(std::max(0.01, resolution) * rate);
  return samples >= 1.0 ? static_cast<int32_t>(std::min(samples, 1e8)) : 1;
}

}  // namespace

// The larger of the windows for the processing value and for the parameter's own value, so the
// room suits whichever is in force.
int32_t ZAttackShaper::WindowRoomNeeded() const {
  return std::max(DetectorWindow(Resolution.Processing(), ProcessingRate()),
                  DetectorWindow(Resolution.Part().Value(), ProcessingRate()));
}

// Also counts the highest value the parameter can reach, so that room made at set-up covers later
// moves within that reach.
int32_t ZAttackShaper::WindowRoomReached() {
  const double reached = Resolution.Part().FromNormalized(ParameterReach(Resolution).hi);
  return std::max(WindowRoomNeeded(), DetectorWindow(reached, ProcessingRate()));
}

// The windows' room is exactly their longest length (the detector's
// averages count their room), zeroed here.
void ZAttackShaper::GrowWindowRoom() {
  if (!MayGrowStorageNow()) return;
  // One window per channel for the power averages and one for the envelope averages, hence twice
  // the channel count.
  roomOffer_.Grow(WindowRoomNeeded(), [this] { return 2 * Detector.Channels(); },
                  [](ZAlignedArray<float, 8>& window, int32_t room) { window.SetCount(room); });
}

// Called from UpdateCoefficients ahead of Configure, so that longer times find their windows
// already in place.
bool ZAttackShaper::TakeWindowRoom() {
  return roomOffer_.Take([this](int32_t i, ZAlignedArray<float, 8>& room) {
    // Power windows come first, then envelope windows: with two channels, 0 and 1 go to
    // PowerAverages and 2 and 3 to EnvelopeAverages. The count test below drops a window whose
    // channel has no average.
    const int32_t k = Detector.Channels();
    ZPointerArray<ZDetectorAverage>& averages = i < k ? Detector.PowerAverages : Detector.EnvelopeAverages;
    const int32_t c = i < k ? i : i - k;
    if (c < averages.Count()) averages[c]->AdoptStorage(room);
  });
}

void ZAttackShaper::ResetForSetup() {
  ZAudioPlugin::ResetForSetup();
  // The detector is sized inside the callback, so the room it really has and the room the offer
  // starts from are one number.
  roomOffer_.Restart([this] {
    const int32_t room = WindowRoomReached();
    Detector.Resize(std::min(ChannelCount, kMaxChannels), room);
    return room;
  });
  Transformation.Lock = &SettingsLock();
  TransformationCurve.Compile(Transformation, false, false);
}

// Holds the processing lock while the curve is rebuilt, so a block running under that lock cannot
// meet it half compiled.
void ZAttackShaper::CompileTransformation() {
  ZLockRefGuard processing(ProcessingLock());
  TransformationCurve.Compile(Transformation, false, false);
}

void ZAttackShaper::TransformationChanged(ZEnvelopeChangedPayload*) { CompileTransformation(); }

// Run again whenever one of the parameters it reads changes. Everything is derived afresh from the
// processing values, except the attack logarithms, which keep their last values while the attack
// is inactive.
void ZAttackShaper::UpdateCoefficients() {
  ZTransientCoefficients& k = Coefficients;
  const int32_t mode = DetectorMode.Get();
  k.PowerStageWindowed = mode == 1;
  k.EnvelopeStageWindowed = mode != 0;
  const double R = Resolution.Processing();
  const double fs = ProcessingRate();
  // Both times are in samples. Only the power stage has the 0.01 s floor; the envelope time can go
  // down to 0.
  k.PowerTime = std::max(0.01, R) * fs;
  k.EnvelopeTime = R * fs;
  TakeWindowRoom();
  Detector.Configure(k, std::min(ChannelCount, kMaxChannels));

  const bool rateIndependent = InsideMultiband ? SampleRateIndependent.IsOn() : true;
  k.LevelIndependentOn = LevelIndependent.IsOn();
  const double A = Attack.Processing();
  const double S = Sustain.Processing();
  const double a = A * kLn10Over20;
  const double s = S * kLn10Over20;
  const double gA = std::exp(a);
  const double gS = std::exp(s);
  // A gain within 1e-5 of 1, roughly 0.0001 dB, counts as no gain, and its stage is marked
  // inactive.
  k.SustainActive = std::fabs(gS - 1.0) > 1e-5;
  k.AttackActive = std::fabs(gA - 1.0) > 1e-5;
  // The test also protects the division: with A at 0 dB gA is 1 and the branch is not entered.
  // AttackLogGainInverse equals 1 / a.
  if (k.AttackActive) {
    k.AttackLogGainInverse = kTwentyOverLn10 / A;
    k.AttackLogGain = a;
  }
  if (k.LevelIndependentOn) {
    const RatioLimitPolynomials& p = mode == 0 ? kApproximated : mode == 1 ? kAccurate : kHybrid;
    // Both polynomials are evaluated through l = R^2, with even and odd powers grouped apart. In
    // Accurate mode, R = 0.02 gives c0 of about 1.00603 and c1 of about 0.99875, one limit on each
    // side of 1.
    const double l = R * R;
    double c0 = p.a0 + l * (p.s2 + (p.p0 * l + p.q0) * l) + R * (p.r1 - (p.p1 * l + p.q1) * l);
    const double c1 = p.a1 + R * ((p.e5 * l + p.d3) * l + p.d1) + l * ((p.e6 * l + p.c4) * l + p.c2);
    // Keeps c0 on its own side of 1, so the sign of its logarithm survives; exactly 1 moves up.
    if (std::fabs(c0 - 1.0) < kRatioLimitGuard) c0 = c0 >= 1.0 ? 1.0 + kRatioLimitGuard : 1.0 - kRatioLimitGuard;
    k.AttackRatioLimit = c0;
    k.SustainRatioLimit = c1;
    // Chosen so that the limit raised to the coefficient is the full gain: c0^AttackCoef = exp(a)
    // = gA. For 6 dB and c0 = 1.00603 the coefficient is about 115. The sustain coefficient
    // follows the same rule with c1.
    k.AttackCoef = a / std::log(c0);
    k.SustainCoef = s / std::log(c1);
    k.RatioScale = rateIndependent ? fs * kInverse44100 : 1.0;
  } else {
    // The level-dependent law works with linear gains: 6 dB gives a coefficient of 1.995 - 1 =
    // 0.995, and 0 dB gives 0.
    k.AttackRatioLimit = 2.0;
    k.AttackCoef = gA - 1.0;
    k.SustainCoef = gS - 1.0;
    // R = 0.02 gives 190000 * 0.02 + 1000 = 4800; with rate independence at 48000 Hz this becomes
    // about 5224.
    k.RatioScale = 190000.0 * R + 1000.0;
    if (rateIndependent) k.RatioScale = k.RatioScale * kInverse44100 * fs;
  }
  const bool compensated = GainCompenasation.IsOn() && Output.Get() <= 1 && !k.LevelIndependentOn;
  // The reciprocal of an attack boost: 6 dB gives about 0.501. An attack cut is not made up for,
  // as max(0, A) turns it into a factor of 1.
  k.OutputCompensation = compensated ? std::exp(std::max(0.0, A) * -kLn10Over20) : 1.0;
}

// With a null pointer it only reports the size, so a caller can ask first and allocate after.
// Memory passed in must have that size and suit the detector's alignment; it stays the caller's.
int32_t ZAttackShaper::ConstructVoiceState(void* memory) {
  if (memory != nullptr) new (memory) ZTransientDetector();
  return static_cast<int32_t>(sizeof(ZTransientDetector));
}

bool ZAttackShaper::StartVoice(const ZMIDINote&, ZVoiceState* state) {
  auto* detector = dynamic_cast<ZTransientDetector*>(state);
  if (detector == nullptr) return false;
  const int32_t channels = std::min(ChannelCount, kMaxChannels);
  // Sized for the longest resolution at once, because TakeWindowRoom hands longer windows to the
  // module's own Detector only, not to a voice's.
  detector->Resize(channels, LongestWindow());
  detector->Configure(Coefficients, channels);
  return true;
}

// A state of another type, or none, is reported as unsupported before the outputs are touched.
int32_t ZAttackShaper::ProcessVoice(const ZProcessingContext*, ZVoiceState* state, float** inputs, float** outputs,
                                    int32_t samples, bool) {
  auto* detector = dynamic_cast<ZTransientDetector*>(state);
  if (detector == nullptr) return kVoiceUnsupported;
  ProcessTransients(*detector, inputs, outputs, samples);
  return kVoiceProcessed;
}

ZModuleType ZAttackShaper::Type() {
  return ZModuleType(ZString("AttackShaper"), ZString("AttackShaper"), ZString(), ZString("Dynamics"),
                     &ZAttackShaper::Create, ZString(), 2, 1, 0);
}

std::unique_ptr<ZAudioPlugin> ZAttackShaper::Create(const ZPluginDescription& description) {
  auto module =
      std::make_unique<ZAttackShaper>(ZPluginCreationRecord{description.Module(), ZString("AttackShaper"), ZString()});
  // Set after construction, so the constructor's macro-control count of 64 is there but not taken
  // over.
  module->Lightweight = true;
  return module;
}

ZModuleType ZAttackShaper::TypeEx() {
  return ZModuleType(ZString("AttShEx"), ZString("AttackShaperEx"), ZString("AttackShaperEx"), ZString("Dynamics"),
                     &ZAttackShaper::CreateEx, ZString(), 2, 1, 0);
}

// Unlike Create it leaves Lightweight alone, so this variant takes over the 64 macro controls.
std::unique_ptr<ZAudioPlugin> ZAttackShaper::CreateEx(const ZPluginDescription& description) {
  return std::make_unique<ZAttackShaper>(
      ZPluginCreationRecord{description.Module(), ZString("AttackShaperEx"), ZString()});
}
