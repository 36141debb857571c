/*
 * Saves the envelope generator to a settings node and loads it back, with one routine,
 * StoreSettings, walking the keys for both directions. Store wraps it: it takes the lock and, on a
 * load, keeps a backup, puts that back if an exception is raised, and otherwise rebuilds the
 * envelope and posts change events. The preset functions at the end all go through Store, so they
 * get the same locking and recovery.
 */
#include "modulation/ZADSR.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/ZKeywordTable.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "modulation/ZADSRStageQuantiser.h"
#include "modulation/ZADSRTremoloRate.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "presets/ZPresetManagerInterface.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"

// Keys and storage defaults are those of the stored form: a document holds
// only what differs from a new generator.

namespace {

// The quoted texts are the stored form, and a value saved under one is no longer found once its
// text changes. The constants themselves can be renamed freely.
const ZHashedName kAdsrAttack("Attack");
const ZHashedName kAdsrRelease("Release");
const ZHashedName kAdsrCustomShape("CustomShape");
const ZHashedName kAdsrImmediateRelease("ImmediateRelease");
const ZHashedName kAdsrDelay("Delay");
const ZHashedName kAdsrHold("Hold");
const ZHashedName kAdsrHoldLevel("HoldLevel");
const ZHashedName kAdsrDecay("Decay");
const ZHashedName kAdsrAttackShape("AttackShape");
const ZHashedName kAdsrDecayShape("DecayShape");
const ZHashedName kAdsrReleaseShape("ReleaseShape");
const ZHashedName kAdsrSustain("Sustain");
const ZHashedName kAdsrSmoothing("Smoothing");
const ZHashedName kAdsrTremolo("Tremolo");
const ZHashedName kAdsrTremoloRate("TremoloRate");
const ZHashedName kAdsrTremoloFadeIn("TremoloFadeIn");
const ZHashedName kAdsrTremoloInDecayStage("TremoloInDecayStage");
const ZHashedName kAdsrTremoloInReleaseStage("TremoloInReleaseStage");
const ZHashedName kAdsrTremoloRandomPhase("TremoloRandomPhase");
const ZHashedName kAdsrTremoloBySustain("TremoloBySustain");
const ZHashedName kAdsrTempoSync("TempoSync");
// The stored key differs from the constant's name; it holds the stage quantiser's mode, while
// TempoSync above belongs to the tremolo rate.
const ZHashedName kAdsrStageSync("ADSRTempoSync");

// The ranges a loaded number is held in (its parameter's); a number that
// is not finite loads its default.
constexpr double kAdsrMaxSeconds = 10.0;
constexpr double kAdsrMaxLogRate = 2.0;  // log10 of 100 Hz

// These name sub-items of the node rather than attributes, since each holds a whole shape.
const ZString kAdsrEnvelopeAttack("EnvelopeAttack");
const ZString kAdsrEnvelopeRelease("EnvelopeRelease");
const ZString kAdsrTremoloShape("TremoloShape");

// The finite test has to come first, because std::clamp would pass a NaN through. A loaded time of
// 12 s becomes 10, a NaN becomes the fallback.
double HeldIn(double value, double lo, double hi, double fallback) {
  return std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
}

// A name of the list under the key: written when the index is not 0; a
// missing key, an empty text or a name outside the list loads 0.
void StoreListName(const ZStoreContext& context, const ZHashedName& key, int32_t& index, const ZKeywordTable& names) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    // Index 0 needs no entry, because a missing key loads as 0. A stage sync of 7 is written as
    // "1/4" and found again as 7; an index past the list is not written.
    if (index > 0 && index < names.Count()) node.SetAttribute(key, ZVariant(ZString(names.Word(index))));
    return;
  }
  const ZString text = node.GetAttributeText(key, ZString());
  index = text.IsEmpty() ? 0 : std::max(names.Find(text), 0);
}

// What a load may change, kept to be put back when it raises.
struct ZADSRLoadBackup {
  // A setting added to StoreSettings needs a copy here and a line in Restore, or a failed load
  // leaves it half changed. The plain members have no initial values of their own, so this list
  // must set each of them.
  explicit ZADSRLoadBackup(const ZADSR& a)
      : stored(a.StoredSettings),
        effective(a.EffectiveSettings),
        customShape(a.CustomShape),
        immediateRelease(a.ImmediateRelease),
        inDecay(a.TremoloInDecayStage),
        inRelease(a.TremoloInReleaseStage),
        randomPhase(a.TremoloRandomPhase),
        bySustain(a.TremoloBySustain),
        tempoSync(a.TempoSync),
        stageSync(a.ADSRTempoSync) {
    attack.Assign(a.EnvelopeAttack);
    release.Assign(a.EnvelopeRelease);
  }
  void Restore(ZADSR& a) const {
    a.StoredSettings = stored;
    a.EffectiveSettings = effective;
    a.CustomShape = customShape;
    a.ImmediateRelease = immediateRelease;
    a.TremoloInDecayStage = inDecay;
    a.TremoloInReleaseStage = inRelease;
    a.TremoloRandomPhase = randomPhase;
    a.TremoloBySustain = bySustain;
    a.TempoSync = tempoSync;
    a.ADSRTempoSync = stageSync;
    a.EnvelopeAttack.Assign(attack);
    a.EnvelopeRelease.Assign(release);
  }
  ZADSREnvelopeSettings stored, effective;
  bool customShape, immediateRelease, inDecay, inRelease, randomPhase, bySustain;
  int32_t tempoSync, stageSync;
  ZEnvelope attack, release;
};

}  // namespace

void ZADSR::Store(const ZStoreContext& context) {
  // Held across the whole store: an audio-thread rebuild meanwhile finds
  // it taken and keeps its request, so it never builds from a half-loaded
  // state.
  const ZLockGuard guard(Lock, true, 1);
  if (context.IsSaving()) {
    StoreSettings(context);
    return;
  }
  // Made before the try block: if copying the shapes runs out of memory, nothing has been changed
  // yet.
  const auto backup = std::make_unique<ZADSRLoadBackup>(*this);
  try {
    StoreSettings(context);
  } catch (...) {
    // The exception goes on to the caller after this, so no rebuild is requested and no event is
    // posted for a load that failed.
    backup->Restore(*this);
    throw;
  }
  // Comes before the rebuild, since loaded drawn shapes can bring more points than before and
  // ZADSRStageEnvelope::TryBuildDrawn refuses to build without room for them.
  GrowEnvelopeRoom();
  // The release order makes the loaded settings visible to a thread that reads the flag with
  // acquire order and finds it set.
  RebuildPending.store(true, std::memory_order_release);
  Rebuild();
  // Event k makes parameter row k publish the value just loaded. The last two events are left out
  // of this loop.
  for (int32_t i = 0; i < kChangeEventCount - 2; ++i) PostChangeEvent(i);
}

void ZADSR::StoreSettings(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  const ZADSREnvelopeSettings defaults;
  ZADSREnvelopeSettings& s = StoredSettings;
  // Attack and Release stand outside the branch below because drawn shapes are stretched over
  // these two times as well.
  StoreDouble(context, kAdsrAttack, s.Attack, defaults.Attack);
  StoreDouble(context, kAdsrRelease, s.Release, defaults.Release);
  // Must be loaded before the branch, which picks the keys to read by the value that has just come
  // in.
  StoreBool(context, kAdsrCustomShape, CustomShape, false);
  StoreBool(context, kAdsrImmediateRelease, ImmediateRelease, true);
  if (CustomShape) {
    // The stage keys are neither written nor read: a load keeps them.
    EnvelopeAttack.Store(context.Nested(node.ProvideSubItem(kAdsrEnvelopeAttack)), true);
    EnvelopeRelease.Store(context.Nested(node.ProvideSubItem(kAdsrEnvelopeRelease)), true);
  } else {
    StoreDouble(context, kAdsrDelay, s.Delay, defaults.Delay);
    StoreDouble(context, kAdsrHold, s.Hold, defaults.Hold);
    StoreDouble(context, kAdsrHoldLevel, s.HoldLevel, defaults.HoldLevel);
    StoreDouble(context, kAdsrDecay, s.Decay, defaults.Decay);
    StoreDouble(context, kAdsrAttackShape, s.AttackShape, defaults.AttackShape);
    StoreDouble(context, kAdsrDecayShape, s.DecayShape, defaults.DecayShape);
    StoreDouble(context, kAdsrReleaseShape, s.ReleaseShape, defaults.ReleaseShape);
    StoreDouble(context, kAdsrSustain, s.Sustain, defaults.Sustain);
    StoreDouble(context, kAdsrSmoothing, s.Smoothing, defaults.Smoothing);
    // A document in the stage form carries no drawn shapes, so those from before the load are
    // reset instead of staying behind.
    if (!context.IsSaving()) ResetDrawnShapes();
  }
  StoreDouble(context, kAdsrTremolo, s.Tremolo, defaults.Tremolo);
  StoreDouble(context, kAdsrTremoloRate, s.TremoloRate, defaults.TremoloRate);
  StoreDouble(context, kAdsrTremoloFadeIn, s.TremoloFadeIn, defaults.TremoloFadeIn);
  StoreBool(context, kAdsrTremoloInDecayStage, TremoloInDecayStage, false);
  StoreBool(context, kAdsrTremoloInReleaseStage, TremoloInReleaseStage, false);
  StoreBool(context, kAdsrTremoloRandomPhase, TremoloRandomPhase, false);
  StoreBool(context, kAdsrTremoloBySustain, TremoloBySustain, false);
  StoreListName(context, kAdsrTempoSync, TempoSync, ZADSRTremoloRate::SyncNames());
  StoreListName(context, kAdsrStageSync, ADSRTempoSync, ZADSRStageQuantiser::Names());
  // Has to run before the copy into EffectiveSettings, so that both sets get the held values: a
  // stored Attack of 12 ends as 10 in each.
  if (!context.IsSaving()) HoldLoadedInRange();
  StoreTremoloShape(context);
  // Runs on a save too, so a store in either direction leaves the effective settings equal to the
  // stored ones.
  EffectiveSettings = StoredSettings;
  // The current preset goes into the same node as the settings, not into a nested one, so its keys
  // share the names' space with those above.
  if (presets_) presets_->CurrentPreset().Store(context);
}

// Works through pointers to members, one list for each range. A new setting must be added to the
// list that fits it, or it is loaded without limits.
void ZADSR::HoldLoadedInRange() {
  const ZADSREnvelopeSettings d;
  ZADSREnvelopeSettings& s = StoredSettings;
  for (double ZADSREnvelopeSettings::*time :
       {&ZADSREnvelopeSettings::Delay, &ZADSREnvelopeSettings::Attack, &ZADSREnvelopeSettings::Hold,
        &ZADSREnvelopeSettings::Decay, &ZADSREnvelopeSettings::Release, &ZADSREnvelopeSettings::TremoloFadeIn})
    s.*time = HeldIn(s.*time, 0.0, kAdsrMaxSeconds, d.*time);
  for (double ZADSREnvelopeSettings::*unit : {&ZADSREnvelopeSettings::Sustain, &ZADSREnvelopeSettings::Smoothing,
                                              &ZADSREnvelopeSettings::HoldLevel, &ZADSREnvelopeSettings::Tremolo})
    s.*unit = HeldIn(s.*unit, 0.0, 1.0, d.*unit);
  for (double ZADSREnvelopeSettings::*shape : {&ZADSREnvelopeSettings::AttackShape, &ZADSREnvelopeSettings::DecayShape,
                                               &ZADSREnvelopeSettings::ReleaseShape})
    s.*shape = HeldIn(s.*shape, -1.0, 1.0, d.*shape);
  // The rate is a base-10 logarithm, so -2..2 stands for 0.01 to 100 Hz.
  s.TremoloRate = HeldIn(s.TremoloRate, -kAdsrMaxLogRate, kAdsrMaxLogRate, d.TremoloRate);
}

void ZADSR::StoreTremoloShape(const ZStoreContext& context) {
  ZDataNode* shape = context.node->ProvideSubItem(kAdsrTremoloShape);
  TremoloGenerator->Store(context.Nested(shape));
  // An item left without attributes and sub-items is taken out again, on a load as well, so an
  // empty shape leaves no trace in the document. The pointer must not be used after this.
  if (shape->Attributes().Count() == 0 && shape->SubItems().Count() == 0) shape->RemoveAndDelete();
}

bool ZADSR::SaveToPreset(ZDataNode& preset, bool quiet) {
  return SavePreset(preset, 0, nullptr, quiet, ZString());
}

void ZADSR::LoadFromPreset(ZDataNode& preset) { LoadPreset(preset, nullptr); }

bool ZADSR::SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                       const ZString& name) {
  // A false result ends the save before Store runs, so no settings are written into the node.
  if (!EditPresetInfo(node, presetCount, parent, silent, name)) return false;
  Store({ZStoreContext::kSaving, &node});
  return true;
}

// The result is always true; a load that fails shows as an exception from Store, which has by then
// put the backup back. The window is not used.
bool ZADSR::LoadPreset(ZDataNode& node, ZPluginEditorWindow*) {
  Store({0, &node});
  return true;
}
