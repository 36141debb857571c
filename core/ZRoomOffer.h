// Larger storage made off the audio thread for an owner whose audio thread
// moves its content in between two blocks, with no lock and no wait on the
// audio thread's side: a delay line or a window that a setting needs longer
// than the set-up made it grows without a gap in the sound.
//
//   Restart   (the set-up, with the owner's processing lock held, so no
//             block takes) every room back and freed, then size(), which
//             sizes the owner's storage and returns the room it gave, all
//             under the offer's own lock
//   Grow      (off the audio thread) when the room asked for is more than
//             the room given (by the set-up or an earlier offer): count()
//             rooms (read under the lock: the set-up changes it), each
//             made by make(room, size), offered; an offer not taken yet is
//             withdrawn first, a take in progress waited out (a copy of
//             the live samples, microseconds)
//   GrowFor   Grow with empty rooms that hold `need` elements (their
//             capacity by the array's growth rule); nothing for none
//   Take      (audio thread) when rooms are up: adopt(i, room) for each,
//             which trades the owner's i-th storage for the room; the rooms,
//             now holding the old storage, go back to be freed by the next
//             Grow or Restart. One load when nothing waits; never
//             allocates, frees or waits
//
// Room: an array type of the framework (Free, Swap); the offer keeps the
// rooms in an array that relocates them as bytes. The audio thread never
// takes the offer's lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "core/ZArray.h"

template <typename Room>
class ZRoomOffer {
 public:
  ZRoomOffer() = default;
  ~ZRoomOffer() { Clear(); }
  ZRoomOffer(const ZRoomOffer&) = delete;
  ZRoomOffer& operator=(const ZRoomOffer&) = delete;

  template <typename Size>
  void Restart(Size&& size) {
    std::lock_guard<std::mutex> lock(lock_);
    Withdraw();
    Clear();
    room_ = size();
  }

  template <typename Count, typename Make>
  void Grow(int32_t room, Count&& count, Make&& make) {
    std::lock_guard<std::mutex> lock(lock_);
    const int32_t n = count();
    if (room <= room_ || n <= 0) return;
    Withdraw();
    Clear();
    rooms_.SetCount(n);
    for (Room& r : rooms_) make(r, room);
    state_.store(kOffered, std::memory_order_release);
    room_ = room;
  }

  template <typename Count>
  void GrowFor(int32_t need, Count&& count) {
    if (need <= 0) return;
    Grow(zarray::TargetCapacity(need, Room::kInline), count, [](Room& r, int32_t room) { r.SetCapacity(room); });
  }

  template <typename Adopt>
  bool Take(Adopt&& adopt) {
    if (state_.load(std::memory_order_acquire) != kOffered) return false;
    int32_t offered = kOffered;
    if (!state_.compare_exchange_strong(offered, kTaking, std::memory_order_acq_rel, std::memory_order_relaxed))
      return false;
    for (int32_t i = 0; i < rooms_.Count(); ++i) adopt(i, rooms_[i]);
    state_.store(kReturned, std::memory_order_release);
    return true;
  }

 private:
  enum State : int32_t { kEmpty, kOffered, kTaking, kReturned };
  // The rooms back from the audio thread: taken (the old storage) or not.
  void Withdraw() {
    for (;;) {
      int32_t state = state_.load(std::memory_order_acquire);
      if (state == kEmpty) return;
      if (state == kReturned) {
        state_.store(kEmpty, std::memory_order_relaxed);
        return;
      }
      if (state == kOffered &&
          state_.compare_exchange_strong(state, kEmpty, std::memory_order_acq_rel, std::memory_order_acquire))
        return;
      std::this_thread::yield();
    }
  }
  void Clear() {
    for (Room& room : rooms_) room.Free();
    rooms_.Free();
  }

  std::mutex lock_;
  std::atomic<int32_t> state_{kEmpty};
  ZArray<Room> rooms_;
  // The room the owner's storage has, or will have once the offer is taken.
  int32_t room_ = 0;
};
