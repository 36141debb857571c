// A whole-sample delay of one float channel through a ring buffer: latency
// compensation of paths that bypass a latency-bearing stage, alignment of a
// dry signal, delay and comb generators.
//
// When the length changes while the line holds audio, the history is
// stretched or compressed to the new length by linear interpolation instead
// of being cut or padded, so a latency change does not click.
//
// A new line has length 0 and delay 0 and passes its input through until a
// length is set. A value record for arrays of lines: the storage holds no
// pointer into the object itself, so the record may be relocated as bytes;
// it is freed with the record. No lock: one thread at a time.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

class ZDelayLine {
 public:
  // Shortening to at least this many samples hands the storage back.
  static constexpr int32_t kReleaseLength = 1250000;

  ZDelayLine() = default;
  ZDelayLine(const ZDelayLine&) = delete;
  ZDelayLine& operator=(const ZDelayLine&) = delete;

  // Stores the delay in samples (0 or less: pass-through) and sets the ring
  // length to max(delay, 1), resampling the history, oldest sample first,
  // by linear interpolation: from one sample every slot repeats it; growing
  // and shrinking keep the oldest and the newest sample at the ends;
  // shrinking to 1 keeps the oldest. True when the ring length changed.
  // The storage grows to the next power of two and is kept on shortening,
  // unless the new length is kReleaseLength or more. Cost: one pass over
  // the history; allocates when the storage grows. Not for the audio
  // thread while it grows. The same length again (a module sets it every
  // block) is decided inline.
  bool SetLength(int32_t delay) {
    if ((delay > 1 ? delay : 1) != length_) return ChangeLength(delay);
    delay_ = delay;
    return false;
  }
  // Grows the storage (to the next power of two) so that SetLength up to
  // `delay` does not allocate; length, delay, position and history stay.
  // Allocates: not for the audio thread.
  void Reserve(int32_t delay);
  // Zeroes the history; length, delay and position stay.
  void Clear();
  // Frees the storage: length, delay and position 0 (pass-through).
  void Release();
  // Forgets the line as Release does but keeps the storage, so that a
  // set-up that comes back to the same room neither frees nor allocates.
  // The next SetLength zeroes what it uses; a Reserve beyond the storage
  // allocates afresh, copying nothing.
  void Restart();
  // Trades the storage for a larger room made elsewhere (ZRoomOffer): the
  // ring's samples move into it, position, length and delay stay, and the
  // room is left holding the old storage. False, changing nothing, when
  // the room is not larger. Cost: one copy of the ring (Length() samples);
  // never allocates: for the audio thread.
  bool AdoptStorage(ZAlignedArray<float>& room);

  // Delays a block in place: out[i] = in[i - L], the history giving the
  // first L samples. Pass-through while the delay is 0 or less. Cost: a
  // vector swap of the block with the ring's contiguous runs (per sample
  // for short lengths or blocks), no allocation.
  void Process(float* samples, int32_t count);
  // The same from in into out, which is Process when they are the same
  // block; they must not overlap otherwise. Pass-through copies.
  void ProcessToOutput(const float* in, float* out, int32_t count);
  // ProcessToOutput for a caller with no use for what leaves the line: the
  // ring and the position end as a pass would leave them (only the newest
  // min(count, L) samples are written). Nothing while the delay is 0 or
  // less. Cost: a copy of at most L samples in one or two runs.
  void Feed(const float* in, int32_t count);
  // Process in two steps, for a caller that forms the block itself: where
  // the delay is on and the ring's run from the position holds count
  // samples (1 or more) in one piece, the run, advanced past: it holds the
  // samples out[0..count) the block delays, and the caller reads them and
  // then writes the block's own there. Null, changing nothing, otherwise
  // (Process then). Cost: a few compares, inline.
  float* TakeRun(int32_t count) {
    if (delay_ <= 0 || count <= 0 || count > length_ - position_) return nullptr;
    float* at = buffer_.Data() + position_;
    position_ = position_ + count == length_ ? 0 : position_ + count;
    return at;
  }

  int32_t Length() const { return length_; }
  int32_t Delay() const { return delay_; }
  // Ring index of the oldest sample, where the next input goes.
  int32_t Position() const { return position_; }
  // The ring storage (Length() samples from Data()).
  const float* Data() const { return buffer_.Data(); }
  int32_t Capacity() const { return buffer_.Capacity(); }

 private:
  // SetLength to a ring length other than the current one.
  bool ChangeLength(int32_t delay);
  // Moves the ring into time order, oldest first, with position 0.
  void Unroll();
  // Reads the n <= L oldest samples into out and writes n input samples in
  // their place (in and out distinct); position advances by n modulo L.
  void Exchange(const float* in, float* out, int32_t n);

  ZAlignedArray<float> buffer_;
  int32_t length_ = 0;
  int32_t delay_ = 0;
  int32_t position_ = 0;
};
