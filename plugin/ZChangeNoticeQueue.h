// The change notices of parameters set on the audio thread, waiting for a
// thread that may take the global lock to post them to the parameters'
// OnChange events.
//
// One producer at a time (the plug-in's audio thread) and one consumer at a
// time (the delivering thread, which holds the plug-in's delivery lock).
// The ring is part of the object and never allocates. At most one notice
// per parameter waits: its delivery posts OnChange, whose listeners read
// the value when the tick runs them, so a second notice would tell them
// nothing more. The parameter keeps the ring position of its last notice
// (its ticket); that notice still waits while the position lies between
// the consumer's head and the tail and the ring there still names the
// parameter. So a change whose notice waits costs three loads and two
// compares, no write; a new notice one record and one atomic store. Drain
// moves the head past a notice before it is delivered: a change after that
// queues a new one. Dropping notices only moves the head, so it never
// touches a parameter (which may be gone by then). A full ring drops the
// notice and asks for a republish of every row instead, so no change goes
// unheard.
//
// A change whose store of the value is still on its way when the producer
// reads a head that the consumer just moved is delivered by that notice:
// its listeners run at the next tick, long after the store is visible.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

class ZParameterBase;

class ZChangeNoticeQueue {
 public:
  static constexpr uint32_t kCapacity = 1024;

  // The tail is loaded with acquire: the record a waiting notice left is
  // read here, and the producer that wrote it may have been another thread
  // (a host that moved its audio thread).
  // Whether a notice (or a republish) was recorded: false when the
  // parameter's notice waits already.
  bool Post(ZParameterBase* parameter, std::atomic<uint32_t>& ticket) {
    const uint32_t tail = tail_.load(std::memory_order_acquire);
    const uint32_t head = head_.load(std::memory_order_acquire);
    const uint32_t last = ticket.load(std::memory_order_relaxed);
    if (last - head < tail - head && ring_[last % kCapacity] == parameter) return false;
    if (tail - head >= kCapacity) {
      RequestRepublish();
      return true;
    }
    ring_[tail % kCapacity] = parameter;
    ticket.store(tail, std::memory_order_relaxed);
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  void RequestRepublish() { republish_.store(true, std::memory_order_release); }
  bool AnyWaiting() const {
    return republish_.load(std::memory_order_acquire) ||
           head_.load(std::memory_order_relaxed) != tail_.load(std::memory_order_acquire);
  }

  // Hands every waiting notice to notice(parameter), oldest first; then,
  // when a republish was asked for, calls republish() once.
  template <typename NoticeFn, typename RepublishFn>
  void Drain(NoticeFn notice, RepublishFn republish) {
    uint32_t head = head_.load(std::memory_order_relaxed);
    const uint32_t tail = tail_.load(std::memory_order_acquire);
    for (; head != tail; ++head) {
      ZParameterBase* const parameter = ring_[head % kCapacity];
      head_.store(head + 1, std::memory_order_release);
      notice(parameter);
    }
    if (republish_.exchange(false, std::memory_order_acq_rel)) republish();
  }

 private:
  // Written before it is read (a slot is read only between head and tail),
  // so the pages of a ring that few notices reach stay untouched: every
  // plug-in object, child modules too, carries one.
  std::array<ZParameterBase*, kCapacity> ring_;
  std::atomic<uint32_t> head_{0};
  std::atomic<uint32_t> tail_{0};
  std::atomic<bool> republish_{false};
};
