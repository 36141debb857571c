/*
 * Resamples linearly spaced FFT bins onto logarithmic display points. SetSpectrum builds the
 * frequency table through SetFrequencyRange, turns it into fractional bin positions and finds
 * where interpolation gives way to aggregation; Process works from these tables. SetFrequencyRange
 * called alone leaves the positions stale until the next SetSpectrum.
 */
#include "analysis/ZResampleBuffer.h"

#include <cmath>

#include "core/ZException.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorMath.h"
#include "platform/vector/ZVectorStats.h"

namespace {

constexpr double kSameSetup = 1e-10;
// Keeps the logarithm of a silent bin finite.
constexpr float kLevelFloor = 1e-15f;

inline bool Near(double a, double b) { return std::fabs(a - b) < kSameSetup; }

}  // namespace

void ZResampleBuffer::SetFrequencyRange(int32_t pointCount, double lowHz, double highHz) {
  if (!(pointCount >= 0) || !(lowHz > 0.0) || !(highHz >= lowHz) || !std::isfinite(highHz))
    throw ZException(ZString("Invalid spectrum display range."));
  if (pointCount == pointCount_ && Near(lowHz, low_) && Near(highHz, high_)) return;
  pointCount_ = pointCount;
  low_ = lowHz;
  high_ = highHz;
  logLow_ = std::log10(lowHz);
  logHigh_ = std::log10(highHz);
  const double decades = logHigh_ - logLow_;
  pointsPerDecade_ = decades > 0.0 ? pointCount / decades : 0.0;
  frequencies_.SetCount(pointCount);
  // Both ends are points themselves, so 31 points from 20 Hz to 20 kHz lie 3 / 30 = 0.1 decade
  // apart.
  const double step = pointCount > 1 ? decades / (pointCount - 1) : 0.0;
  for (int32_t i = 0; i < pointCount; ++i) frequencies_[i] = static_cast<float>(std::pow(10.0, logLow_ + i * step));
  tableChanged_ = true;
}

int32_t ZResampleBuffer::SetSpectrum(int32_t fftSize, int32_t pointCount, double sampleRate, double lowHz,
                                     double highHz) {
  if (fftSize < 2 || !(sampleRate > 0.0) || !std::isfinite(sampleRate))
    throw ZException(ZString("Invalid spectrum size or sample rate."));
  SetFrequencyRange(pointCount, lowHz, highHz);
  if (!tableChanged_ && fftSize == fftSize_ && Near(sampleRate, sampleRate_)) return 0;
  tableChanged_ = false;
  fftSize_ = fftSize;
  sampleRate_ = sampleRate;

  // Stopping 1 Hz below half the rate leaves a bin to the right of the last position: size 4096 at
  // 48 kHz gives 23999 * 4096 / 48000 = 2047.9, which reads bins 2047 and 2048.
  const double top = sampleRate / 2.0 - 1.0;
  const double binsPerHz = 2.0 * (fftSize / 2) / sampleRate;
  positions_.SetCount(pointCount_);
  for (int32_t i = 0; i < pointCount_; ++i) {
    const double f = frequencies_[i];
    positions_[i] = static_cast<float>((f < top ? f : top) * binsPerHz);
  }
  interpolatedCount_ = pointCount_;
  // The first gap wider than one bin ends the interpolated part. The point left of the gap still
  // belongs to it, so the count is at least 1 whenever there are points, and Process can read
  // pos[i - 1].
  for (int32_t i = 0; i + 1 < pointCount_; ++i) {
    if (positions_[i + 1] - positions_[i] > 1.0f) {
      interpolatedCount_ = i + 1;
      break;
    }
  }
  if (pointCount_ == 0) {
    inputCount_ = 0;
  } else {
    // The first aggregated point bounds the bins read: position 100.3 gives 102 bins, 0 to 101,
    // enough for w[k + 2] at the last interpolated point.
    const int32_t at = interpolatedCount_ < pointCount_ ? interpolatedCount_ : pointCount_ - 1;
    inputCount_ = static_cast<int32_t>(positions_[at]) + 2;
  }
  // Sized here so that Process never allocates.
  if (work_.Count() < inputCount_) work_.SetCount(inputCount_);
  return inputCount_;
}

void ZResampleBuffer::Process(const float* input, float* output, bool useMaximum, bool linear) {
  if (pointCount_ == 0) return;
  if (work_.Count() < inputCount_) work_.SetCount(inputCount_);
  Process(input, output, useMaximum, linear, work_.Data());
}

void ZResampleBuffer::Process(const float* input, float* output, bool useMaximum, bool linear, float* w) const {
  const int32_t n = inputCount_;
  if (pointCount_ == 0) return;
  if (input != w) zvec::Copy(input, w, n);
  // Straight lines between logarithms give geometric means: halfway between 1 and 0.01 lies 0.1,
  // not 0.505.
  if (!linear) {
    zvec::AddConstant(kLevelFloor, w, n);
    zvec::Log(w, n);
  }

  const float* pos = positions_.Data();
  const int32_t interpolated = interpolatedCount_;
  for (int32_t i = 0; i < interpolated; ++i) {
    const float c = pos[i];
    const int32_t k = static_cast<int32_t>(c);
    const float t = c - static_cast<float>(k);
    const float d = w[k];
    const float e = w[k + 1];
    bool cubic = false;
    if (k > 0 && k < n - 2) {
      const float h = w[k - 1];
      const float l = w[k + 2];
      cubic = (d > h && d > e) || (d < e && e > l);
      if (cubic) {
        output[i] = d + t * (0.5f * (e - h) + t * (2.0f * e + h + 0.5f * (-5.0f * d - l + (3.0f * (d - e) - h + l) * t)));
        continue;
      }
    }
    output[i] = d + t * (e - d);
  }
  if (!linear) zvec::Exp(output, interpolated);

  for (int32_t i = interpolated; i < pointCount_; ++i) {
    // The range excludes this point's own bin, which the next point starts with, so no bin counts
    // twice: positions 100.3 and 103.7 take bins 100, 101 and 102.
    const int32_t from = static_cast<int32_t>(pos[i - 1]);
    const int32_t to = static_cast<int32_t>(pos[i]);
    const int32_t count = to - from;
    if (count <= 0) {
      zvec::Zero(output + i, pointCount_ - i);
      return;
    }
    output[i] = useMaximum ? zvec::Max(input + from, count) : zvec::Sum(input + from, count) / static_cast<float>(count);
  }
}
