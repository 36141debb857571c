// Whether anything reads a group of meters, so that meters nobody looks at
// cost nothing. Two kinds of reader mark the group from any thread:
//   - a read of the whole group (a host's parameter query of any of its
//     rows, an open editor): every meter of the group fills;
//   - a follower of one meter (a macro control in meter mode reads its
//     target every block while anything reads the control's reading, see
//     ZMultiParameter::UpdateMeter): that meter alone fills, the group's
//     others stay as they would with no reader at all.
// An open editor reads every group; the audio thread passes that with the
// block. The audio thread asks once a block. A mark starts a new window of
// kUnreadSeconds of audio for its kind; a window that passes without a mark
// ends that kind's filling. Followers share one window: every meter marked
// in it fills until it passes (a follower that moved to another meter of
// the group leaves its first one filling meanwhile). A meter that stops filling is put at its silent
// value by the group's owner, so that the next read sees no stale peak or
// hold and the meter fills from there when marked again.
//
// Audio thread cost: one relaxed load a block, an exchange when a mark was
// seen, an add and a compare a kind. No lock, no allocation.
#pragma once

#include <atomic>
#include <cstdint>

class ZMeterActivity {
 public:
  static constexpr double kUnreadSeconds = 0.5;

  // The group's meters, one bit each (the owner names them); kAll is every
  // meter of any group.
  using Meters = uint8_t;
  static constexpr Meters kAll = 0x7f;

  // Any thread: a read of the whole group.
  void MarkRead() { Mark(kWholeGroup); }
  // Any thread: a follower read the meters given (a bit or bits of kAll).
  void MarkFollowed(Meters meters) { Mark(static_cast<uint8_t>(meters & kAll)); }

  // Audio thread: whether Advance without an open editor would answer 0 and
  // change nothing (no meter fills, no mark seen), so that a caller can
  // skip reading the rate.
  bool StaysIdle() const { return filling_ == 0 && marks_.load(std::memory_order_relaxed) == 0; }

  // Audio thread, once a block of samples at the given rate, wholeRead
  // when an open editor reads the group this block: the meters that fill
  // this block. The marks are taken with an exchange only when
  // the load saw one, so a mark that lands meanwhile is never lost. The
  // meters that filled the block before and fill no longer (the caller
  // puts them at silence) are Stopped() until the next call.
  Meters Advance(int32_t samples, double rate, bool wholeRead) {
    uint8_t marks = marks_.load(std::memory_order_relaxed);
    if (marks != 0) marks = marks_.exchange(0, std::memory_order_relaxed);
    if (wholeRead) marks = static_cast<uint8_t>(marks | kWholeGroup);
    const double window = kUnreadSeconds * rate;
    if ((marks & kWholeGroup) != 0) {
      groupUnread_ = 0.0;
      groupFills_ = true;
    } else if (groupFills_) {
      groupUnread_ += samples;
      groupFills_ = groupUnread_ <= window;
    }
    if ((marks & kAll) != 0) {
      followed_ = static_cast<Meters>(followed_ | (marks & kAll));
      followUnread_ = 0.0;
    } else if (followed_ != 0) {
      followUnread_ += samples;
      if (followUnread_ > window) followed_ = 0;
    }
    const Meters now = groupFills_ ? kAll : followed_;
    stopped_ = static_cast<Meters>(filling_ & ~now);
    filling_ = now;
    return now;
  }
  Meters Filling() const { return filling_; }
  Meters Stopped() const { return stopped_; }

 private:
  static constexpr uint8_t kWholeGroup = 0x80;

  void Mark(uint8_t bits) {
    if ((marks_.load(std::memory_order_relaxed) & bits) != bits) marks_.fetch_or(bits, std::memory_order_relaxed);
  }

  std::atomic<uint8_t> marks_{0};
  // Audio thread only. A fresh group fills whole for its first window.
  Meters filling_ = kAll;
  Meters stopped_ = 0;
  Meters followed_ = 0;  // the meters followers marked in the follow window
  bool groupFills_ = true;
  double groupUnread_ = 0.0;
  double followUnread_ = 0.0;
};
