#include "dsp/spectral/ZSampleQueue.h"

#include "core/ZException.h"
#include "platform/vector/ZVectorCopy.h"

float* ZSampleQueue::Grow(int32_t n) {
  if (count_ + n > data_.Count()) data_.SetCount(count_ + n);
  float* tail = data_.Data() + count_;
  count_ += n;
  return tail;
}

void ZSampleQueue::Push(const float* samples, int32_t n) {
  if (n <= 0) return;
  zvec::Copy(samples, Grow(n), n);
}

void ZSampleQueue::PushValue(float value, int32_t n) {
  if (n <= 0) return;
  zvec::Set(value, Grow(n), n);
}

void ZSampleQueue::Pop(float* samples, int32_t n) {
  if (n <= 0) return;
  if (count_ < n) throw ZException(ZString("Not enough data in the queue."));
  float* data = data_.Data();
  zvec::Copy(data, samples, n);
  zvec::Move(data + n, data, count_ - n);
  count_ -= n;
}

void ZSampleQueue::Reserve(int32_t capacity) {
  if (capacity > data_.Count()) data_.SetCount(capacity);
}
