/*
 * Cuts a sample stream into overlapping frames and offers each to three hooks: raw, windowed and
 * transformed. Feed fills the frame and CompleteFrame runs the hooks in that order, then keeps the
 * last d samples as the start of the next frame. Nothing is resynthesised here.
 */
#include "dsp/spectral/ZSpectralProcessor.h"

#include <algorithm>
#include <cmath>

#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"

int32_t SpectralOverlapSamples(int32_t size, double overlap) {
  if (size < 1) return 0;
  const double samples = overlap * size;
  // Written so that NaN lands on 0 and no conversion overflows.
  if (!(samples >= 1.0)) return 0;
  // Keeps the hop at one sample or more, so frames always move on: overlap 1 with N = 2048 gives
  // 2047.
  if (samples >= static_cast<double>(size - 1)) return size - 1;
  return static_cast<int32_t>(samples);
}

void ZSpectralProcessor::SetOverlap(double overlap) {
  if (std::fabs(overlap - overlap_) < 1e-10) return;
  overlap_ = overlap;
  if (size_ > 0) Setup();
}

void ZSpectralProcessor::Setup() {
  const int32_t n = size_;
  // A smaller frame size must not leave fill_ beyond it, or Feed would compute a negative take.
  fill_ = std::min(fill_, n);
  window_.Ensure(n, ZWindowFunction::kHann, false);
  overlapSamples_ = SpectralOverlapSamples(n, overlap_);
  overlapActual_ = n > 0 ? static_cast<double>(overlapSamples_) / n : 0.0;
  hopFraction_ = 1.0 - overlap_;
  if (inputFrame_.Count() < n) inputFrame_.SetCount(n);
  if (workFrame_.Count() < n) workFrame_.SetCount(n);
  fft_.SetSize(n);
}

void ZSpectralProcessor::Reset() {
  if (size_ == 0) return;
  fill_ = 0;
  zvec::Zero(inputFrame_.Data(), inputFrame_.Count());
  zvec::Zero(workFrame_.Data(), workFrame_.Count());
}

void ZSpectralProcessor::Feed(const float* samples, int32_t count) {
  const int32_t n = size_;
  if (n <= 0) return;
  fft_.SetSize(n);
  while (count > 0) {
    const int32_t take = std::min(count, n - fill_);
    zvec::Copy(samples, inputFrame_.Data() + fill_, take);
    fill_ += take;
    count -= take;
    samples += take;
    if (fill_ == n) CompleteFrame();
  }
}

void ZSpectralProcessor::CompleteFrame() {
  const int32_t n = size_;
  float* frame = inputFrame_.Data();
  float* work = workFrame_.Data();
  OnFrame(n, frame);
  zvec::Multiply(frame, window_.Samples(), work, n);
  OnWindowedFrame(n, work);
  fft_.Forward(work);
  OnSpectrum(n, work);
  const int32_t d = overlapSamples_;
  // The windowing went to the work frame, so these samples are still raw; the ranges overlap when
  // d exceeds the hop, hence a move.
  zvec::Move(frame + (n - d), frame, d);
  fill_ = d;
}

void ZSpectralProcessor::OnFrame(int32_t, const float*) {}
void ZSpectralProcessor::OnWindowedFrame(int32_t, float*) {}
void ZSpectralProcessor::OnSpectrum(int32_t, float*) {}
