// The definition of a modulator's own parameters: display names, ranges,
// defaults, formats, flags and help texts, and the plain settings put back
// at their defaults. User-interface thread, while the plug-in does not
// process; allocates (names and texts).
#include <cmath>

#include "modulation/ZLFO.h"
#include "modulation/ZLFOHelpTexts.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZAudioPlugin.h"
#include "system/ZFrameworkGlobals.h"

namespace {

constexpr uint8_t kLfoMark = 0x01;  // bit 0 of the kind's options

// What a definition adds beyond name, range, default and help. A field left at its default changes
// nothing in the parameter. Callers use designated initializers, so they must name the fields in
// the order declared here.
struct LfoExtras {
  double origin = 0.0;
  bool mark = false;
  bool stepped = false;
  const char* shortName = nullptr;
};

// Range first (the value part recomputes its increments), then default and
// value, then the init core with the ID "~", then the extras.
void LfoFinish(ZPercentParameter& p, const LfoExtras& extras) {
  // Plain 0.0 means that no reference position was asked for. To ask for position zero a caller
  // passes -0.0, which compares equal to 0.0 and differs only in its sign bit: Phase passes -0.0
  // and gets the call, Attack passes nothing and keeps the position it has.
  if (extras.origin != 0.0 || std::signbit(extras.origin)) p.Value().SetReferencePosition(extras.origin);
  if (extras.shortName != nullptr) p.SetShortName(ZTinyString(extras.shortName));
  if (extras.stepped) p.ChangeHostFlag(ZParameterBase::kHostStepped, true);
  // Or-ing keeps the other option bits. A false mark does not clear a bit that is already set.
  if (extras.mark) p.SetOptions(static_cast<uint8_t>(p.Options() | kLfoMark));
}

// All three numbers are in the value's own scale, which for the pitch frequencies is a base-10
// logarithm. A value that already equals the default is not written again.
void LfoWriteRange(ZNumericValue& v, double min, double max, double def) {
  v.SetMin(min);
  v.SetMax(max);
  v.SetDefault(def);
  v.SetChanged();
  if (v.Value() != def) v.SetValue(def);
}

void LfoDefine(ZPercentParameter& p, const char* name, double min, double max, double def, const ZString& help,
               const LfoExtras& extras = {}) {
  LfoWriteRange(p.Value(), min, max, def);
  p.InitContinuous(nullptr, ZString(name), ZString("~"), help);
  LfoFinish(p, extras);
}

// The band-pass kinds keep their constructor's range; only the default.
void LfoDefineBandPass(ZExponentialFrequencyParameter& p, const char* name, double def, const ZString& help,
                       const LfoExtras& extras) {
  // The default is a plain frequency here, 20.0 or 20000.0, unlike the pitch frequencies, which
  // are given as logarithms.
  ZLogValue& v = p.Log();
  v.SetDefault(def);
  v.SetChanged();
  if (v.Value() != def) v.SetValue(def);
  p.InitContinuousLog(nullptr, ZString(name), ZString("~"), help);
  LfoFinish(p, extras);
}

void LfoDefineSwitch(ZSwitchParameter& p, const char* name, int32_t option, const ZString& help) {
  p.InitSwitch(nullptr, ZString(name), ZString("~"), help, false, option, 0);
}

// Both callers pass a range symmetric about zero (-10 to 10, -24 to 24), so the reference position
// 0.5, the middle, stands for no shift. Another range would need another position: for 0 to 10 the
// middle is 5.
void LfoDefineInteger(ZIntegerParameter& p, const char* name, int32_t min, int32_t max, const ZString& help) {
  p.Init(nullptr, ZString(name), ZString("~"), help, min, max, 0);
  p.Value().SetReferencePosition(0.5);
}

ZString LfoText(const char* text) { return ZString(text); }

}  // namespace

// Can be run again on the same modulator: links, settings and running state are all put back, and
// the listener is connected only once. Follower and pitch are defined only with audio inputs,
// envelope and randomizer in either case.
void ZLFO::InitParameters() {
  using namespace zlfohelp;
  // With no links left, DriveLinks returns early and sets no target.
  Links().clear();

  LfoDefineSwitch(Enabled, "Enabled", 0, ZString());
  PreviousEnabled = 0;
  // The flag outlives this call, so a second run does not add the listener again.
  if (!enabledListenersConnected_) {
    Enabled.OnProcessingValue.AddListener(this, &ZLFO::OnEnabledProcessing);
    enabledListenersConnected_ = true;
  }
  Signal.Assignable = false;
  RestoreWhenDisabled = 0;
  PhaseSyncGroup = 0;

  LfoDefine(Frequency, "Frequency", 0.001, 100.0, 1.0, LfoText(kFrequency));
  LFOPhase = 1.0;
  // DetectLevel leaves this level alone when it has nothing to measure, so without the reset a
  // level from before would stay in use.
  FollowerLevel = 0.0;
  EnvelopeValue = 0.0;

  LfoDefineSwitch(SideChain, "Side-chain", 1, LfoText(kSideChain));
  // Feedback entries count from 1 and SelectAnalysedInput reads entry f - 1, so 0 selects none and
  // the plug-in's own input is analysed.
  FeedbackChannel = 0;

  LfoDefineSwitch(MIDIResetParameter, "MIDI reset parameter", 0, ZString());
  MIDIResetParameter.ChangeHostFlag(ZParameterBase::kHostVisible, false);
  PreviousReset = 0;
  ArpReset = 0;
  // Written directly rather than through SetMode: the plain shape mode needs neither equalizer nor
  // detector, so there is nothing to build for it.
  Mode = kLFOShape;
  TransientMode = 0;

  const ZFrameworkGlobals& globals = ZFrameworkGlobals::Instance();
  // Fetched once and handed to both the follower and the envelope, whose detectors show the same
  // texts for these times.
  const ZString attack = globals.GetNamedText(ZString("D_Attack"));
  const ZString release = globals.GetNamedText(ZString("D_Release"));
  const ZString hold = globals.GetNamedText(ZString("D_PeakHold"));

  const bool inputs = HasInputs();
  if (inputs) {
    DefineFollower(attack, release, hold);
    LfoDefine(PitchModulation, "Pitch modulation", 0.0, 1.0, 0.0, LfoText(kPitchModulation), {.mark = true});
    LfoDefine(TransientModulation, "Transient modulation", 0.0, 1.0, 0.0, LfoText(kTransientModulation),
              {.mark = true});
  }
  DefineEnvelope(inputs, attack, release, hold);
  DefineRandomizer();
  if (inputs) DefinePitch();

  // Cleared last, so that no request raised before or during the definitions is still pending when
  // processing starts.
  FollowerDetectorChanged.store(0, std::memory_order_relaxed);
  EnvelopeDetectorChanged.store(0, std::memory_order_relaxed);
  RestorePending.store(0, std::memory_order_relaxed);
}

void ZLFO::DefineFollower(const ZString& attack, const ZString& release, const ZString& hold) {
  using namespace zlfohelp;
  ZLFOFollower& f = Follower;
  LfoDefine(f.LFOModulation, "LFO modulation", 0.0, 1.0, 0.0, LfoText(kFollowerLFOModulation));
  f.Maximize = 0;
  f.FollowerMode = 2;
  LfoDefine(f.LevelMin, "Level min", -120.0, 0.0, -50.0, LfoText(kFollowerLevelMin));
  // Position 1.0 is the top of the range, 0.0, which is also this parameter's default.
  LfoDefine(f.LevelMax, "Level max", -120.0, 0.0, 0.0, LfoText(kFollowerLevelMax), {.origin = 1.0});
  LfoDefine(f.Attack, "Attack", 0.0, 1.0, 0.01, attack);
  LfoDefine(f.Release, "Release", 0.0, 10.0, 0.1, release);
  f.ReleaseTimeMode = 0;
  LfoDefine(f.Hold, "Hold", 0.0, 10.0, 0.0, hold);
  const ZString rms = ZFrameworkGlobals::Instance().GetNamedText(ZString("D_RMSLength"));
  LfoDefine(f.RMSLength, "RMS length", 0.0, 1.0, 0.01, rms, {.mark = true});
  LfoDefine(f.Delay, "Delay", 0.0, 10.0, 0.0, LfoText(kFollowerDelay), {.mark = true, .stepped = true});
  f.Project = 0;
  LfoDefine(f.PhaseShift, "Phase", 0.0, 1.0, 0.75, LfoText(kPhase), {.origin = -0.0, .mark = true});
  LfoDefine(f.IntervalSize, "Interval size", 0.0, 2.0, 0.5, LfoText(kIntervalSize), {.origin = -0.0, .mark = true});
  // DetectLevel compares this with the sum of the channels' squares, before the division by their
  // count, and only when it is called with maximize set.
  LfoDefine(f.Threshold, "Threshold", 0.0, 1.0, 0.025, LfoText(kFollowerThreshold));
  LfoDefineBandPass(f.BandPassMin, "Bandpass min", 20.0, LfoText(kFollowerBandPassMin),
                    {.mark = true, .shortName = "Min"});
  LfoDefineBandPass(f.BandPassMax, "Bandpass max", 20000.0, LfoText(kFollowerBandPassMax),
                    {.origin = 1.0, .mark = true, .shortName = "Max"});
  // The default is 1 / sqrt(2), the usual Q of a second-order filter without a resonant peak.
  LfoDefine(f.BandPassQ, "Bandpass Q", 0.05, 10.0, 0.7071067811865476, LfoText(kBandPassQ),
            {.mark = true, .shortName = "Q"});
}

// Without audio inputs the detector's thresholds, times and band-pass stay undefined and the
// trigger source stays 0. The generator, the trigger switch and the phase settings are defined
// either way.
void ZLFO::DefineEnvelope(bool inputs, const ZString& attack, const ZString& release, const ZString& hold) {
  using namespace zlfohelp;
  ZLFOEnvelope& e = Envelope;
  LfoDefine(e.LFOModulation, "LFO modulation", 0.0, 1.0, 0.0, LfoText(kEnvelopeLFOModulation), {.mark = true});
  e.TriggerSource = 0;
  e.ActionOn = 0;
  e.ActionOff = 4;
  LfoDefineSwitch(e.Trigger, "Trigger", 0, LfoText(kEnvelopeTrigger));
  ResetGeneratorDefaults();
  if (inputs) {
    // Replaces the 0 set above: a modulator that can hear audio starts from the other source.
    e.TriggerSource = 1;
    // By default the on threshold lies 20 above the off threshold, -40 against -60.
    LfoDefine(e.ThresholdOn, "Threshold on", -80.0, 0.0, -40.0, LfoText(kEnvelopeThresholdOn));
    LfoDefine(e.ThresholdOff, "Threshold off", -80.0, 0.0, -60.0, LfoText(kEnvelopeThresholdOff));
    // The generator has an attack and release of its own, so the full names say that these belong
    // to the detector; the short names drop the word.
    LfoDefine(e.Attack, "Detector Attack", 0.0, 1.0, 0.01, attack, {.shortName = "Attack"});
    LfoDefine(e.Release, "Detector Release", 0.0, 10.0, 0.01, release, {.shortName = "Release"});
    e.ReleaseTimeMode = 0;
    LfoDefine(e.Hold, "Detector Hold", 0.0, 10.0, 0.02, hold);
    LfoDefine(e.RMSLength, "RMS length", 0.0, 1.0, 0.02, LfoText(kEnvelopeRMSLength));
    LfoDefineBandPass(e.BandPassMin, "Bandpass min", 20.0, LfoText(kEnvelopeBandPassMin),
                      {.mark = true, .shortName = "Min"});
    LfoDefineBandPass(e.BandPassMax, "Bandpass max", 20000.0, LfoText(kEnvelopeBandPassMax),
                      {.origin = 1.0, .mark = true, .shortName = "Max"});
    LfoDefine(e.BandPassQ, "Bandpass Q", 0.05, 10.0, 0.7071067811865476, LfoText(kBandPassQ),
              {.mark = true, .shortName = "Q"});
  }
  e.Project = 0;
  LfoDefine(e.PhaseShift, "Phase", 0.0, 1.0, 0.75, LfoText(kPhase), {.origin = -0.0, .mark = true});
  LfoDefine(e.IntervalSize, "Interval size", 0.0, 2.0, 0.5, LfoText(kIntervalSize), {.origin = -0.0, .mark = true});
}

void ZLFO::DefineRandomizer() {
  using namespace zlfohelp;
  ZLFORandomizer& r = Randomizer;
  LfoDefine(r.LFOModulation, "LFO modulation", 0.0, 1.0, 0.0, LfoText(kRandomizerLFOModulation));
  // The range runs both ways from zero, so position 0.5 is speed 0.0, the default.
  LfoDefine(r.Speed, "Speed", -10.0, 10.0, 0.0, LfoText(kRandomizerSpeed), {.origin = 0.5});
  LfoDefine(r.Smoothness, "Smoothness", 0.0, 1.0, 1.0, LfoText(kRandomizerSmoothness));
  r.Mode = 0;
  r.EachTargetDifferent = 0;
  r.SyncToLFO = 0;
  r.Project = 0;
  LfoDefine(r.PhaseShift, "Phase", 0.0, 1.0, 0.75, LfoText(kPhase), {.origin = -0.0, .mark = true});
  LfoDefine(r.IntervalSize, "Interval size", 0.0, 2.0, 0.5, LfoText(kIntervalSize), {.origin = -0.0, .mark = true});
  r.TrueRandom = 0;
  // Running state rather than a setting, reset so that no step from before carries over.
  r.LastStep = 0.0;
}

void ZLFO::DefinePitch() {
  using namespace zlfohelp;
  ZLFOPitch& p = Pitch;
  // The pitch frequencies are held as base-10 logarithms: log10(20) = 1.301 and log10(20000) =
  // 4.301, so the range spans three decades. Any new limit or default must be given the same way.
  const double log20 = 1.3010299956639813;
  const double log20k = 4.301029995663981;
  LfoDefine(p.LFOModulation, "LFO modulation", 0.0, 1.0, 0.0, LfoText(kPitchLFOModulation));
  LfoDefineInteger(p.ShiftOctaves, "Shift octaves", -10, 10, LfoText(kPitchShiftOctaves));
  LfoDefineInteger(p.ShiftSemitones, "Shift semitones", -24, 24, LfoText(kPitchShiftSemitones));
  LfoDefine(p.ShiftCents, "Shift cents", -100.0, 100.0, 0.0, LfoText(kPitchShiftCents));
  p.ShiftCents.Value().SetFormat(ZTinyString("{+0.1}"));
  LfoDefine(p.MinFrequency, "Min frequency", log20, log20k, log20, LfoText(kPitchMinFrequency));
  LfoDefine(p.MaxFrequency, "Max frequency", log20, log20k, log20k, LfoText(kPitchMaxFrequency), {.origin = 1.0});
  // The default is log10(50), and the upper one, 3.0, is log10(1000): pitches from 50 Hz to 1000
  // Hz are recognized until the user changes it.
  LfoDefine(p.MinFrequencyRec, "Min recognized frequency", log20, log20k, 1.6989700043360187,
            LfoText(kPitchMinFrequencyRec), {.mark = true, .shortName = "Min recognized"});
  LfoDefine(p.MaxFrequencyRec, "Max recognized frequency", log20, log20k, 3.0, LfoText(kPitchMaxFrequencyRec),
            {.origin = 1.0, .mark = true, .shortName = "Max recognized"});
  LfoDefine(p.Stabilization, "Stabilization", 0.0, 1.0, 0.01, LfoText(kPitchStabilization), {.mark = true});
  LfoDefine(p.Speed, "Speed", 0.0, 1.0, 0.75, LfoText(kPitchSpeed), {.mark = true});
  LfoDefine(p.Threshold, "Threshold", 0.0, 1.0, 0.1, LfoText(kPitchThreshold), {.mark = true});
  LfoDefine(p.Accuracy, "Detection accuracy", 0.0, 1.0, 0.8, LfoText(kPitchAccuracy), {.mark = true});
  // The value is the exponent of the size, as PitchSettings passes it on: 8 to 14 means 256 to
  // 16384 points, and the default 12 means 4096. It is set up by hand because LfoDefineInteger
  // would give it a default of 0 and the reference position 0.5.
  ZIntegerValue& fft = p.FFTSize.Value();
  fft.SetMin(8);
  fft.SetMax(14);
  p.FFTSize.InitCore(nullptr, ZString("FFT size"), ZString("~"), LfoText(kPitchFFTSize));
  fft.SetDefault(12);
  fft.SetChanged();
  fft.StoreRawValue(12);
  p.FFTSize.SetOptions(static_cast<uint8_t>(p.FFTSize.Options() | ZIntegerParameter::kMenu));
  p.FFTSize.ChangeHostFlag(ZParameterBase::kHostStepped, true);
  p.AutoTuneEnable = 0;
  LfoDefine(p.AutoTuneSpeed, "Auto-tune speed", 0.0, 1.0, 0.5, LfoText(kPitchAutoTuneSpeed));
  LfoDefine(p.AutoTuneDepth, "Auto-tune depth", 0.0, 1.0, 0.5, LfoText(kPitchAutoTuneDepth));
}

// Only the stored settings: the effective ones follow at the generator's
// next rebuild.
void ZLFO::ResetGeneratorDefaults() {
  // Sustain 1.0 is the full level, so the curve has no drop to make after the attack's peak.
  ZADSR& adsr = Envelope.ADSR;
  adsr.ImmediateRelease = false;
  adsr.StoredSettings.Attack = 0.02;
  adsr.StoredSettings.Release = 0.2;
  adsr.StoredSettings.Sustain = 1.0;
}
