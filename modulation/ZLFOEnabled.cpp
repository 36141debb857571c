// What switching a modulator on and off does besides running it: the
// plug-in's activity flag, and with RestoreWhenDisabled the remembered
// values of the link targets.
//
// Enabled's processing value moves on whatever thread changes it, so on the
// audio thread under host or link automation: nothing here waits. The link
// lock is only tried; every other holder takes the plug-in's settings lock
// first, which the block holds, so the try succeeds there. When it is busy
// (the user-interface thread edits the links) the restore waits in
// RestorePending for the next block. Cost: one pass over the links with a
// normalized read or two writes per link; no allocation.
#include "core/ZLock.h"
#include "modulation/ZLFO.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZAudioPlugin.h"

namespace {

constexpr uint8_t kRestoreRecord = 1;
constexpr uint8_t kRestoreWrite = 2;

}  // namespace

void ZLFO::OnEnabledProcessing(ZParameterEventPayload*) {
  Plugin().UpdateModulatorsActive();
  OnEnabledChanged();
}

void ZLFO::OnEnabledChanged() {
  const uint8_t on = Enabled.IsOn() ? 1 : 0;
  if (on == PreviousEnabled) return;
  PreviousEnabled = on;
  if (RestoreWhenDisabled == 0) return;
  const uint8_t work = on != 0 ? kRestoreRecord : kRestoreWrite;
  ZTryLockGuard guard(GroupLock());
  if (!guard.Held()) {
    RestorePending.store(work, std::memory_order_relaxed);
    return;
  }
  RestorePending.store(0, std::memory_order_relaxed);
  if (work == kRestoreRecord)
    RecordTargets();
  else
    RestoreTargets();
}

void ZLFO::RetryPendingRestore() {
  const uint8_t work = RestorePending.load(std::memory_order_relaxed);
  if (work == 0) return;
  ZTryLockGuard guard(GroupLock());
  if (!guard.Held()) return;
  RestorePending.store(0, std::memory_order_relaxed);
  if (work == kRestoreRecord)
    RecordTargets();
  else
    RestoreTargets();
}

void ZLFO::RecordTargets() {
  const ZAudioPlugin& plugin = Plugin();
  for (int32_t i = 0; i < LinkCount(); ++i) {
    ZParameterLink& link = Link(i);
    const int32_t row = link.TargetIndex;
    ZParameterBase* target = row >= 0 && row < plugin.TableSize() ? plugin.HostParameterAt(row) : nullptr;
    link.ValueBackup = target != nullptr ? target->GetNormalized() : 0.0;
  }
}

// The macro controls' way: the value first, the processing value only when
// the value moved.
void ZLFO::RestoreTargets() {
  const ZAudioPlugin& plugin = Plugin();
  for (int32_t i = 0; i < LinkCount(); ++i) {
    ZParameterLink& link = Link(i);
    const int32_t row = link.TargetIndex;
    if (!link.ParameterEnabled || link.ValueBackup < 0.0 || row < 0 || row >= plugin.TableSize()) continue;
    ZParameterBase* target = plugin.HostParameterAt(row);
    if (target == nullptr) continue;
    if (target->SetNormalized(link.ValueBackup) && row < plugin.TableSize())
      target->SetProcessingNormalized(link.ValueBackup);
  }
}
