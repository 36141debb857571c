// The sum of the last L samples of a signal in a ring window, so that a mean
// over a fixed time (an RMS window, a loudness window) costs one addition and
// one subtraction per sample.
//
// The sum is carried in double to keep the drift of the add-and-subtract
// update small, and is recomputed from the window on every length change and
// on every block at least as long as the window. The mean is Sum() *
// InvLength().
//
// Storage: up to 8 samples inside the object, beyond that a 32-byte aligned
// heap block of the next power of two. Only the length changes allocate.
//
// No lock: one processing object owns it and uses it on one thread at a time.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

class ZRunningAverage {
 public:
  // The longest window; longer requests are cut to it.
  static constexpr int32_t kMaxLength = 1 << 30;

  // A window of one zero sample.
  ZRunningAverage();
  ZRunningAverage(const ZRunningAverage&) = delete;
  ZRunningAverage& operator=(const ZRunningAverage&) = delete;

  // L = samples truncated toward zero, at least 1 (NaN gives 1). A new
  // length clears: window zeroed, sum 0, index 0, invLength 1/L; the same
  // length changes nothing. Allocates when the window outgrows its storage.
  void SetLength(double samples);
  // Changes the length keeping the history: the window, put in time order,
  // is resampled to the new length by linear interpolation (growing stretches
  // it, shrinking compresses it, a single value is repeated); values below 0
  // become 0 unless allowNegative. Then sum = the window's total, index 0,
  // invLength 1/L. The same length changes nothing. Cost: one pass over the
  // window; allocates when it outgrows its storage.
  void SetLengthKeep(double samples, bool allowNegative);
  // Window zeroed, sum 0, index 0; the length stays. Cost: one pass, none
  // when nothing was fed since the window was last zeroed.
  void Reset();
  // Releases the heap storage: length 0, sum 0, index 0, no reservation.
  // Push then does nothing and Process writes zeros, until a length is set
  // again.
  void Free();
  // Storage for windows of up to `samples` (as SetLength counts them), so
  // that length changes within it, longer or shorter, never allocate and
  // keep the storage; the length and history stay (only the window moves
  // into a grown room). Allocates: set-up only.
  void Reserve(double samples);
  // Trades the storage for a larger room made elsewhere (ZRoomOffer): the
  // window's samples move into it (its other samples are 0), length, sum
  // and index stay, the room counts as reserved, and the room is left
  // holding the old storage. False, changing nothing, when the room is not
  // larger. Cost: one copy of the window; never allocates: for the audio
  // thread.
  bool AdoptStorage(ZAlignedArray<float, 8>& room);
  int32_t Capacity() const { return window_.Capacity(); }

  // Feeds a block. A block of at least L samples replaces the window with
  // its last L samples and their total (double accumulation), index 0;
  // shorter blocks update sample by sample. Cost: constant per sample, no
  // allocation. A count of 0 or less does nothing.
  void Push(const float* in, int32_t count);
  // Feeds a block and writes the running mean after each sample into out,
  // negative results (rounding leftovers of the running sum) raised to 0.
  // in and out may be the same block. Cost: constant per sample, no
  // allocation.
  void Process(const float* in, float* out, int32_t count);

  // Sets the measurement directly, for owners that hold a fixed level in
  // place of a signal (the mean becomes sum * invLength). The window is left
  // alone, so the next Push or Process goes on from its samples.
  void SetMeasurement(double sum, double invLength);

  int32_t Length() const { return length_; }
  int32_t Index() const { return index_; }
  double Sum() const { return sum_; }
  double InvLength() const { return invLength_; }
  double Mean() const { return sum_ * invLength_; }
  // The ring storage; the oldest sample is at Index().
  const float* Window() const { return window_.Data(); }

 private:
  static int32_t LengthFor(double samples);
  // The window's length, the storage's count grown to it (without a
  // reservation the count follows it, with the array's allocation rules).
  void Resize(int32_t length);
  // The first samples of the storage that may hold other than 0: every
  // sample from here on is 0 (the storage grows zero-filled), so a reset
  // of a window nothing was fed since zeroes nothing (a state load sets
  // its modules up twice, each set-up resetting windows of seconds).
  void Touch(int32_t extent) { touched_ = extent > touched_ ? extent : touched_; }
  void UpdateSample(float x) {
    const float old = window_[index_];
    window_[index_] = x;
    if (++index_ == length_) index_ = 0;
    sum_ = sum_ + static_cast<double>(x) - static_cast<double>(old);
  }

  int32_t index_ = 0;
  double sum_ = 0.0;
  double invLength_ = 1.0;
  int32_t length_ = 1;
  // The reserved length: the storage has room for this many samples.
  int32_t reserved_ = 0;
  int32_t touched_ = 0;
  // The storage: Count() is at least length_ (the window is its first
  // length_ samples).
  ZAlignedArray<float, 8> window_;
};
