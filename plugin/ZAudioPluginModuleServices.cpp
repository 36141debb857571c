// What a container and its modules use of each other: identity, the options
// a parent hands down, the meter feeds, the rename notification and the
// voice protocol's base block step.
#include "core/ZLock.h"
#include "core/ZString.h"
#include "plugin/ZAudioPlugin.h"

void ZAudioPlugin::SetIdentity(const ZString& classId, const ZString& category, const ZString& longId,
                               const ZString& secondLongId) {
  ClassId = classId;
  LongId = longId.IsEmpty() ? classId : longId;
  SecondLongId = secondLongId.IsEmpty() ? classId : secondLongId;
  Category = category;
  SetSettingsTag(classId);
}

void ZAudioPlugin::SetParametersUpdateFlag(bool on) {
  for (ZParameterBase* p : OwnParameters()) p->ChangeHostFlag(ZParameterBase::kHostMarksOwnerChanged, on);
}

bool ZAudioPlugin::IsInsideProduct(ZString classId) const {
  if (ParentPlugin == nullptr) return false;
  return ParentPlugin->ClassId.CompareNoAccent(0, classId, 0, ZString::kWhole) == 0;
}

void ZAudioPlugin::HandDownModuleOptions(ZAudioPlugin& child) const {
  if (VoiceInstance) child.VoiceInstance = true;
  if (ProductGraph) child.ProductGraph = true;
  if (WideGainRange) child.WideGainRange = true;
  if (InheritedOption10) child.InheritedOption10 = true;
  if (ModuleMeterOption) child.ModuleMeterOption = true;
}

// Audio thread: one virtual call up the tree.
void ZAudioPlugin::FeedGainReductionMeter(ZAudioPlugin* reporter, const float* const* gains, int32_t samples,
                                          int32_t channels) {
  (void)reporter;
  if (ParentPlugin != nullptr) ParentPlugin->FeedGainReductionMeter(this, gains, samples, channels);
}

// Audio thread: a tried lock where the parent takes the feed; a busy meter
// lock drops this block's levels.
void ZAudioPlugin::FeedLevelMeter(ZAudioPlugin* reporter, const float* const* levels, int32_t samples,
                                  int32_t channels) {
  (void)reporter;
  if (ParentPlugin == nullptr || !ParentPlugin->TakesLevelFeed(this) || !TryLockMeters()) return;
  ParentPlugin->FeedLevelMeter(this, levels, samples, channels);
  UnlockMeters();
}

void ZAudioPlugin::NotifyRenamed() { FireNow(OnRenamed); }

void ZAudioPlugin::PrepareVoiceBlock(int32_t samples) {
  (void)samples;
  RunPendingReset();
}

void ZAudioPlugin::ReportToParent(ZAudioPlugin* source, double a, double b, double c) {
  (void)source;
  if (ParentPlugin == nullptr) return;
  ZLockRefGuard guard(SettingsLock());
  ParentPlugin->ReportToParent(this, a, b, c);
}
