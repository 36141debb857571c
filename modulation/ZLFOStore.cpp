// A modulator's settings on its node, in either direction: the rate and
// mode first, then every page by the mode now in force (a page of another
// mode is reset on reading, never read), the MIDI reset trigger, the level
// detector's advanced settings, the signal shape and the tempo sync. The
// link list on the same node is the link store's.
//
// Storage defaults are constants of the stored form, not the parameters'
// initial values: a document holds what differs from them, and a key it
// leaves out loads them. Text keys are always written; on reading an empty
// text or one outside its list gives index 0, a missing key the default.
// Numbers from a damaged document are held in their parameter's range (a
// number that is not finite loads the storage default); integers that
// index something load their default when outside what they index.
//
// User-interface thread, inside the plug-in's store and under its locks;
// takes no lock of its own. Allocates (nodes, texts, the detector object a
// load needs).
#include <cmath>
#include <initializer_list>

#include "analysis/ZEqualizer.h"
#include "core/ZKeywordTable.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "dsp/ZDynamicsSettings.h"
#include "modulation/ZLFO.h"
#include "params/ZStoreParameter.h"
#include "params/multi/ZLinkListStore.h"
#include "plugin/ZAudioPlugin.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"

namespace {

constexpr double kLfoStoredFrequency = 0.1;  // Hz
constexpr double kLfoStoredQ = 0.7071067811865476;
constexpr double kLfoStoredPhase = 0.75;
constexpr double kLfoStoredInterval = 0.5;
constexpr double kLfoLog20 = 1.3010299956639813;
constexpr double kLfoLog50 = 1.6989700043360187;
constexpr double kLfoLog20k = 4.301029995663981;
constexpr int32_t kLfoPhaseGroups = 4;
constexpr int32_t kLfoActionStopSingle = 4;
constexpr int32_t kLfoTriggerAudio = 1;
// Custom attack and release curves start here in the detector's list.
constexpr int32_t kLfoFirstCustomCurve = ZDynamicsSettings::kCustom;

const ZKeywordTable& LfoModeNames() {
  static const char* const words[] = {"Normal", "Envelope", "MIDI Envelope", "Random", "Pitch"};
  static const ZKeywordTable table(words);
  return table;
}

const ZKeywordTable& LfoFollowerModeNames() {
  static const char* const words[] = {"Linear", "Squared", "Logarithmic", "Direct"};
  static const ZKeywordTable table(words);
  return table;
}

const ZKeywordTable& LfoTransientModeNames() {
  static const char* const words[] = {"Enhanced", "Basic", "Enhanced (attack only)", "Basic (attack only)"};
  static const ZKeywordTable table(words);
  return table;
}

const ZKeywordTable& LfoActionNames() {
  static const char* const words[] = {"Start single", "Start", "Start forced", "Start legato",
                                      "Stop single",  "Stop",  "Ignore"};
  static const ZKeywordTable table(words);
  return table;
}

const ZKeywordTable& LfoTriggerSourceNames() {
  static const char* const words[] = {"MIDI", "Audio"};
  static const ZKeywordTable table(words);
  return table;
}

const ZKeywordTable& LfoRandomizerModeNames() {
  static const char* const words[] = {"Smooth", "Steps", "Change on MIDI note"};
  static const ZKeywordTable table(words);
  return table;
}

// A text key: always written (an index outside the list as its first
// word); read as described above.
void LfoStoreText(const ZStoreContext& context, const char* key, int32_t& index, const ZKeywordTable& names,
                  int32_t storageDefault) {
  ZDataNode& node = *context.node;
  const ZHashedName name(key);
  if (context.IsSaving()) {
    const int32_t i = index >= 0 && index < names.Count() ? index : 0;
    node.SetAttribute(name, ZVariant(ZString(names.Word(i))));
    return;
  }
  if (!node.HasAttribute(name)) {
    index = storageDefault;
    return;
  }
  const ZString text = node.GetAttributeText(name, ZString());
  index = text.IsEmpty() ? 0 : names.FindOr(text, 0);
}

// A number parameter with a fixed storage default (LfoStoreOwn: the
// parameter's own default).
void LfoStoreNumber(const ZStoreContext& context, const char* key, ZPercentParameter& p, double storageDefault) {
  StoreParameter(context, ZHashedName(key), p, storageDefault);
}

void LfoStoreOwn(const ZStoreContext& context, const char* key, ZPercentParameter& p) {
  StoreParameterOwnDefault(context, ZHashedName(key), p);
}

// The parameter at its own default, clamped, processing value included: a
// read of a key that an empty node does not hold.
void LfoReset(ZPercentParameter& p) {
  ZDataNode empty;
  StoreParameterOwnDefault(ZStoreContext{0, &empty}, ZHashedName("Reset"), p);
}

void LfoResetAll(std::initializer_list<ZPercentParameter*> parameters) {
  for (ZPercentParameter* p : parameters) LfoReset(*p);
}

void LfoResetSwitch(ZSwitchParameter& p) { p.ValueByte() = p.Default(); }

int32_t LfoWithin(int32_t value, int32_t lo, int32_t hi, int32_t fallback) {
  return value >= lo && value <= hi ? value : fallback;
}

// An integer parameter's raw value; a read outside its range loads the
// storage default (held in the range).
void LfoStoreInteger(const ZStoreContext& context, const char* key, ZIntegerParameter& p, int32_t storageDefault) {
  ZIntegerValue& v = p.Value();
  int32_t value = p.Get();
  StoreInt(context, ZHashedName(key), value, storageDefault);
  if (context.IsSaving()) return;
  const int32_t lo = static_cast<int32_t>(v.Min());
  const int32_t hi = static_cast<int32_t>(v.Max());
  value = LfoWithin(value, lo, hi, LfoWithin(storageDefault, lo, hi, lo));
  v.SetChanged();
  v.StoreRawValue(value);
}

void LfoResetInteger(ZIntegerParameter& p) {
  ZIntegerValue& v = p.Value();
  const int32_t lo = static_cast<int32_t>(v.Min());
  const int32_t hi = static_cast<int32_t>(v.Max());
  const int32_t def = static_cast<int32_t>(v.Default());
  v.SetChanged();
  v.StoreRawValue(def < lo ? lo : (def > hi ? hi : def));
}

void LfoRemoveWhenEmpty(ZDataNode* node) {
  if (node->Attributes().First() == nullptr && node->SubItems().First() == nullptr) node->RemoveAndDelete();
}

ZEqualizer& LfoProvideDetector(ZLFO& lfo) {
  if (!lfo.Equalizer) {
    // Made for the layout in force, without a lock: the modulator's
    // set-up adapts it to the plug-in's lock and layout (ZEqualizer::Setup).
    ZAudioPlugin& plugin = lfo.Plugin();
    ZEqualizerOwner owner;
    owner.plugin = &plugin;
    owner.channels = plugin.ProcessingChannels();
    owner.sampleRate = plugin.ProcessingRate();
    lfo.Equalizer = std::make_unique<ZEqualizer>(owner);
  }
  return *lfo.Equalizer;
}

void LfoDetectorDefaults(ZEqualizer& detector) {
  {
    ZLockRefGuard guard(detector.detectorLock);
    detector.detectorSettings.SetDefaults();
    detector.engine.ResetCustomShapes();
  }
  detector.SetDefaults();
}

void LfoStoreFollowerPage(const ZStoreContext& context, ZLFOFollower& f) {
  LfoStoreNumber(context, "LFOModulation", f.LFOModulation, 0.0);
  LfoStoreNumber(context, "Attack", f.Attack, 0.01);
  LfoStoreNumber(context, "Release", f.Release, 0.1);
  LfoStoreText(context, "ReleaseTimeMode", f.ReleaseTimeMode, ZDynamicsSettings::ReleaseTimeModeNames(), 0);
  LfoStoreNumber(context, "Hold", f.Hold, 0.0);
  LfoStoreNumber(context, "RMSLength", f.RMSLength, 0.01);
  LfoStoreNumber(context, "Delay", f.Delay, 0.0);
  StoreBool(context, ZHashedName("Project"), f.Project, true);
  LfoStoreNumber(context, "PhaseShift", f.PhaseShift, kLfoStoredPhase);
  LfoStoreNumber(context, "IntervalSize", f.IntervalSize, kLfoStoredInterval);
  StoreBool(context, ZHashedName("Maximize"), f.Maximize, false);
  LfoStoreText(context, "FollowerMode", f.FollowerMode, LfoFollowerModeNames(), 0);
  LfoStoreNumber(context, "LevelMin", f.LevelMin, -50.0);
  LfoStoreNumber(context, "LevelMax", f.LevelMax, 0.0);
  LfoStoreNumber(context, "Threshold", f.Threshold, 0.025);
  LfoStoreOwn(context, "BandPassMin", f.BandPassMin);
  LfoStoreOwn(context, "BandPassMax", f.BandPassMax);
  LfoStoreNumber(context, "BandPassQ", f.BandPassQ, kLfoStoredQ);
}

// The time graph keeps its settings.
void LfoResetFollowerPage(ZLFOFollower& f) {
  LfoResetAll({&f.LFOModulation, &f.Attack, &f.Release, &f.Hold, &f.RMSLength, &f.Delay, &f.PhaseShift,
               &f.IntervalSize, &f.LevelMin, &f.LevelMax, &f.Threshold, &f.BandPassMin, &f.BandPassMax,
               &f.BandPassQ});
  f.ReleaseTimeMode = ZDynamicsSettings::kManual;
  f.Project = 1;
  f.Maximize = 0;
  f.FollowerMode = 0;
}

// The detector's advanced settings under "Advanced" of the follower node;
// reading a node without it puts every one back at its default.
void LfoStoreAdvanced(const ZStoreContext& context, ZDataNode& envelope, ZEqualizer& detector) {
  static const ZString advancedName("Advanced");
  if (!context.IsSaving() && !envelope.HasSubItem(advancedName)) {
    LfoDetectorDefaults(detector);
    return;
  }
  ZDataNode* advanced = envelope.ProvideSubItem(advancedName);
  const ZStoreContext a = context.Nested(advanced);
  {
    // The block step configures the detector from these settings (it only
    // tries this lock, and comes back next block); nothing here takes
    // another lock, so every holder's order stays as it was.
    ZLockRefGuard guard(detector.detectorLock);
    detector.detectorSettings.Store(a);
    if (detector.detectorSettings.AttackMode >= kLfoFirstCustomCurve)
      detector.engine.attackShape.Store(a.Nested(advanced->ProvideSubItem(ZString("CustomAttackShape"))), true);
    if (detector.detectorSettings.ReleaseMode >= kLfoFirstCustomCurve)
      detector.engine.releaseShape.Store(a.Nested(advanced->ProvideSubItem(ZString("CustomReleaseShape"))), true);
  }
  detector.Store(a, true);
}

void LfoStoreEnvelopeKeys(const ZStoreContext& context, ZLFOEnvelope& e) {
  e.ADSR.Store(context);
  LfoStoreText(context, "ActionOn", e.ActionOn, LfoActionNames(), 0);
  LfoStoreText(context, "ActionOff", e.ActionOff, LfoActionNames(), kLfoActionStopSingle);
  StoreInt(context, ZHashedName("MIDIChannel"), e.MIDIChannel, 0);
  StoreInt(context, ZHashedName("MIDINoteMin"), e.MIDINoteMin, 0);
  StoreInt(context, ZHashedName("MIDINoteMax"), e.MIDINoteMax, 127);
  if (context.IsSaving()) return;
  e.MIDIChannel = LfoWithin(e.MIDIChannel, 0, 16, 0);
  e.MIDINoteMin = LfoWithin(e.MIDINoteMin, 0, 127, 0);
  e.MIDINoteMax = LfoWithin(e.MIDINoteMax, 0, 127, 127);
}

void LfoStoreAudioEnvelopeKeys(const ZStoreContext& context, ZLFOEnvelope& e, bool inputs) {
  LfoStoreNumber(context, "LFOModulation", e.LFOModulation, 0.0);
  StoreBool(context, ZHashedName("Trigger"), e.Trigger.ValueByte(), false);
  if (inputs) {
    LfoStoreText(context, "Threshold", e.TriggerSource, LfoTriggerSourceNames(), kLfoTriggerAudio);
    LfoStoreOwn(context, "ThresholdOn", e.ThresholdOn);
    LfoStoreOwn(context, "ThresholdOff", e.ThresholdOff);
    LfoStoreOwn(context, "Attack", e.Attack);
    LfoStoreOwn(context, "Release", e.Release);
    LfoStoreText(context, "ReleaseTimeMode", e.ReleaseTimeMode, ZDynamicsSettings::ReleaseTimeModeNames(), 0);
    LfoStoreOwn(context, "Hold", e.Hold);
    LfoStoreOwn(context, "RMSLength", e.RMSLength);
    LfoStoreOwn(context, "BandPassMin", e.BandPassMin);
    LfoStoreOwn(context, "BandPassMax", e.BandPassMax);
    LfoStoreNumber(context, "BandPassQ", e.BandPassQ, kLfoStoredQ);
  }
  StoreBool(context, ZHashedName("Project"), e.Project, true);
  LfoStoreNumber(context, "PhaseShift", e.PhaseShift, kLfoStoredPhase);
  LfoStoreNumber(context, "IntervalSize", e.IntervalSize, kLfoStoredInterval);
  StoreMetersLink(context, e.Meters);
}

// The MIDI channel, the note range and the envelope generator keep theirs.
void LfoResetEnvelopePage(ZLFOEnvelope& e, bool inputs) {
  e.ActionOn = 0;
  e.ActionOff = kLfoActionStopSingle;
  LfoReset(e.LFOModulation);
  LfoResetSwitch(e.Trigger);
  if (inputs) {
    e.TriggerSource = kLfoTriggerAudio;
    LfoResetAll({&e.ThresholdOn, &e.ThresholdOff, &e.Attack, &e.Release, &e.Hold, &e.RMSLength, &e.BandPassMin,
                 &e.BandPassMax, &e.BandPassQ});
    e.ReleaseTimeMode = ZDynamicsSettings::kManual;
  }
  e.Project = 1;
  LfoReset(e.PhaseShift);
  LfoReset(e.IntervalSize);
}

void LfoStoreRandomizerPage(const ZStoreContext& context, ZLFORandomizer& r) {
  LfoStoreNumber(context, "LFOModulation", r.LFOModulation, 0.0);
  LfoStoreNumber(context, "Speed", r.Speed, 0.0);
  LfoStoreNumber(context, "Smoothness", r.Smoothness, 1.0);
  LfoStoreText(context, "Mode", r.Mode, LfoRandomizerModeNames(), 0);
  StoreBool(context, ZHashedName("SyncToLFO"), r.SyncToLFO, false);
  StoreBool(context, ZHashedName("EachTargetDifferent"), r.EachTargetDifferent, false);
  StoreBool(context, ZHashedName("Project"), r.Project, true);
  LfoStoreNumber(context, "PhaseShift", r.PhaseShift, kLfoStoredPhase);
  LfoStoreNumber(context, "IntervalSize", r.IntervalSize, kLfoStoredInterval);
  StoreBool(context, ZHashedName("TrueRandom"), r.TrueRandom, false);
}

void LfoResetRandomizerPage(ZLFORandomizer& r) {
  LfoResetAll({&r.LFOModulation, &r.Speed, &r.Smoothness, &r.PhaseShift, &r.IntervalSize});
  r.Mode = 0;
  r.SyncToLFO = 0;
  r.EachTargetDifferent = 0;
  r.TrueRandom = 0;
  r.Project = 1;
}

void LfoStorePitchPage(const ZStoreContext& context, ZLFOPitch& p) {
  LfoStoreNumber(context, "LFOModulation", p.LFOModulation, 0.0);
  LfoStoreInteger(context, "ShiftOctaves", p.ShiftOctaves, 0);
  LfoStoreInteger(context, "ShiftSemitones", p.ShiftSemitones, 0);
  LfoStoreNumber(context, "ShiftCents", p.ShiftCents, 0.0);
  LfoStoreNumber(context, "MinFrequency", p.MinFrequency, kLfoLog20);
  LfoStoreNumber(context, "MaxFrequency", p.MaxFrequency, kLfoLog20k);
  LfoStoreNumber(context, "MinFrequencyRec", p.MinFrequencyRec, kLfoLog50);
  LfoStoreNumber(context, "MaxFrequencyRec", p.MaxFrequencyRec, kLfoLog20k);
  LfoStoreNumber(context, "Stabilization", p.Stabilization, 0.0);
  LfoStoreNumber(context, "Speed", p.Speed, 1.0);
  LfoStoreNumber(context, "Threshold", p.Threshold, 0.0);
  LfoStoreNumber(context, "Accuracy", p.Accuracy, 0.8);
  LfoStoreInteger(context, "FFTSize", p.FFTSize, 12);
  StoreBool(context, ZHashedName("AutoTuneEnable"), p.AutoTuneEnable, false);
  LfoStoreNumber(context, "AutoTuneSpeed", p.AutoTuneSpeed, 0.5);
  LfoStoreNumber(context, "AutoTuneDepth", p.AutoTuneDepth, 0.5);
}

// Every parameter but the FFT size.
void LfoResetPitchPage(ZLFOPitch& p) {
  LfoResetAll({&p.LFOModulation, &p.ShiftCents, &p.MinFrequency, &p.MaxFrequency, &p.MinFrequencyRec,
               &p.MaxFrequencyRec, &p.Stabilization, &p.Speed, &p.Threshold, &p.Accuracy, &p.AutoTuneSpeed,
               &p.AutoTuneDepth});
  LfoResetInteger(p.ShiftOctaves);
  LfoResetInteger(p.ShiftSemitones);
  p.AutoTuneEnable = 0;
}

// The follower node: its page, the detector and "FeedbackChannel". The
// older form of the mode, "Enabled" on this node, wins over "Mode".
void LfoStoreDetectorPages(const ZStoreContext& context, ZLFO& lfo) {
  const bool reading = !context.IsSaving();
  ZDataNode* envelope = context.node->ProvideSubItem(ZString("Envelope"));
  const ZStoreContext e = context.Nested(envelope);
  bool follower = lfo.Mode == kLFOFollower;
  const ZHashedName enabledKey("Enabled");
  if (reading && envelope->HasAttribute(enabledKey)) {
    follower = envelope->GetAttribute().GetBool();
    lfo.Mode = follower ? kLFOFollower : kLFOShape;
  }
  if (follower) {
    LfoStoreFollowerPage(e, lfo.Follower);
    StoreMetersLink(e, lfo.Follower.Meters);
  } else if (reading)
    LfoResetFollowerPage(lfo.Follower);

  if (lfo.Mode == kLFOFollower || lfo.Mode == kLFOEnvelope) {
    ZEqualizer& detector = LfoProvideDetector(lfo);
    LfoStoreNumber(context, "PitchModulation", lfo.PitchModulation, 0.0);
    LfoStoreNumber(context, "TransientModulation", lfo.TransientModulation, 0.0);
    LfoStoreText(context, "TransientMode", lfo.TransientMode, LfoTransientModeNames(), 0);
    LfoStoreAdvanced(context, *envelope, detector);
    if (reading) detector.Update();
  } else if (reading) {
    LfoReset(lfo.PitchModulation);
    LfoReset(lfo.TransientModulation);
    lfo.TransientMode = 0;
    if (lfo.Mode == kLFOPitch) lfo.FeedbackChannel = 0;
    if (lfo.Equalizer) LfoDetectorDefaults(*lfo.Equalizer);
  }

  if (lfo.Plugin().OffersFeedbackChannels) {
    StoreInt(e, ZHashedName("FeedbackChannel"), lfo.FeedbackChannel, 0);
    if (reading && lfo.FeedbackChannel < 0) lfo.FeedbackChannel = 0;
  }
}

}  // namespace

void ZLFO::Store(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  const bool reading = !context.IsSaving();
  ZAudioPlugin& plugin = Plugin();
  const int32_t buses = plugin.InputBuses();
  const bool inputs = buses > 0;

  LfoStoreNumber(context, "Frequency", Frequency, kLfoStoredFrequency);
  Frequency.CommitValue();
  StoreBool(context, ZHashedName("RestoreWhenDisabled"), RestoreWhenDisabled, false);
  StoreInt(context, ZHashedName("PhaseSyncGroup"), PhaseSyncGroup, 0);
  if (reading) PhaseSyncGroup = LfoWithin(PhaseSyncGroup, 0, kLfoPhaseGroups, 0);
  LfoStoreText(context, "Mode", Mode, LfoModeNames(), kLFOShape);
  if (buses == 2) {
    // Automation writes the switch on the audio thread: a save reads it once.
    uint8_t sideChain = SideChain.IsOn() ? 1 : 0;
    StoreBool(context, ZHashedName("SideChain"), sideChain, false);
    if (reading) SideChain.ValueByte() = sideChain;
  }

  ZDataNode* reset = node.ProvideSubItem(ZString("MIDIReset"));
  const ZStoreContext r = context.Nested(reset);
  ZMIDITrigger::Store(r);
  if (plugin.HasArpeggiator) StoreBool(r, ZHashedName("ArpReset"), ArpReset, false);
  LfoRemoveWhenEmpty(reset);

  if (inputs) LfoStoreDetectorPages(context, *this);

  if (Mode == kLFOEnvelope) {
    LfoStoreEnvelopeKeys(context.Nested(node.ProvideSubItem(ZString("MIDIEnvelope"))), Envelope);
    LfoStoreAudioEnvelopeKeys(context.Nested(node.ProvideSubItem(ZString("AudioEnvelope"))), Envelope, inputs);
  } else if (reading) {
    LfoResetEnvelopePage(Envelope, inputs);
  }

  if (Mode == kLFORandomizer)
    LfoStoreRandomizerPage(context.Nested(node.ProvideSubItem(ZString("Random"))), Randomizer);
  else if (reading)
    LfoResetRandomizerPage(Randomizer);

  if (inputs) {
    if (Mode == kLFOPitch)
      LfoStorePitchPage(context.Nested(node.ProvideSubItem(ZString("Pitch"))), Pitch);
    else if (reading)
      LfoResetPitchPage(Pitch);
  }

  Signal.Store(context.Nested(node.ProvideSubItem(ZString("Signal"))));
  Sync.Store(context.Nested(node.ProvideSubItem(ZString("Sync"))));
  // The loaded values apply at once in the next block instead of ramping.
  if (reading) plugin.RequestRampReset();

  StoreBool(context, ZHashedName("ParameterRangesEnabled"), ParameterRangesEnabled, true);
  if (reading && ParameterRangesEnabled && !node.HasSubItem(ZString("Parameter"))) ParameterRangesEnabled = false;
}

void ZLFO::StoreParameters(const ZStoreContext& context) { StoreModulatorEnabledAndLinks(context, *this, Enabled); }

bool ZLFO::CreateOptionalParameters() {
  const bool ranges = ZParameterGroup::CreateOptionalParameters();
  const bool shape = Shape.UpdateShapeParameters();
  return ranges || shape;
}

bool ZLFO::CheckOptionalParametersInUse() {
  ZParameterGroup::CheckOptionalParametersInUse();
  return Shape.IsAnyParameterUsed(*Plugin().RootPlugin());
}
