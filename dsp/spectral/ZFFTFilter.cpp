#include "dsp/spectral/ZFFTFilter.h"

#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorComplex.h"
#include "platform/vector/ZVectorCopy.h"
#include "system/ZScratchBufferPool.h"

void ZFFTFilterState::Clear() {
  input_.Clear();
  output_.Clear();
  zvec::Zero(tail_.Data(), tail_.Count());
  primed_ = true;
}

void ZFFTFilterState::Reserve(const ZFFTFilter& filter, int32_t maxBlock) {
  const int32_t h = filter.FftSize() / 2;
  if (maxBlock < 0) maxBlock = 0;
  // Between two calls the queues hold h samples together; within a call the
  // input queue reaches h - 1 + count and the output queue h + count.
  input_.Reserve(h + maxBlock);
  output_.Reserve(h + maxBlock);
  if (tail_.Count() < h) tail_.SetCount(h);
}

void ZFFTFilterStates::SetCount(int32_t count, bool shrink) {
  while (states_.Count() < count) states_.Add(new ZFFTFilterState());
  if (count < states_.Count() && shrink) Shrink(count, false);
}

void ZFFTFilterStates::Shrink(int32_t count, bool keepObjects) { states_.Truncate(count, keepObjects); }

void ZFFTFilterStates::Reserve(const ZFFTFilter& filter, int32_t maxBlock) {
  for (ZFFTFilterState* state : states_) state->Reserve(filter, maxBlock);
}

void ZFFTFilterStates::ClearAll() {
  for (ZFFTFilterState* state : states_) state->Clear();
}

void ZFFTFilter::SetFftSize(int32_t n) {
  if (n < 0) n = 0;
  if (response_.Count() != n) response_.SetCount(n);
  fftSize_ = n;
  fft_.SetSize(n);
}

void ZFFTFilter::Process(ZFFTFilterState& state, const float* input, float* output, int32_t count) {
  if (count <= 0) return;
  const int32_t n = fftSize_;
  const int32_t h = n / 2;
  if (h < 1) {
    zvec::Zero(output, count);
    return;
  }
  if (state.tail_.Count() < h) state.tail_.SetCount(h);  // new values come zeroed
  if (state.primed_) {
    state.primed_ = false;
    state.output_.PushValue(0.0f, h);
  }
  state.input_.Push(input, count);
  fft_.SetSize(n);
  ZScopedScratchBuffer scratch;
  float* block = nullptr;
  while (state.input_.Count() >= h) {
    if (block == nullptr) block = scratch.Acquire(n * static_cast<int32_t>(sizeof(float)));
    state.input_.Pop(block, h);
    FilterBlock(state, block);
  }
  state.output_.Pop(output, count);
}

// One block of h input samples in block[0 .. h) into h output samples.
void ZFFTFilter::FilterBlock(ZFFTFilterState& state, float* block) {
  const int32_t n = fftSize_;
  const int32_t h = n / 2;
  const float* response = response_.Data();
  float* tail = state.tail_.Data();
  zvec::Zero(block + h, n - h);
  fft_.Forward(block);
  // DC and Nyquist are real; the bins between are complex pairs.
  block[0] *= response[0];
  block[1] *= response[1];
  zvec::MultiplyComplex(response + 2, block + 2, h - 1);
  fft_.Inverse(block);
  fft_.ApplyOutputScale(block);
  zvec::Add(tail, block, h);
  state.output_.Push(block, h);
  zvec::Copy(block + h, tail, h);
}
