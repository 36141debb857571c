#include "dsp/ZDelayLine.h"

#include <algorithm>

#include "dsp/kernels/ZStereoKernels.h"
#include "platform/vector/ZVectorCopy.h"

namespace {

// Below this length or block size a per-sample swap beats the copies.
constexpr int32_t kShortRun = 16;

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
  if (room > buffer_.Capacity()) buffer_.SetCapacity(room);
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
  if (length_ < kShortRun || count < kShortRun) {
    float* ring = buffer_.Data();
    int32_t p = position_;
    for (int32_t i = 0; i < count; ++i) {
      const float x = samples[i];
      samples[i] = ring[p];
      ring[p] = x;
      if (++p == length_) p = 0;
    }
    position_ = p;
    return;
  }
  // In place the block and the ring swap their samples: a chunk never
  // exceeds L, so each ring slot it reads holds the sample L back (from
  // before the call or from the chunk before) and takes the block's. One
  // pass over the chunk where a copy through a stack block and the
  // exchange's two copies took three (at a 32-sample block, two library
  // calls fewer as well).
  float* ring = buffer_.Data();
  for (int32_t done = 0; done < count;) {
    const int32_t n = std::min(length_, count - done);
    const int32_t first = std::min(n, length_ - position_);
    zkernel::SwapArrays(samples + done, ring + position_, first);
    if (n > first) zkernel::SwapArrays(samples + done + first, ring, n - first);
    position_ += n;
    if (position_ >= length_) position_ -= length_;
    done += n;
  }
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
