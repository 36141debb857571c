// The linear-phase band splitter of the crossover types "Analog LP",
// "Linear-phase" and "Hybrid": one FIR filter per band, run by FFT
// convolution (ZFFTFilter). Every band has the group delay a/2 of the
// design length a; with the FFT filter's frame of N/2 = a samples a band
// reaches the output 3a/2 samples late.
//
//   DesignFromAnalog   "Analog LP": each band the magnitude of the analog
//                      crossover's band with zero phase, a symmetric kernel
//                      centred on tap a/2 (three FFTs per band)
//   DesignLinearPhase  "Linear-phase": Kaiser-windowed sinc low-passes of
//                      a/2 + 1 taps; band 0 the lowest, the top band its
//                      complement of the top split, the middle bands the
//                      product (in the frequency domain) of their split's
//                      low-pass and the complement of the split below.
//                      "Hybrid": each split's sinc shortened to about 12.5
//                      periods of its frequency.
// The bands add up to a delay of a/2 wherever the transition regions of
// non-adjacent splits do not overlap (exactly for two bands).
//
// A redesign rewrites kernels and spectra but not the per-channel filter
// states, so a split moved while playing changes the filter on the next
// frame; with the band count and length unchanged it reuses the band
// filters' storage and transform plans and allocates nothing (the
// multiband base redesigns inside a block). Designs run under the owner's
// lock; the audio thread reads the kernels under the processing lock.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/crossover/ZAnalogCrossover.h"
#include "dsp/spectral/ZFFT.h"
#include "dsp/spectral/ZFFTFilter.h"

class ZFIRCrossover {
 public:
  ZFIRCrossover() = default;
  ZFIRCrossover(const ZFIRCrossover&) = delete;
  ZFIRCrossover& operator=(const ZFIRCrossover&) = delete;

  // Grows the band filters to n or, with shrink, deletes those beyond n.
  void SetBandCount(int32_t n, bool shrink);
  // "Analog LP" from an analog crossover designed for the same n; length a
  // is rounded up to a power of two. Nothing beyond the count below 2.
  void DesignFromAnalog(int32_t n, ZAnalogCrossover& analog, int32_t length);
  // "Linear-phase" (hybrid false) and "Hybrid" from n-1 split frequencies
  // in Hz; length a is a power of two. Nothing beyond the count below 2.
  void DesignLinearPhase(int32_t n, const double* frequencies, double sampleRate, int32_t length, bool hybrid);
  // Deletes every band filter and frees the transform.
  void Clear();

  int32_t BandCount() const { return bandCount_; }
  int32_t FilterCount() const { return kernels_.Count(); }
  ZFFTFilter& Band(int32_t band) { return *kernels_[band]; }
  const ZFFTFilter& Band(int32_t band) const { return *kernels_[band]; }

 private:
  int32_t bandCount_ = 0;
  ZPointerArray<ZFFTFilter> kernels_;
  // The transform of the "Analog LP" design and its impulse-response state,
  // kept so that a redesign reuses them.
  ZFFT fft_;
  ZAnalogCrossoverState analogState_;
};
