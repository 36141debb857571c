// The overlapping-frame analyser: collects the samples it is fed into frames
// of N samples (a power of two) that overlap by d samples, and for every
// full frame hands the plain frame, the frame times a Hann window and its
// spectrum (Perm layout, unscaled forward transform) to three hooks that
// derived analysers override. No resynthesis: an analysis front end.
//
//   d = trunc(overlap * N), kept within 0 .. N - 1; hop H = N - d.
//
// After Reset the first frame is complete after N samples and every later
// one after H more; a frame is produced inside the Feed call that completes
// it, so one call may produce several frames or none.
//
// Calling order: construct; SetSize; Setup; Reset; Feed per block; after a
// change of size or sample rate: SetSize, Setup, Reset. Setup plans the
// transform and grows the frames (allocates: configuration only); Feed
// allocates nothing and costs per frame one window multiply, one FFT and a
// move of d samples. One thread at a time.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/spectral/ZFFT.h"
#include "dsp/spectral/ZWindowFunction.h"

class ZSpectralProcessor {
 public:
  static constexpr double kDefaultOverlap = 0.875;

  ZSpectralProcessor() = default;
  virtual ~ZSpectralProcessor() = default;
  ZSpectralProcessor(const ZSpectralProcessor&) = delete;
  ZSpectralProcessor& operator=(const ZSpectralProcessor&) = delete;

  // The frame size N; takes effect at the next Setup. 0 = not configured.
  void SetSize(int32_t n) { size_ = n; }
  // Stores an overlap that differs by 1e-10 or more and, when the size is
  // set, runs Setup again.
  void SetOverlap(double overlap);

  // Applies size and overlap: fill cut to N, the Hann window regenerated
  // when its size changed, d and the fractions recomputed, the frames grown
  // to N (they never shrink; collected samples stay), the transform planned.
  virtual void Setup();
  // Discards the collected samples (frames zeroed). Nothing while N is 0.
  virtual void Reset();
  // Appends count samples, running the hooks for every frame that becomes
  // full. Returns at once while N is 0 (no frame could ever complete).
  void Feed(const float* samples, int32_t count);

  int32_t Size() const { return size_; }
  double Overlap() const { return overlap_; }
  double OverlapActual() const { return overlapActual_; }
  double HopFraction() const { return hopFraction_; }
  int32_t OverlapSamples() const { return overlapSamples_; }
  int32_t Fill() const { return fill_; }
  const ZWindowFunction& Window() const { return window_; }
  const ZFFT& Fft() const { return fft_; }

 protected:
  // The hooks, each with the frame size and N floats; nothing in the base.
  // The windowed frame and the spectrum live in one buffer that the
  // analyser reuses; a hook may change them in place.
  virtual void OnFrame(int32_t size, const float* frame);
  virtual void OnWindowedFrame(int32_t size, float* windowedFrame);
  virtual void OnSpectrum(int32_t size, float* spectrum);

 private:
  void CompleteFrame();

  int32_t size_ = 0;
  double overlap_ = kDefaultOverlap;
  double overlapActual_ = 0.0;
  double hopFraction_ = 0.0;
  int32_t overlapSamples_ = 0;
  ZAlignedArray<float> inputFrame_;
  ZAlignedArray<float> workFrame_;
  int32_t fill_ = 0;
  ZWindowFunction window_;
  ZFFT fft_;
};

// d for a frame size and a requested overlap: trunc(overlap * N) within
// 0 .. N - 1 (0 for N below 1). Shared with the spectral filter bank.
int32_t SpectralOverlapSamples(int32_t size, double overlap);
