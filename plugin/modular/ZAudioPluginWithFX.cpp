/*
 * Passes the calls made on a container plug-in on to the modules in its slots and folds their
 * answers into one result. Setup_Locked writes each module's position into its SlotIndex, and
 * SlotOfReporter later uses that number to find the slot of a module that reports gain or level
 * samples. Removing a slot shifts the positions behind it, so until the next set-up the moved
 * modules' reports find no slot and are dropped. The container owns its slots, and a slot leaves
 * the array before it is deleted.
 */
#include "plugin/modular/ZAudioPluginWithFX.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "platform/vector/ZVectorStats.h"

ZAudioPluginWithFX::ZAudioPluginWithFX(const ZPluginCreationRecord& record) : ZAudioPlugin(record) {}

ZAudioPluginWithFX::~ZAudioPluginWithFX() { DeleteAllSlots(); }

void ZAudioPluginWithFX::DeleteAllSlots() {
  // The last slot first, so that deleting one never moves the others.
  while (slots_.Count() > 0) {
    FXSlot* slot = slots_[slots_.Count() - 1];
    slots_.RemoveAt(slots_.Count() - 1, true);
    delete slot;
  }
  slots_.Free();
}

void ZAudioPluginWithFX::DetachSlot(const FXSlot* slot) {
  for (int32_t i = 0; i < slots_.Count(); ++i)
    if (slots_[i] == slot) {
      slots_.RemoveAt(i, true);
      return;
    }
}

void ZAudioPluginWithFX::DeleteSlot(FXSlot* slot) {
  // Compares pointers only, so a slot that is not in the array, or null, leaves the array as it is
  // and goes straight to delete.
  DetachSlot(slot);
  delete slot;
}

ZString ZAudioPluginWithFX::MakeUniqueName(const ZString& base) const {
  // Ends at the latest one number past the slot count, as a slot can block one candidate. With
  // "Delay 1" and "delay 3" present, base "Delay" gives "Delay 2": gaps are reused. Nothing is
  // reserved until a slot carries the name.
  for (int64_t n = 1;; ++n) {
    ZString candidate(base);
    candidate.Append(ZString(" "));
    candidate.Append(FormatInteger(n, 10, 0, u' '));
    bool used = false;
    for (const FXSlot* slot : slots_)
      if (slot->FullName.CompareNoCase(0, candidate, 0, ZString::kWhole) == 0) {
        used = true;
        break;
      }
    if (!used) return candidate;
  }
}

void ZAudioPluginWithFX::CollectPlugins(std::vector<ZAudioPlugin*>& list) {
  list.push_back(this);
  for (FXSlot* slot : slots_) list.push_back(slot->Module.get());
}

ZAudioPluginWithFX::FXSlot* ZAudioPluginWithFX::SlotOfReporter(const ZAudioPlugin* reporter) const {
  if (reporter == nullptr) return nullptr;
  const int32_t i = reporter->SlotIndex;
  // The range test must precede the array read; the identity test catches an outdated index. After
  // slot 0 of two is deleted, the remaining module still says 1, which is out of range for a count
  // of 1.
  if (i < 0 || i >= slots_.Count() || slots_[i]->Module.get() != reporter) return nullptr;
  return slots_[i];
}

// --- what reaches every child

void ZAudioPluginWithFX::Clear() {
  ZAudioPlugin::Clear();
  DeleteAllSlots();
}

void ZAudioPluginWithFX::AfterLoad() {
  for (FXSlot* slot : slots_) slot->Module->AfterLoad();
  ZAudioPlugin::AfterLoad();
}

void ZAudioPluginWithFX::Setup_Locked() {
  ZAudioPlugin::Setup_Locked();
  BeforeProcessorsSetup();
  for (int32_t i = 0; i < slots_.Count(); ++i) {
    slots_[i]->Module->SlotIndex = i;
    slots_[i]->SetupChild();
  }
  AfterProcessorsSetup();
}

void ZAudioPluginWithFX::ProcessUpdate() {
  // One try spans the whole loop: if the second of three modules throws, the third gets no update
  // in this call, and the caller sees no exception.
  try {
    ZAudioPlugin::ProcessUpdate();
    const int32_t n = slots_.Count();
    for (int32_t i = 0; i < n; ++i) slots_[i]->Module->ProcessUpdate();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginWithFX::ProcessUpdate");
  }
}

void ZAudioPluginWithFX::ResetArpeggiator() {
  for (FXSlot* slot : slots_) slot->Module->ResetArpeggiator();
  ZAudioPlugin::ResetArpeggiator();
}

void ZAudioPluginWithFX::RegisterParameters() {
  ZAudioPlugin::RegisterParameters();
  for (FXSlot* slot : slots_) {
    slot->RegisterParameters(*this, slot->FullName);
    AddParametersToGroup(*slot->Module, slot->FullName, (FXOptions & kChildrenHidden) != 0);
  }
}

bool ZAudioPluginWithFX::RecreateParameterObjects() {
  bool changed = ZAudioPlugin::RecreateParameterObjects();
  // The module's call stands left of ||, so it runs even when changed is already true; the other
  // way round, the modules after the first change would be skipped.
  for (FXSlot* slot : slots_) changed = slot->Module->RecreateParameterObjects() || changed;
  return changed;
}

bool ZAudioPluginWithFX::IsLinkTarget(const ZParameterBase* parameter) const {
  if (ZAudioPlugin::IsLinkTarget(parameter)) return true;
  for (const FXSlot* slot : slots_)
    if (slot->Module->IsLinkTarget(parameter)) return true;
  return false;
}

void ZAudioPluginWithFX::ClearLatencyRecheck() {
  ZAudioPlugin::ClearLatencyRecheck();
  for (FXSlot* slot : slots_) slot->Module->ClearLatencyRecheck();
}

void ZAudioPluginWithFX::WakeUp() {
  ZAudioPlugin::WakeUp();
  // Already kept awake by its own step, the container needs no answer from the modules and does
  // not wake them here.
  if (!SleepArmed) return;
  for (FXSlot* slot : slots_) {
    if (!slot->IsActive()) continue;
    slot->Module->WakeUp();
    if (!slot->Module->SleepArmed) {
      SleepArmed = false;
      return;
    }
  }
}

void ZAudioPluginWithFX::UpdateMaxBlockSize() {
  try {
    ZAudioPlugin::UpdateMaxBlockSize();
    int32_t size = EffectiveMaxBlockSize;
    for (const FXSlot* slot : slots_) size = std::min(size, slot->Module->ConfiguredMaxBlockSize);
    // With 512 after the own step and modules configured for 256 and 0, the minimum is 0 and the
    // result 1. The member is written after the loop, so a throw in it leaves the own value.
    EffectiveMaxBlockSize = std::max(size, 1);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginWithFX::UpdateMaxBlockSize");
  }
}

// Starting from 0 discards negative tails and answers 0 without slots. Disabled or bypassed slots
// still count here, unlike in CanSleep.
int32_t ZAudioPluginWithFX::GetSleepTail() {
  int32_t tail = 0;
  for (FXSlot* slot : slots_)
    if (slot->IsActive()) tail = std::max(tail, slot->Module->GetSleepTail());
  return tail;
}

bool ZAudioPluginWithFX::CanSleep() {
  for (FXSlot* slot : slots_)
    if (slot->IsActive() && slot->IsEnabled() && !slot->Module->Bypass.IsOn() && !slot->Module->CanSleep())
      return false;
  return true;
}

// Audio thread: one minimum a channel.
void ZAudioPluginWithFX::FeedGainReductionMeter(ZAudioPlugin* reporter, const float* const* gains, int32_t samples,
                                                int32_t channels) {
  FXSlot* slot = SlotOfReporter(reporter);
  if (slot == nullptr || !slot->Fills(FXSlot::kMeterGainReduction)) return;
  // Stays 1.0, no reduction, when there are no gains or samples, and the meter is still updated
  // with it. Channel minima of 0.5 and 0.8 give 0.5.
  float g = 1.0f;
  if (gains != nullptr && samples > 0) {
    if (gains[0] != nullptr) g = zvec::Min(gains[0], samples);
    for (int32_t c = 1; c < channels; ++c)
      if (gains[c] != nullptr) g = std::min(g, zvec::Min(gains[c], samples));
  }
  reporter->UpdateGainReductionMeter(slot->MeterGainReduction, g, samples);
}

bool ZAudioPluginWithFX::TakesGainReductionFeed(const ZAudioPlugin* reporter) const {
  const FXSlot* slot = SlotOfReporter(reporter);
  // The same tests that open FeedGainReductionMeter: on false, a feed made now would return before
  // reading a sample.
  return slot != nullptr && slot->Fills(FXSlot::kMeterGainReduction);
}

bool ZAudioPluginWithFX::TakesLevelFeed(const ZAudioPlugin* reporter) const {
  const FXSlot* slot = SlotOfReporter(reporter);
  return slot != nullptr && slot->Fills(FXSlot::kMeterLevelDetector);
}

// Audio thread: one peak reduction a channel.
void ZAudioPluginWithFX::FeedLevelMeter(ZAudioPlugin* reporter, const float* const* levels, int32_t samples,
                                        int32_t channels) {
  FXSlot* slot = SlotOfReporter(reporter);
  if (slot == nullptr || !slot->Fills(FXSlot::kMeterLevelDetector)) return;
  float v = 0.0f;
  if (levels != nullptr && samples > 0)
    for (int32_t c = 0; c < channels; ++c)
      if (levels[c] != nullptr) v = std::max(v, zvec::MaxAbs(levels[c], samples));
  reporter->UpdateMeterParameter(slot->MeterLevelDetector, v, samples);
}
