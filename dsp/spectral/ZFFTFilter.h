// FIR filtering by overlap-add fast convolution with a fixed delay.
//
// The filter holds the kernel's spectrum (the forward transform of the
// kernel zero-padded to N, Perm layout; the kernel has at most N/2 + 1
// taps). Every N/2 input samples are zero-padded to N, transformed,
// multiplied by that spectrum, transformed back (divided by N) and
// overlap-added with the tail of the previous block:
//
//   y = x * kernel, delayed by N/2 samples (plus the kernel's own delay).
//
// One filter may serve several channels in turn; each channel has a
// ZFFTFilterState with an input queue, an output queue and the overlap
// tail, so any block length works. A state's first Process queues the
// fixed delay of N/2 zeros; from then on every N/2 input samples add N/2
// output samples, so the output queue always holds what a block asks for.
//
// The kernel design that fills the spectrum belongs to the FIR crossover
// and the oversampler's designs; SetFftSize and Response() are what they
// fill it through.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/spectral/ZFFT.h"
#include "dsp/spectral/ZSampleQueue.h"

class ZFFTFilter;

// One channel's running state of one filter (the tail length is tied to the
// filter's N: a state is used with one filter, and recreated or cleared
// when that filter's size changes).
class ZFFTFilterState {
 public:
  ZFFTFilterState() = default;
  ZFFTFilterState(const ZFFTFilterState&) = delete;
  ZFFTFilterState& operator=(const ZFFTFilterState&) = delete;

  // Back to the created state: empty queues, zero tail, primed (the next
  // Process queues the fixed delay again). Keeps the storage; no allocation.
  void Clear();
  // Sizes the queues and the tail for blocks of up to maxBlock samples
  // through the filter, so that Process allocates nothing (allocates:
  // configuration only).
  void Reserve(const ZFFTFilter& filter, int32_t maxBlock);

  bool Primed() const { return primed_; }
  const ZSampleQueue& InputQueue() const { return input_; }
  const ZSampleQueue& OutputQueue() const { return output_; }

 private:
  friend class ZFFTFilter;

  ZSampleQueue input_;
  ZSampleQueue output_;
  ZAlignedArray<float> tail_;  // the second half of the last block, N/2 floats
  bool primed_ = true;
};

// The states of one filter user, one per channel (or per band of a
// channel, as the owner arranges); owned.
class ZFFTFilterStates {
 public:
  ZFFTFilterStates() = default;
  ZFFTFilterStates(const ZFFTFilterStates&) = delete;
  ZFFTFilterStates& operator=(const ZFFTFilterStates&) = delete;

  // Appends new empty, primed states up to count; a smaller count with
  // shrink set deletes the surplus (Shrink). Allocates.
  void SetCount(int32_t count, bool shrink);
  // From index count on deletes each state unless keepObjects, sets the
  // count and fits the pointer storage to it (freed at 0). Nothing when
  // count exceeds the current count.
  void Shrink(int32_t count, bool keepObjects);
  // Reserve of every state for blocks of up to maxBlock samples.
  void Reserve(const ZFFTFilter& filter, int32_t maxBlock);
  // Clear of every state.
  void ClearAll();

  int32_t Count() const { return states_.Count(); }
  ZFFTFilterState& operator[](int32_t i) { return *states_[i]; }
  const ZFFTFilterState& operator[](int32_t i) const { return *states_[i]; }

 private:
  ZPointerArray<ZFFTFilterState> states_;
};

class ZFFTFilter {
 public:
  ZFFTFilter() = default;
  ZFFTFilter(const ZFFTFilter&) = delete;
  ZFFTFilter& operator=(const ZFFTFilter&) = delete;

  // Sets N (a power of two) and plans the transform: the response is sized
  // to N floats, keeping what it held and zeroing new values, for the
  // designer to fill. Allocates: configuration only.
  void SetFftSize(int32_t n);

  // Filters count samples of one channel; input and output may be the same
  // block. Cost per N/2 samples: one forward and one inverse FFT of N, N/2
  // complex multiplies and a few copies of N/2. Allocates only when a queue
  // or the tail must grow (never after Reserve for the block length); takes
  // no lock. An unconfigured filter (N below 2) writes zeros. One caller at
  // a time (the transform's work area is the filter's too).
  void Process(ZFFTFilterState& state, const float* input, float* output, int32_t count);

  int32_t FftSize() const { return fftSize_; }
  // The kernel's spectrum: N floats, Perm layout.
  float* Response() { return response_.Data(); }
  const float* Response() const { return response_.Data(); }
  ZFFT& Fft() { return fft_; }
  const ZFFT& Fft() const { return fft_; }

 private:
  void FilterBlock(ZFFTFilterState& state, float* block);

  ZAlignedArray<float> response_;
  int32_t fftSize_ = 0;
  ZFFT fft_;
  // The block being transformed, N floats: the filter's own, since its
  // transform already serves one caller at a time (no pool lock per call).
  ZAlignedArray<float> block_;
};
