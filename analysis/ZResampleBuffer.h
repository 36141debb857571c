// One spectrum display mapping: a magnitude spectrum of linearly spaced FFT
// bins onto a fixed number of logarithmically spaced display points. (The
// sonogram's name for it is ZSpectrumMapping, with SetFrequencies, Setup and
// Map for SetFrequencyRange, SetSpectrum and Process.)
//
// Where the display points lie closer than one bin (the low end) a point is
// interpolated between bins: on a logarithmic level scale unless linear is
// asked for, with a Catmull-Rom cubic where either neighbouring bin is a
// local peak (so a narrow peak is not flattened) and a straight line
// elsewhere. Where one point covers several bins (the high end) it takes
// their maximum or their mean. Points above half the sample rate all sit on
// the last position; the first point that covers no bin and every point
// after it are 0.
//
//   SetFrequencyRange(n, low, high)
//        the display table: n points from low to high Hz, logarithmically
//        spaced; nothing when n and both ends (within 1e-10) are unchanged.
//        Raises ZException for n < 0, low <= 0 or high < low
//   SetSpectrum(fftSize, n, rate, low, high)
//        SetFrequencyRange, then the fractional bin position of every point
//        for that FFT size and sample rate, the number of leading points
//        that are interpolated and the number of bins the interpolation
//        reads; recomputed only when the table, the FFT size or the rate
//        (within 1e-10) changed. The input count when recomputed, else 0.
//        Raises ZException for an FFT size below 2 or a rate not above 0
//   Process(input, output, useMaximum, linear)
//        input: at least InputCount() bins and every bin below the last
//        position (FFT size / 2 + 1 bins always suffice); output:
//        PointCount() floats. Arithmetic in single precision
//   Process(input, output, useMaximum, linear, work)
//        the same with the caller's work buffer of InputCount() floats, so
//        two callers (the two channel entries' read-outs) can use one
//        mapping at once; allocates nothing
//
// Set-up allocates (user-interface thread) and sizes the work buffer, so
// Process allocates nothing: one copy, one log and one exp pass over the
// interpolated points, and one pass over the aggregated bins. Not locked:
// one analysis uses a buffer at a time.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

class ZResampleBuffer {
 public:
  void SetFrequencyRange(int32_t pointCount, double lowHz, double highHz);
  int32_t SetSpectrum(int32_t fftSize, int32_t pointCount, double sampleRate, double lowHz, double highHz);
  void Process(const float* input, float* output, bool useMaximum, bool linear);
  void Process(const float* input, float* output, bool useMaximum, bool linear, float* work) const;

  int32_t PointCount() const { return pointCount_; }
  double LowFrequency() const { return low_; }
  double HighFrequency() const { return high_; }
  double PointsPerDecade() const { return pointsPerDecade_; }
  const float* Frequencies() const { return frequencies_.Data(); }
  const float* Positions() const { return positions_.Data(); }
  int32_t InterpolatedCount() const { return interpolatedCount_; }
  int32_t InputCount() const { return inputCount_; }
  int32_t FftSize() const { return fftSize_; }
  double SampleRate() const { return sampleRate_; }

 private:
  ZAlignedArray<float> frequencies_;
  int32_t pointCount_ = 0;
  double low_ = 0.0;
  double high_ = 0.0;
  double logLow_ = 0.0;
  double logHigh_ = 0.0;
  double pointsPerDecade_ = 0.0;
  ZAlignedArray<float> positions_;
  int32_t interpolatedCount_ = 0;
  int32_t inputCount_ = 0;
  ZAlignedArray<float> work_;
  int32_t fftSize_ = 0;
  double sampleRate_ = 0.0;
  // The table changed since the positions were made for it.
  bool tableChanged_ = false;
};
