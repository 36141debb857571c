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
  if (length == window_.Count()) return;
  window_.SetCount(length);
  invLength_ = 1.0 / static_cast<double>(length);
  Reset();
}

void ZRunningAverage::SetLengthKeep(double samples, bool allowNegative) {
  const int32_t length = LengthFor(samples);
  const int32_t old = window_.Count();
  if (length == old) return;
  if (index_ > 0) std::rotate(window_.begin(), window_.begin() + index_, window_.end());
  if (length > old) {
    window_.SetCount(length);  // the new room comes zero-filled
    StretchFloatArray(window_.Data(), old, length);
  } else {
    StretchFloatArray(window_.Data(), old, length);
    window_.SetCount(length);
  }
  if (!allowNegative) {
    for (float& v : window_) v = v < 0.0f ? 0.0f : v;
  }
  sum_ = static_cast<double>(zvec::Sum(window_.Data(), length));
  index_ = 0;
  invLength_ = 1.0 / static_cast<double>(length);
}

void ZRunningAverage::Reset() {
  index_ = 0;
  sum_ = 0.0;
  zvec::Zero(window_.Data(), window_.Count());
}

void ZRunningAverage::Free() {
  index_ = 0;
  sum_ = 0.0;
  window_.Free();
}

void ZRunningAverage::Push(const float* in, int32_t count) {
  const int32_t length = window_.Count();
  if (count <= 0 || length == 0) return;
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
  if (window_.Count() == 0) {
    zvec::Zero(out, count);
    return;
  }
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
