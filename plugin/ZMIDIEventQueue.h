// The MIDI events queued for the coming blocks, in the order they fall due
// (events due together in the order they were delivered).
//
//   Push(event)   inserts after every event due no later (adapters deliver
//                 in order, so this is an append but for events scheduled
//                 ahead); a full queue (kCapacity events) keeps what it
//                 holds and refuses the new event, so that no queued
//                 note-off is lost
//   View          {events, count}: the block loop reads the events and
//                 lowers their offsets in place
//   DropFront(n)  removes the first n events (the dispatched ones)
//   Clear         empties the queue before the next Push or View: the
//                 set-up asks for it from its own thread, and only the
//                 audio thread touches the events
//
// The storage is reserved at construction: Push never allocates, so the
// audio thread may queue events. It is left unwritten until events come
// (nothing reads past the count): most plug-in objects of an instance, its
// modules, never queue one, and the system pages in only what is written. No lock of its own: the adapters fill the
// queue on the audio thread before the block that dispatches it. Push costs
// one relaxed load, a compare and one store (and a move of the events due
// later than it), DropFront one move of the events that stay.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "plugin/ZQueuedMIDIEvent.h"

struct ZMIDIQueueView {
  ZQueuedMIDIEvent* events;
  int32_t count;
};

class ZMIDIEventQueue {
 public:
  static constexpr int32_t kCapacity = 1025;

  // The events are plain records, which the allocator's bytes may hold
  // without a constructor run.
  static_assert(std::is_trivially_copyable_v<ZQueuedMIDIEvent> && std::is_trivially_destructible_v<ZQueuedMIDIEvent>);
  ZMIDIEventQueue() : events_(static_cast<ZQueuedMIDIEvent*>(std::malloc(sizeof(ZQueuedMIDIEvent) * kCapacity))) {
    if (events_ == nullptr) throw std::bad_alloc();
  }
  ZMIDIEventQueue(const ZMIDIEventQueue&) = delete;
  ZMIDIEventQueue& operator=(const ZMIDIEventQueue&) = delete;

  bool Push(const ZQueuedMIDIEvent& event) {
    ServeClear();
    if (count_ >= kCapacity) return false;
    // An event scheduled ahead (a trigger's release) waits behind later
    // blocks' events that fall before it: the dispatch serves the queue
    // from the front while its events are due. The due ones (offset 0 or
    // less) keep their place, so a handler that queues while they are
    // dispatched never moves one it has served.
    const int32_t key = event.SampleOffset > 0 ? event.SampleOffset : 0;
    int32_t at = count_;
    while (at > 0 && events_[at - 1].SampleOffset > key) --at;
    if (at < count_)
      std::memmove(events_.get() + at + 1, events_.get() + at, sizeof(ZQueuedMIDIEvent) * static_cast<size_t>(count_ - at));
    events_[at] = event;
    ++count_;
    return true;
  }
  ZMIDIQueueView View() {
    ServeClear();
    return ZMIDIQueueView{events_.get(), count_};
  }
  void DropFront(int32_t n) {
    if (n <= 0) return;
    if (n >= count_) {
      count_ = 0;
      return;
    }
    std::memmove(events_.get(), events_.get() + n, sizeof(ZQueuedMIDIEvent) * static_cast<size_t>(count_ - n));
    count_ -= n;
  }
  void Clear() { clearRequested_.store(true, std::memory_order_release); }

 private:
  void ServeClear() {
    if (clearRequested_.load(std::memory_order_relaxed) && clearRequested_.exchange(false, std::memory_order_acq_rel))
      count_ = 0;
  }

  struct FreeRoom {
    void operator()(ZQueuedMIDIEvent* room) const { std::free(room); }
  };

  std::unique_ptr<ZQueuedMIDIEvent[], FreeRoom> events_;
  int32_t count_ = 0;
  std::atomic<bool> clearRequested_{false};
};
