#include "dsp/ZRunningAverage.h"

#include <algorithm>

#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorStats.h"

ZRunningAverage::ZRunningAverage() { window_.SetCount(1); }

int32_t ZRunningAverage::LengthFor(double samples) {
  // Written so that NaN lands on 1 and no conversion overflows.
  if (!(samples >= 1.0)) return 1;
  if (samples >= static_cast<double>(kMaxLength)) return kMaxLength;
  return static_cast<int32_t>(samples);
}

void ZRunningAverage::SetLength(double samples) {
  const int32_t length = LengthFor(samples);
  if (length == length_) return;
  Resize(length);
  invLength_ = 1.0 / static_cast<double>(length);
  Reset();
}

void ZRunningAverage::SetLengthKeep(double samples, bool allowNegative) {
  const int32_t length = LengthFor(samples);
  const int32_t old = length_;
  if (length == old) return;
  // Rotated and stretched zeros stay zeros; otherwise the pass reaches
  // both lengths.
  if (touched_ > 0) Touch(std::max(old, length));
  if (index_ > 0) std::rotate(window_.begin(), window_.begin() + index_, window_.begin() + old);
  if (length > old) {
    Resize(length);
    // Storage kept from a longer window holds stale samples.
    zvec::Zero(window_.Data() + old, length - old);
    StretchFloatArray(window_.Data(), old, length);
  } else {
    StretchFloatArray(window_.Data(), old, length);
    Resize(length);
  }
  if (!allowNegative) {
    float* w = window_.Data();
    for (int32_t i = 0; i < length; ++i) w[i] = w[i] < 0.0f ? 0.0f : w[i];
  }
  sum_ = static_cast<double>(zvec::Sum(window_.Data(), length));
  index_ = 0;
  invLength_ = 1.0 / static_cast<double>(length);
}

void ZRunningAverage::Reserve(double samples) {
  reserved_ = std::max(reserved_, LengthFor(samples));
  const int32_t room = zarray::TargetCapacity(reserved_, 8);
  if (window_.Capacity() >= room) return;
  ZAlignedArray<float, 8> grown;
  grown.SetCapacity(room);
  AdoptStorage(grown);
}

bool ZRunningAverage::AdoptStorage(ZAlignedArray<float, 8>& room) {
  if (room.Capacity() <= window_.Capacity() || room.Capacity() < length_) return false;
  // Past the window the storage holds zeros or samples a longer window left
  // (touched_ says which): only what the window holds moves, the rest of
  // the room is zero.
  if (room.Count() < length_) room.SetCount(length_);
  const int32_t live = std::min(length_, touched_);
  if (live > 0) zvec::Copy(window_.Data(), room.Data(), live);
  window_.Swap(room);
  touched_ = live;
  reserved_ = std::max(reserved_, window_.Capacity());
  return true;
}

void ZRunningAverage::Resize(int32_t length) {
  if (reserved_ > 0 && length <= window_.Capacity()) {
    // Within the reservation the storage's count only grows (zero-filled,
    // no allocation) and never shrinks, so the room stays; pages beyond
    // the longest window used stay untouched.
    if (window_.Count() < length) window_.SetCount(length);
  } else {
    window_.SetCount(length);
  }
  length_ = length;
}

void ZRunningAverage::Reset() {
  index_ = 0;
  sum_ = 0.0;
  zvec::Zero(window_.Data(), std::min(length_, touched_));
  // Samples past the window, left from a longer one, may still be set.
  touched_ = touched_ > length_ ? touched_ : 0;
}

void ZRunningAverage::Free() {
  index_ = 0;
  sum_ = 0.0;
  length_ = 0;
  reserved_ = 0;
  touched_ = 0;
  window_.Free();
}

void ZRunningAverage::Push(const float* in, int32_t count) {
  const int32_t length = length_;
  if (count <= 0 || length == 0) return;
  Touch(length);
  if (count >= length) {
    zvec::Copy(in + (count - length), window_.Data(), length);
    sum_ = static_cast<double>(zvec::Sum(window_.Data(), length));
    index_ = 0;
    return;
  }
  for (int32_t i = 0; i < count; ++i) UpdateSample(in[i]);
}

void ZRunningAverage::Process(const float* in, float* out, int32_t count) {
  if (count <= 0) return;
  if (length_ == 0) {
    zvec::Zero(out, count);
    return;
  }
  Touch(length_);
  for (int32_t i = 0; i < count; ++i) {
    UpdateSample(in[i]);
    out[i] = static_cast<float>(sum_);
  }
  const float scale = static_cast<float>(invLength_);
  for (int32_t i = 0; i < count; ++i) {
    const float mean = out[i] * scale;
    out[i] = mean < 0.0f ? 0.0f : mean;
  }
}

void ZRunningAverage::SetMeasurement(double sum, double invLength) {
  sum_ = sum;
  invLength_ = invLength;
}
