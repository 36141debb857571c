#include "params/ZParameterBase.h"

#include "core/ZLock.h"
#include "params/ZSetStamps.h"
#include "plugin/ZParameterHost.h"

void ZParameterBase::SetProcessingNormalized(double) { NotifyHostValueChanged(); }

bool ZParameterBase::SetNormalized(double) { return NotifyValueChanged(); }

bool ZParameterBase::ApplyFactor(double) { return false; }

void ZParameterBase::NoteOwnerProcessingMove() {
  if (owner_ != nullptr) owner_->NoteProcessingMove();
}

ZString ZParameterBase::GetName(bool) const { return ZString(); }

ZString ZParameterBase::GetCustomName(bool) const { return ZString(); }

ZString ZParameterBase::GetNormalizedText(double) const { return ZString(); }

void ZParameterBase::Store(const ZStoreContext&, bool) {}

void ZParameterBase::FireNow(ZEvent<ZParameterEventPayload>& event) {
  ZParameterEventPayload payload{nullptr, this, nullptr};
  event.ExecuteImmediately(&payload);
}

// Runs on the audio thread for host values: the owner only sets a bit, and
// the event's listeners are the host table's, which do not block.
void ZParameterBase::NotifyHostValueChanged() {
  NoteOwnerProcessingMove();
  if ((hostFlags_ & kHostMarksOwnerChanged) != 0 && owner_ != nullptr) owner_->MarkStateChanged();
  FireNow(OnProcessingValue);
}

// The global lock is shared by every instance, the user-interface thread
// and every state load: on its audio thread the owner queues the notice
// instead and delivers it later from another thread.
void ZParameterBase::PostChange() {
  if (owner_ != nullptr && owner_->QueueChangeNotice(*this)) return;
  PostChangeNow();
}

void ZParameterBase::PostChangeNow() {
  ZGlobalLock lock;
  // However often the value changes before the next tick, one payload waits.
  if (OnChange.ListenerCount() > 0 && OnChange.PendingCount() == 0) {
    ZParameterEventPayload payload{nullptr, this, nullptr};
    OnChange.ExecuteDeferred(&ZGlobalPendingEvents(), &payload);
  }
}

bool ZParameterBase::NotifyValueChanged() {
  PostChange();
  return true;
}

void ZParameterBase::NotifyChanged(bool edited, bool force, bool post) {
  if (edited) {
    const uint64_t stamp = ZTakeSetStamp();
    lastEditStamp_.store(stamp, std::memory_order_release);
    editStamp_.store(stamp, std::memory_order_release);
  }
  const bool followsThroughTable = (hostFlags_ & kHostRegistered) != 0 && (hostFlags_ & kHostStepped) == 0;
  if (!force && followsThroughTable)
    FireNow(OnProcessingUpdate);
  else
    SetProcessingNormalized(GetNormalized());
  if (edited) FireNow(OnEdited);
  if (post) PostChange();
}
