// The change notices of parameters set on the audio thread, waiting for a
// thread that may take the global lock to post them to the parameters'
// OnChange events.
//
// One producer at a time (the plug-in's audio thread) and one consumer at a
// time (the delivering thread, which holds the plug-in's delivery lock).
// The ring is part of the object: posting is two atomic loads, one record
// written and one atomic store, and never allocates. A full ring drops the
// notice and asks for a republish of every row instead, so no change goes
// unheard.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

class ZParameterBase;

class ZChangeNoticeQueue {
 public:
  static constexpr uint32_t kCapacity = 1024;
  struct Notice {
    ZParameterBase* parameter;
    double normalized;
  };

  void Post(ZParameterBase* parameter, double normalized) {
    const uint32_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) >= kCapacity) {
      RequestRepublish();
      return;
    }
    ring_[tail % kCapacity] = Notice{parameter, normalized};
    tail_.store(tail + 1, std::memory_order_release);
  }
  void RequestRepublish() { republish_.store(true, std::memory_order_release); }
  bool AnyWaiting() const {
    return republish_.load(std::memory_order_acquire) ||
           head_.load(std::memory_order_relaxed) != tail_.load(std::memory_order_acquire);
  }

  // Hands every waiting notice to notice(parameter, normalized), oldest first;
  // then, when a republish was asked for, calls republish() once.
  template <typename NoticeFn, typename RepublishFn>
  void Drain(NoticeFn notice, RepublishFn republish) {
    uint32_t head = head_.load(std::memory_order_relaxed);
    const uint32_t tail = tail_.load(std::memory_order_acquire);
    for (; head != tail; ++head) {
      const Notice n = ring_[head % kCapacity];
      head_.store(head + 1, std::memory_order_release);
      notice(n.parameter, n.normalized);
    }
    if (republish_.exchange(false, std::memory_order_acq_rel)) republish();
  }

 private:
  std::array<Notice, kCapacity> ring_{};
  std::atomic<uint32_t> head_{0};
  std::atomic<uint32_t> tail_{0};
  std::atomic<bool> republish_{false};
};
