#include "dsp/spectral/ZFFTFilter.h"

#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorComplex.h"
#include "platform/vector/ZVectorCopy.h"

void ZFFTFilterState::Clear() {
  input_.Clear();
  output_.Clear();
  zvec::Zero(tail_.Data(), tail_.Count());
  primed_ = true;
  loneAt_ = -1;
}

void ZFFTFilterState::Reserve(const ZFFTFilter& filter, int32_t maxBlock) {
  const int32_t h = filter.FftSize() / 2;
  if (maxBlock < 0) maxBlock = 0;
  // Between two calls the queues hold h samples together; within a call the
  // input queue holds less than h and the output queue up to h + count.
  // Twice that room lets the queued run slide along before it must move.
  input_.Reserve(h);
  output_.Reserve(2 * (h + maxBlock));
  if (tail_.Count() < h) tail_.SetCount(h);
}

void ZFFTFilterState::ReservePolyphase(const ZFFTFilter& filter, int32_t maxCount, bool interpolate) {
  const int32_t factor = filter.PolyphaseFactor();
  if (factor < 2) return;
  const int32_t h = filter.FftSize() / 2;
  if (maxCount < 0) maxCount = 0;
  // A block is `length` input samples giving `produced` output ones (the
  // delay is one block's output); the rule of Reserve in those units.
  const int32_t length = interpolate ? h / factor : h;
  const int32_t produced = interpolate ? h : h / factor;
  const int32_t outputs = interpolate ? maxCount * factor : maxCount;
  input_.Reserve(length);
  output_.Reserve(2 * (produced + outputs));
  if (tail_.Count() < produced) tail_.SetCount(produced);
  const int32_t places = factor == 2 ? (interpolate ? 2 : 1) * filter.FftSize() : 0;
  if (lone_.Count() < places) lone_.SetCount(places);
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
  if (block_.Count() != n) block_.SetCount(n);
  fftSize_ = n;
  fft_.SetSize(n);
  // The phases were split from the former response.
  polyphaseFactor_ = 0;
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
  fft_.SetSize(n);
  // The blocks of h samples are the queued input followed by this call's:
  // the first one starts with what the input queue holds, the others come
  // straight from the input, and what is left over is queued.
  int32_t used = 0;
  if (state.input_.Count() + count >= h) {
    float* block = block_.Data();
    const int32_t queued = state.input_.Count();
    state.input_.Pop(block, queued);
    used = h - queued;
    zvec::Copy(input, block + queued, used);
    FilterBlock(state, block);
    for (; count - used >= h; used += h) {
      zvec::Copy(input + used, block, h);
      FilterBlock(state, block);
    }
  }
  state.input_.Push(input + used, count - used);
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
  zvec::Add(block, tail, state.output_.Append(h), h);
  zvec::Copy(block + h, tail, h);
}
