/*
 * Fills the detector settings with defaults and moves them between the record and the attributes
 * of a settings node. The constructor runs SetDefaults, and Store passes each stored field along
 * with its key and the default that a missing key stands for. Modes travel as words: an enum value
 * is the index of its word in one of two keyword tables.
 */
#include "dsp/ZDynamicsSettings.h"

#include "core/ZKeywordTable.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"
#include "system/ZVariant.h"

namespace {

const ZHashedName kAttack("Attack");
const ZHashedName kRelease("Release");
const ZHashedName kReleaseMin("ReleaseMin");
const ZHashedName kAutoReleaseSpeed("AutoReleaseSpeed");
const ZHashedName kThreshold("Threshold");
const ZHashedName kRMSLength("RMSLength");
const ZHashedName kPeakHold("PeakHold");
const ZHashedName kTrueRMS("TrueRMS");
const ZHashedName kTrueHold("TrueHold");
const ZHashedName kLimitLevel("LimitLevel");
const ZHashedName kReleaseTimeMode("ReleaseTimeMode");
const ZHashedName kAttackMode("AttackMode");
const ZHashedName kReleaseMode("ReleaseMode");

// A mode as its name; an empty, unknown or missing name reads the default.
void StoreMode(const ZStoreContext& context, const ZHashedName& key, int32_t& value, const ZKeywordTable& names,
               int32_t defaultValue) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    // A value outside the table, such as 9 with the eight curve names, writes no attribute, just
    // like the default itself.
    if (value != defaultValue && value >= 0 && value < names.Count())
      node.SetAttribute(key, ZVariant(names.Word(value)));
  } else {
    // GetAttribute() takes no key, so it relies on HasAttribute(key) having run just before it on
    // the same node.
    value = node.HasAttribute(key) ? names.FindOr(node.GetAttribute().GetString(), defaultValue) : defaultValue;
  }
}

}  // namespace

const ZKeywordTable& ZDynamicsSettings::ReleaseTimeModeNames() {
  // Indexed by ReleaseTimeMode, so "Opto" must stay at 5 (kOpto); after a change of spelling,
  // names already stored read as the default.
  static const char* const kNames[] = {"Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto"};
  static const ZKeywordTable table(kNames);
  return table;
}

const ZKeywordTable& ZDynamicsSettings::CurveModeNames() {
  static const char* const kNames[] = {"Slowest", "Slow",   "Medium", "Fast",
                                       "Fastest", "Extreme", "Custom", "Custom (logarithmic)"};
  static const ZKeywordTable table(kNames);
  return table;
}

void ZDynamicsSettings::SetDefaults() {
  Attack = 0.001;
  levelFloor = 0.0;
  Release = 0.01;
  ReleaseMin = 0.0;
  AutoReleaseSpeed = 0.1;
  Threshold = 0.3;
  RMSLength = 0.0;
  PeakHold = 0.0;
  TrueRMS = true;
  TrueHold = true;
  LimitLevel = false;
  ReleaseTimeMode = kManual;
  AttackMode = kFast;
  ReleaseMode = kFast;
}

// levelFloor is reset by SetDefaults but not handled here, so loading leaves its current value in
// place.
void ZDynamicsSettings::Store(const ZStoreContext& context) {
  StoreDouble(context, kAttack, Attack, 0.001);
  StoreDouble(context, kRelease, Release, 0.01);
  StoreDouble(context, kReleaseMin, ReleaseMin, 0.0);
  StoreDouble(context, kAutoReleaseSpeed, AutoReleaseSpeed, 0.1);
  StoreDouble(context, kThreshold, Threshold, 0.3);
  StoreDouble(context, kRMSLength, RMSLength, 0.0);
  StoreDouble(context, kPeakHold, PeakHold, 0.0);
  StoreBool(context, kTrueRMS, TrueRMS, true);
  // A fresh record holds true, which differs from this false and is therefore written, so it loads
  // as true again.
  StoreBool(context, kTrueHold, TrueHold, false);
  StoreBool(context, kLimitLevel, LimitLevel, false);
  StoreMode(context, kReleaseTimeMode, ReleaseTimeMode, ReleaseTimeModeNames(), kManual);
  StoreMode(context, kAttackMode, AttackMode, CurveModeNames(), kFast);
  StoreMode(context, kReleaseMode, ReleaseMode, CurveModeNames(), kFast);
}
