#include "dsp/spectral/ZSampleQueue.h"

#include "core/ZException.h"
#include "platform/vector/ZVectorCopy.h"

float* ZSampleQueue::Append(int32_t n) {
  if (n <= 0) return data_.Data() + head_ + count_;
  if (head_ + count_ + n > data_.Count()) {
    // The run goes back to the start; the storage grows only when the
    // queued samples and the new ones do not fit at all.
    zvec::Move(data_.Data() + head_, data_.Data(), count_);
    head_ = 0;
    if (count_ + n > data_.Count()) data_.SetCount(count_ + n);
  }
  float* tail = data_.Data() + head_ + count_;
  count_ += n;
  return tail;
}

void ZSampleQueue::Push(const float* samples, int32_t n) {
  if (n <= 0) return;
  zvec::Copy(samples, Append(n), n);
}

void ZSampleQueue::PushValue(float value, int32_t n) {
  if (n <= 0) return;
  zvec::Set(value, Append(n), n);
}

void ZSampleQueue::Pop(float* samples, int32_t n) {
  if (n <= 0) return;
  if (count_ < n) throw ZException(ZString("Not enough data in the queue."));
  zvec::Copy(data_.Data() + head_, samples, n);
  head_ += n;
  count_ -= n;
  if (count_ == 0) head_ = 0;
}

void ZSampleQueue::Reserve(int32_t capacity) {
  if (capacity > data_.Count()) data_.SetCount(capacity);
}
