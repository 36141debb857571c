// Whether anything reads a group of meters, so that meters nobody looks at
// cost nothing. A reader (a host's parameter query, a macro control that
// follows a meter, an open editor) marks the group read from any thread:
// one relaxed store. The audio thread asks once a block: a mark starts a
// new window of kUnreadSeconds of audio; a window that passes without a
// mark pauses the group. A paused group fills nothing; on pausing its
// owner puts the meters at their silent values, so that the next read sees
// no stale peak or hold and the meters fill from there when marked again.
//
// Audio thread cost: one relaxed load a block, an exchange when a mark was
// seen, an add and a compare. No lock, no allocation.
#pragma once

#include <atomic>
#include <cstdint>

class ZMeterActivity {
 public:
  static constexpr double kUnreadSeconds = 0.5;

  enum Step : uint8_t {
    kFill,   // fill the meters this block
    kPause,  // the window passed: put the meters at silence, fill nothing
    kIdle,   // paused: fill nothing
  };

  // Any thread.
  void MarkRead() { read_.store(true, std::memory_order_relaxed); }

  // Audio thread: whether Advance would answer kIdle and change nothing
  // (paused, no mark seen), so that a caller can skip reading the rate.
  bool StaysIdle() const { return paused_ && !read_.load(std::memory_order_relaxed); }

  // Audio thread, once a block of samples at the given rate. The mark is
  // taken with an exchange only when the load saw it, so a mark that lands
  // meanwhile is never lost.
  Step Advance(int32_t samples, double rate) {
    if (read_.load(std::memory_order_relaxed) && read_.exchange(false, std::memory_order_relaxed)) {
      unread_ = 0.0;
      paused_ = false;
      return kFill;
    }
    if (paused_) return kIdle;
    unread_ += samples;
    if (unread_ <= kUnreadSeconds * rate) return kFill;
    paused_ = true;
    return kPause;
  }

 private:
  std::atomic<bool> read_{false};
  // Audio thread only.
  double unread_ = 0.0;
  bool paused_ = false;
};
