#include "dsp/ZDelayLine.h"

#include <algorithm>

#include "dsp/kernels/ZStereoKernels.h"
#include "platform/vector/ZVectorCopy.h"

namespace {

// Below this length or block size a per-sample swap beats the copies.
constexpr int32_t kShortRun = 16;

// Delays a block in place through a ring of `length` samples from
// `position` (advanced): sample by sample for short lengths or blocks, else
// the block and the ring swap their samples. A chunk never exceeds the
// length, so each ring slot it reads holds the sample `length` back (from
// before the call or from the chunk before) and takes the block's. One pass
// over the chunk where a copy through a stack block and the exchange's two
// copies took three (at a 32-sample block, two library calls fewer as
// well).
[[gnu::noinline]] void SwapWithRing(float* samples, int32_t count, float* ring, int32_t length, int32_t& position) {
  if (length < kShortRun || count < kShortRun) {
    int32_t p = position;
    for (int32_t i = 0; i < count; ++i) {
      const float x = samples[i];
      samples[i] = ring[p];
      ring[p] = x;
      if (++p == length) p = 0;
    }
    position = p;
    return;
  }
  for (int32_t done = 0; done < count;) {
    const int32_t n = std::min(length, count - done);
    const int32_t first = std::min(n, length - position);
    zkernel::SwapArrays(samples + done, ring + position, first);
    if (n > first) zkernel::SwapArrays(samples + done + first, ring, n - first);
    position += n;
    if (position >= length) position -= length;
    done += n;
  }
}

}  // namespace

void ZDelayLine::Unroll() {
  if (position_ > 0) {
    float* ring = buffer_.Data();
    std::rotate(ring, ring + position_, ring + length_);
  }
  position_ = 0;
}

bool ZDelayLine::ChangeLength(int32_t delay) {
  delay_ = delay;
  const int32_t length = delay > 1 ? delay : 1;
  if (length == length_) return false;
  Unroll();
  const int32_t old = length_;
  if (length > old) {
    // Storage kept from a longer past holds stale samples: clear the room.
    if (length > buffer_.Count()) buffer_.SetCount(length);
    zvec::Zero(buffer_.Data() + old, length - old);
    StretchFloatArray(buffer_.Data(), old, length);
  } else {
    // Shrinking to one sample keeps the oldest, which is already in place.
    StretchFloatArray(buffer_.Data(), old, length);
    if (length >= kReleaseLength) buffer_.SetCount(length);
  }
  length_ = length;
  return true;
}

void ZDelayLine::Reserve(int32_t delay) {
  const int32_t room = zarray::TargetCapacity(delay > 1 ? delay : 1, 0);
  if (room <= buffer_.Capacity()) return;
  // Only the ring moves: storage kept from a longer past, or a restarted
  // line's, carries nothing stale into the new room.
  ZAlignedArray<float> grown;
  grown.SetCapacity(room);
  AdoptStorage(grown);
}

bool ZDelayLine::AdoptStorage(ZAlignedArray<float>& room) {
  if (room.Capacity() <= buffer_.Capacity() || room.Capacity() < length_) return false;
  if (room.Count() < length_) room.SetCount(length_);
  if (length_ > 0) zvec::Copy(buffer_.Data(), room.Data(), length_);
  buffer_.Swap(room);
  return true;
}

void ZDelayLine::Clear() { zvec::Zero(buffer_.Data(), length_); }

void ZDelayLine::Release() {
  buffer_.Free();
  length_ = 0;
  delay_ = 0;
  position_ = 0;
}

void ZDelayLine::Restart() {
  length_ = 0;
  delay_ = 0;
  position_ = 0;
}

void ZDelayLine::Exchange(const float* in, float* out, int32_t n) {
  float* ring = buffer_.Data();
  const int32_t first = std::min(n, length_ - position_);
  zvec::Copy(ring + position_, out, first);
  zvec::Copy(in, ring + position_, first);
  if (n > first) {
    // The wrapped part lies below position, not yet overwritten.
    zvec::Copy(ring, out + first, n - first);
    zvec::Copy(in + first, ring, n - first);
  }
  position_ += n;
  if (position_ >= length_) position_ -= length_;
}

void ZDelayLine::Process(float* samples, int32_t count) {
  if (delay_ <= 0 || count <= 0) return;
  // The usual block fits in the ring's run from the position: one swap,
  // reached with no frame of this function's own (about eight a host block
  // in the product).
  const int32_t room = length_ - position_;
  if (count >= kShortRun && count <= room) {
    float* at = buffer_.Data() + position_;
    position_ = count == room ? 0 : position_ + count;
    zkernel::SwapArrays(samples, at, count);
    return;
  }
  SwapWithRing(samples, count, buffer_.Data(), length_, position_);
}

void ZDelayLine::Feed(const float* in, int32_t count) {
  if (delay_ <= 0 || count <= 0) return;
  // Of a block longer than the ring only the last L samples stay, each in
  // the slot the sample-by-sample pass gives it: from the position the
  // earlier ones advanced it to.
  const int32_t kept = std::min(count, length_);
  int32_t at = static_cast<int32_t>((static_cast<int64_t>(position_) + (count - kept)) % length_);
  const float* from = in + (count - kept);
  const int32_t first = std::min(kept, length_ - at);
  float* ring = buffer_.Data();
  zvec::Copy(from, ring + at, first);
  zvec::Copy(from + first, ring, kept - first);
  at += kept;
  position_ = at >= length_ ? at - length_ : at;
}

void ZDelayLine::ProcessToOutput(const float* in, float* out, int32_t count) {
  if (in == out) {
    Process(out, count);
    return;
  }
  if (count <= 0) return;
  if (delay_ <= 0) {
    zvec::Copy(in, out, count);
    return;
  }
  if (length_ < kShortRun && count > length_) {
    float* ring = buffer_.Data();
    int32_t p = position_;
    for (int32_t i = 0; i < count; ++i) {
      out[i] = ring[p];
      ring[p] = in[i];
      if (++p == length_) p = 0;
    }
    position_ = p;
    return;
  }
  for (int32_t done = 0; done < count;) {
    const int32_t n = std::min(length_, count - done);
    Exchange(in + done, out + done, n);
    done += n;
  }
}
