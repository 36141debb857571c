#include "core/ZEvent.h"

#include <new>

// ---- ZEventReceiver ----

ZEventReceiver::~ZEventReceiver() {
  DisconnectAll();
  events_.Free();
}

void ZEventReceiver::AddEvent(ZEventBase* event) {
  ZGlobalLock lock;
  for (ZEventBase* known : events_)
    if (known == event) return;
  events_.Add(event);
  CountEvents();
}

void ZEventReceiver::RemoveEvent(ZEventBase* event) {
  ZGlobalLock lock;
  for (int32_t i = 0; i < events_.Count(); ++i) {
    if (events_[i] == event) {
      events_.RemoveAt(i, false, true);
      CountEvents();
      return;
    }
  }
}

void ZEventReceiver::DisconnectAll() {
  // The list is read under the lock even when it looks empty: an event dying
  // on another thread may be editing it.
  ZGlobalLock lock;
  while (!events_.IsEmpty()) {
    ZEventBase* event = events_[0];
    event->DisconnectReceiver(this);
    // DisconnectReceiver forgets the event through RemoveEvent; should an
    // entry ever outlive its records, drop it here rather than loop forever.
    if (!events_.IsEmpty() && events_[0] == event) events_.RemoveAt(0, false, true);
  }
  CountEvents();
}

bool ZEventReceiver::IsConnectedTo(const ZEventBase* event) const {
  ZGlobalLock lock;
  for (const ZEventBase* known : events_)
    if (known == event) return true;
  return false;
}

// ---- ZEventBase ----

ZEventBase::~ZEventBase() {
  // A safety net: ZEvent<P> detaches before its queue goes, so this normally
  // finds no list and no records left.
  ZGlobalLock lock;
  Detach();
}

void ZEventBase::AddListenerRecord(const ZEventListener& listener) {
  ZGlobalLock lock;
  listeners_.Add(listener);
  listener.receiver->AddEvent(this);
}

void ZEventBase::DisconnectReceiver(ZEventReceiver* receiver) {
  ZGlobalLock lock;
  bool removed = false;
  int32_t i = 0;
  while (i < listeners_.Count()) {
    if (listeners_[i].receiver == receiver) {
      listeners_.RemoveAt(i, false, true);
      ListenerRemovedAt(i);
      removed = true;
    } else {
      ++i;
    }
  }
  if (removed) receiver->RemoveEvent(this);
}

int32_t ZEventBase::ListenerCount() const {
  ZGlobalLock lock;
  return listeners_.Count();
}

void ZEventBase::Detach() {
  if (pending_) {
    pending_->Remove(this);
    pending_ = nullptr;
  }
  // A receiver with several records is told several times; the later calls
  // find nothing.
  for (int32_t i = 0; i < listeners_.Count(); ++i) listeners_[i].receiver->RemoveEvent(this);
  listeners_.Free();
  for (ZEventDelivery* d = deliveries_; d; d = d->link) d->eventGone = true;
  deliveries_ = nullptr;
}

bool ZEventBase::DeliverImmediately(void* payload) {
  bool delivered = false;
  const int32_t n = listeners_.Count();
  // A listener may remove records on this thread: never read past the live ones.
  for (int32_t i = 0; i < n && i < listeners_.Count(); ++i) {
    const ZEventListener listener = listeners_[i];
    if (Call(listener, payload, "ZEvent::ExecuteImmediately")) delivered = true;
  }
  return delivered;
}

void ZEventBase::BeginDelivery(ZEventDelivery& delivery) {
  delivery.next = 0;
  delivery.end = listeners_.Count();
  delivery.eventGone = false;
  delivery.link = deliveries_;
  deliveries_ = &delivery;
}

void ZEventBase::DeliverPending(ZEventBase* event, ZEventDelivery& delivery, void* payload) {
  for (;;) {
    ZEventListener listener;
    {
      ZGlobalLock lock;
      // A destroyed event has unlinked the delivery; nothing of it is touched.
      if (delivery.eventGone) return;
      if (delivery.next >= delivery.end || delivery.next >= event->listeners_.Count()) {
        event->EndDelivery(delivery);
        return;
      }
      listener = event->listeners_[delivery.next++];
    }
    Call(listener, payload, "ZEvent::ExecutePendingEvent");
  }
}

void ZEventBase::EndDelivery(ZEventDelivery& delivery) {
  for (ZEventDelivery** at = &deliveries_; *at; at = &(*at)->link) {
    if (*at == &delivery) {
      *at = delivery.link;
      return;
    }
  }
}

void ZEventBase::ListenerRemovedAt(int32_t index) {
  // Records after the removed one moved down by one; so do the deliveries
  // that have not reached them, which then neither skip nor repeat a record.
  for (ZEventDelivery* d = deliveries_; d; d = d->link) {
    if (index < d->next) --d->next;
    if (index < d->end) --d->end;
  }
}

bool ZEventBase::Call(const ZEventListener& listener, void* payload, const char* context) noexcept {
  try {
    listener.invoker(listener.receiver, listener.handler, payload);
    return true;
  } catch (const ZException&) {
    // A listener's own failure path; the others still run.
  } catch (...) {
    ZReportSystemException(context);
  }
  return false;
}

// ---- ZPendingEventList ----

void ZPendingEventList::Add(ZEventBase* event) {
  ZGlobalLock lock;
  entries_.Add(event);
}

void ZPendingEventList::Remove(ZEventBase* event) {
  ZGlobalLock lock;
  int32_t i = 0;
  while (i < entries_.Count()) {
    if (entries_[i] == event)
      entries_.RemoveAt(i, false, false);
    else
      ++i;
  }
}

void ZPendingEventList::ExecuteAll() {
  int32_t n;
  {
    ZGlobalLock lock;
    n = entries_.Count();
  }
  // The entry is taken and its payload's delivery begun in one hold of the
  // lock: an event destroyed on another thread right after leaves the
  // delivery told, never a pointer to a dead event called.
  alignas(std::max_align_t) unsigned char payload[ZEventBase::kMaxPendingPayload];
  for (int32_t taken = 0; taken < n; ++taken) {
    ZEventBase* event;
    ZEventDelivery delivery;
    {
      ZGlobalLock lock;
      if (entries_.IsEmpty()) return;
      event = entries_[0];
      entries_.RemoveAt(0, false, false);
      if (!event->TakePending(payload, delivery)) continue;
    }
    ZEventBase::DeliverPending(event, delivery, payload);
  }
}

int32_t ZPendingEventList::Count() const {
  ZGlobalLock lock;
  return entries_.Count();
}

void ZPendingEventList::ReleaseStorageIfEmpty() {
  ZGlobalLock lock;
  if (entries_.IsEmpty()) entries_.Free();
}

namespace {

// Built in place and never destroyed: static events may still leave it
// during exit. Its object lives in the library's own storage; what it took
// from the heap goes back at unload (below).
ZPendingEventList& GlobalPendingList() {
  alignas(ZPendingEventList) static unsigned char storage[sizeof(ZPendingEventList)];
  static ZPendingEventList* list = new (storage) ZPendingEventList();
  return *list;
}

// Destroyed at unload: the list's grown storage goes back to the heap when
// nothing waits in it; events that leave it later find an empty list.
struct PendingListRelease {
  ~PendingListRelease() { GlobalPendingList().ReleaseStorageIfEmpty(); }
};
const PendingListRelease gPendingListRelease;

}  // namespace

ZPendingEventList& ZGlobalPendingEvents() { return GlobalPendingList(); }
