// Events: the framework's observer mechanism and its bridge between threads.
//
// An owner embeds one ZEvent<P> per kind of notification; listeners are
// member functions of ZEventReceiver-derived objects. Firing hands a payload
// record P to every listener, in the order the listeners were added:
//  - ExecuteImmediately runs them now on the firing thread;
//  - ExecuteDeferred copies the payload into the event's queue and enters the
//    event once per payload in a ZPendingEventList; running that list later
//    (the global one on the user-interface thread) delivers the payloads
//    first in, first out across all events of the list.
//
// A payload type is plain data (copied bytewise, dropped without clean-up).
// Its first field is a ZPendingEventList*: ExecuteDeferred writes the list
// into it, an immediate caller sets it to null. By convention the second
// field is the object that fires the event.
//
// One lock guards every listener list, payload queue, pending list and
// receiver event list (a receiver's count of events is read without it):
// the framework's global lock (recursive; inert until
// the framework activates it, and then these operations run unlocked).
// Listeners always run without it.
//
// Lifetime rules the owners keep:
//  - A receiver's destructor detaches it from every event, so an event never
//    calls a destroyed receiver. A receiver whose deferred handlers run on
//    the user-interface thread is destroyed on that thread (or calls
//    DisconnectAll first thing in its own destructor on that thread): a
//    handler already under way on another thread cannot be held back.
//  - An event must not be destroyed on one thread while another thread
//    delivers its payload or fires it; owners destroy their events on the
//    user-interface thread, which runs the pending list. A listener may
//    destroy the event it is being called from by a deferred delivery: the
//    delivery then stops without touching the event again.
//  - An event is queued on one pending list throughout its life, and that
//    list outlives it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/ZArray.h"
#include "core/ZException.h"
#include "core/ZLock.h"

class ZEventBase;
class ZPendingEventList;

// Base of every listening object. Remembers the events that hold at least one
// listener record of it (each once) and detaches from them all when it dies.
class ZEventReceiver {
 public:
  ZEventReceiver() = default;
  ZEventReceiver(const ZEventReceiver&) = delete;
  ZEventReceiver& operator=(const ZEventReceiver&) = delete;
  // DisconnectAll, then frees the event list.
  virtual ~ZEventReceiver();

  // Records the event unless it is already recorded.
  void AddEvent(ZEventBase* event);
  // Forgets the first entry of the event (storage shrinks); nothing when absent.
  void RemoveEvent(ZEventBase* event);
  // Removes this receiver's listener records from every event it is recorded in.
  void DisconnectAll();

  // Whether the event holds a listener record of this receiver.
  bool IsConnectedTo(const ZEventBase* event) const;
  // Takes no lock, so the audio thread may ask (a host parameter row asks
  // whether its parameter still exists): the count as of the last change
  // made under the global lock.
  int32_t EventCount() const { return eventCount_.load(std::memory_order_acquire); }

 private:
  // After each change of the list, under the global lock.
  void CountEvents() { eventCount_.store(events_.Count(), std::memory_order_release); }

  // No inline room: every event is a receiver too (so one can forward to
  // another) and almost none listens, while the objects that listen to
  // several events are few beside the events (a parameter has six); the
  // first event recorded allocates.
  ZArray<ZEventBase*> events_;
  std::atomic<int32_t> eventCount_{0};
};

// One listener record, copied by value. The invoker restores the receiver's
// own class and calls the handler with the payload.
struct ZEventListener {
  using Handler = void (ZEventReceiver::*)(void*);
  using Invoker = void (*)(ZEventReceiver* receiver, Handler handler, void* payload);

  ZEventReceiver* receiver;
  Handler handler;
  Invoker invoker;
};

// A delivery of one payload in progress, kept on the delivering thread's
// stack and linked into its event while it runs, so that listener records
// removed meanwhile shift it and a destroyed event can tell it to stop.
struct ZEventDelivery {
  int32_t next = 0;         // index of the next record to call
  int32_t end = 0;          // one past the last record present at the start
  bool eventGone = false;   // the event was destroyed by a listener
  ZEventDelivery* link = nullptr;
};

// What every event instance shares, whatever its payload type.
class ZEventBase : public ZEventReceiver {
 public:
  ~ZEventBase() override;

  // Delivers the oldest queued payload to all listeners; nothing when the
  // queue is empty. Called by the pending list, or by an owner that wants
  // its oldest payload delivered at once.
  virtual void ExecutePendingEvent() = 0;
  // Drops every queued payload undelivered and removes the event's entries
  // from its pending list.
  virtual void ClearPending() = 0;
  // Removes every listener record of the receiver (storage shrinks) and, when
  // there was one, tells the receiver.
  virtual void DisconnectReceiver(ZEventReceiver* receiver);

  int32_t ListenerCount() const;

 protected:
  // The pending list takes and delivers payloads through the protected steps.
  friend class ZPendingEventList;

  ZEventBase() = default;

  // Appends the record and records this event in its receiver.
  void AddListenerRecord(const ZEventListener& listener);
  // Leaves the pending list and every listener's receiver, frees the listener
  // records and stops the deliveries under way. Called under the global lock
  // from the destructor; running it twice does nothing more.
  void Detach();
  // Calls the listeners present now with the caller's payload, no lock taken.
  // True when at least one returned normally.
  bool DeliverImmediately(void* payload);
  // Links the delivery into this event; under the global lock.
  void BeginDelivery(ZEventDelivery& delivery);
  // Calls the records present when the delivery began, each read under the
  // global lock and called without it; ends the delivery. The event is
  // touched only under the lock and only while the delivery says it lives,
  // so it may be destroyed on another thread meanwhile.
  static void DeliverPending(ZEventBase* event, ZEventDelivery& delivery, void* payload);

  // The largest payload a pending list delivers (it copies the payload out
  // of the event's queue into a buffer of its own).
  static constexpr size_t kMaxPendingPayload = 256;
  // Under the global lock: moves the oldest queued payload into the buffer
  // and begins its delivery; false when the queue is empty.
  virtual bool TakePending(void* payload, ZEventDelivery& delivery) = 0;

  ZPendingEventList* pending_ = nullptr;  // the list last queued on
  // Room for one record inside: most events that have listeners have one,
  // and most events have none (the second record allocates).
  ZArray<ZEventListener, 1> listeners_;

 private:
  void EndDelivery(ZEventDelivery& delivery);
  void ListenerRemovedAt(int32_t index);
  static bool Call(const ZEventListener& listener, void* payload, const char* context) noexcept;

  ZEventDelivery* deliveries_ = nullptr;
};

// An event with payload records of type P.
template <typename P>
class ZEvent : public ZEventBase {
  static_assert(std::is_trivially_copyable_v<P> && std::is_standard_layout_v<P>,
                "event payloads are plain records");
  static_assert(sizeof(P) >= sizeof(ZPendingEventList*), "a payload begins with its pending list");
  static_assert(sizeof(P) <= kMaxPendingPayload && alignof(P) <= alignof(std::max_align_t),
                "a pending list's buffer holds the payload");

 public:
  ZEvent() = default;
  ~ZEvent() override;

  // Appends a listener calling receiver->handler(payload); duplicates run as
  // often as they were added.
  template <typename R>
  void AddListener(R* receiver, void (std::type_identity_t<R>::*handler)(P*));
  // Runs every listener now with the caller's payload. True when at least
  // one listener returned normally. Takes no lock, so the listener list must
  // not change on another thread meanwhile, and the event must outlive the
  // call. A listener may remove later records (they are not called); one
  // that removes its own or an earlier record makes the delivery pass over
  // the record after it.
  // An event without listeners (most parameter events on the audio thread)
  // costs one load here, not a call.
  bool ExecuteImmediately(P* payload) { return listeners_.Count() > 0 && DeliverImmediately(payload); }
  // Writes the list into the payload's first field, queues a copy and enters
  // the event in the list. False, with the payload untouched, when the event
  // has no listeners. Takes the global lock and may allocate.
  bool ExecuteDeferred(ZPendingEventList* list, P* payload);

  // A listener body that re-fires a payload on this event, for chaining
  // one event to another: source.AddListener(&target,
  // &ZEvent<P>::ForwardEventListener). A payload that came through a
  // pending list (its first field names the list) is posted deferred on
  // that list again, so the chain keeps the sender's timing; one fired at
  // once runs this event's listeners at once.
  void ForwardEventListener(P* payload) {
    ZPendingEventList* list = nullptr;
    std::memcpy(&list, static_cast<const void*>(payload), sizeof list);
    if (list != nullptr) {
      ExecuteDeferred(list, payload);
    } else {
      ExecuteImmediately(payload);
    }
  }

  void ExecutePendingEvent() override;
  void ClearPending() override;
  bool TakePending(void* payload, ZEventDelivery& delivery) override;

  int32_t PendingCount() const;

 private:
  template <typename R>
  static void Invoke(ZEventReceiver* receiver, ZEventListener::Handler handler, void* payload) {
    using Typed = void (R::*)(P*);
    (static_cast<R*>(receiver)->*reinterpret_cast<Typed>(handler))(static_cast<P*>(payload));
  }

  // Oldest first. No inline room: few events are ever posted deferred, and
  // a posted one keeps its storage for the next payloads (the posts take
  // the global lock and may allocate, never on the audio thread).
  ZAlignedArray<P> queue_;
};

// The event kind of the GUI's controls (a button's click, its manual hook):
// a listener list guarded by the framework's global lock while the
// framework's locking is switched on, and unguarded before; adding a
// listener, removing a receiver's records and a receiver forgetting the
// event all take it. That is every ZEvent's guard, so the kind is ZEvent
// itself under the name the controls declare.
template <typename P>
using ZGuiLockEvent = ZEvent<P>;

// The events with payloads waiting, once per payload, in queuing order.
class ZPendingEventList {
 public:
  ZPendingEventList() = default;
  ZPendingEventList(const ZPendingEventList&) = delete;
  ZPendingEventList& operator=(const ZPendingEventList&) = delete;
  virtual ~ZPendingEventList() = default;

  // Appends one entry.
  void Add(ZEventBase* event);
  // Removes every entry of the event (storage kept).
  void Remove(ZEventBase* event);
  // Delivers at most as many payloads as were pending when the run began,
  // oldest first; payloads queued during the run wait for the next one.
  // Listener exceptions never leave it.
  void ExecuteAll();

  int32_t Count() const;
  // Gives grown storage back to the heap when nothing waits (unload).
  void ReleaseStorageIfEmpty();

 private:
  ZArray<ZEventBase*, 32> entries_;
};

// The process's one pending list, run by the window system's tick on the
// user-interface thread. It outlives every static event.
ZPendingEventList& ZGlobalPendingEvents();

template <typename P>
ZEvent<P>::~ZEvent() {
  ZGlobalLock lock;
  Detach();
}

template <typename P>
template <typename R>
void ZEvent<P>::AddListener(R* receiver, void (std::type_identity_t<R>::*handler)(P*)) {
  static_assert(std::is_base_of_v<ZEventReceiver, R>, "listeners derive from ZEventReceiver");
  AddListenerRecord(ZEventListener{receiver, reinterpret_cast<ZEventListener::Handler>(handler), &Invoke<R>});
}

template <typename P>
bool ZEvent<P>::ExecuteDeferred(ZPendingEventList* list, P* payload) {
  ZGlobalLock lock;
  if (listeners_.IsEmpty()) return false;
  pending_ = list;
  std::memcpy(static_cast<void*>(payload), &list, sizeof list);
  queue_.Add(*payload);
  list->Add(this);
  return true;
}

template <typename P>
bool ZEvent<P>::TakePending(void* payload, ZEventDelivery& delivery) {
  if (queue_.IsEmpty()) return false;
  std::memcpy(payload, static_cast<const void*>(queue_.Data()), sizeof(P));
  queue_.RemoveAt(0, true, false);
  BeginDelivery(delivery);
  return true;
}

template <typename P>
void ZEvent<P>::ExecutePendingEvent() {
  P payload;
  ZEventDelivery delivery;
  {
    ZGlobalLock lock;
    if (!TakePending(&payload, delivery)) return;
  }
  DeliverPending(this, delivery, &payload);
}

template <typename P>
void ZEvent<P>::ClearPending() {
  ZGlobalLock lock;
  if (queue_.IsEmpty()) return;
  if (pending_) pending_->Remove(this);
  // The storage stays for the next payloads.
  while (!queue_.IsEmpty()) queue_.RemoveAt(queue_.Count() - 1, true, false);
}

template <typename P>
int32_t ZEvent<P>::PendingCount() const {
  ZGlobalLock lock;
  return queue_.Count();
}
