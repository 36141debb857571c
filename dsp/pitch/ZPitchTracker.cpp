#include "dsp/pitch/ZPitchTracker.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZPitchPhaseKernel.h"
#include "dsp/spectral/ZSpectralProcessor.h"
#include "platform/vector/ZVectorComplex.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorStats.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// A gate at or below this is off.
constexpr double kGateOff = 1e-20;
// Every maxFrequency at or above this leaves the autocorrelation off; the
// harmonic verification accepts estimates within 10 %; the octave check of
// the climb and the autocorrelation's distrust start at 500 Hz.
constexpr double kHarmonicTolerance = 0.1;
constexpr double kOctaveCheckHz = 500.0;
constexpr float kOctaveRatio = 0.0316f;
// Shifts of an int32 bin count beyond this leave nothing.
constexpr int32_t kMaxProductLevels = 30;

// v truncated into lo .. hi, NaN giving lo, without an overflowing
// conversion.
int32_t TrackerClampToInt(double v, int32_t lo, int32_t hi) {
  if (!(v >= lo)) return lo;
  if (v >= hi) return hi;
  return static_cast<int32_t>(v);
}

// Climbs from i to the nearest local maximum of m within (lo, hi): towards
// the larger neighbour while it is larger. Bounded by the span, so even
// values that do not compare (NaN) end the walk.
int32_t TrackerClimb(const float* m, int32_t i, int32_t lo, int32_t hi) {
  for (int32_t steps = hi - lo; lo < i && i < hi && steps > 0; --steps) {
    if (m[i - 1] >= m[i + 1]) {
      if (m[i] >= m[i - 1]) break;
      --i;
    } else {
      if (m[i] >= m[i + 1]) break;
      ++i;
    }
  }
  return i;
}

// The harmonic weighting of PickPeak four bins a step, each lane the
// scalar loop's sum and product (so the same bits): from k = from while
// the group's last bin still passes the scalar loop's test; returns the
// first bin left to the scalar loop. About 2 operations a bin against 7.
int32_t TrackerWeightBySecond(float* w, const float* m, int32_t from, int32_t h) {
  int32_t k = from;
  for (; 2 * (k + 3) < h - 2; k += 4) {
    const __m128 a = _mm_loadu_ps(m + 2 * k);
    const __m128 b = _mm_loadu_ps(m + 2 * k + 4);
    const __m128 even = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 odd = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    _mm_storeu_ps(w + k, _mm_mul_ps(_mm_loadu_ps(w + k), _mm_add_ps(even, odd)));
  }
  return k;
}

// (m[3k] + m[3k + 1]) + m[3k + 2] for four bins, taken apart from three
// loads of twelve values.
int32_t TrackerWeightByThird(float* w, const float* m, int32_t from, int32_t h) {
  int32_t k = from;
  for (; 3 * (k + 3) < h - 3; k += 4) {
    const __m128 v0 = _mm_loadu_ps(m + 3 * k);      // 0 1 2 3
    const __m128 v1 = _mm_loadu_ps(m + 3 * k + 4);  // 4 5 6 7
    const __m128 v2 = _mm_loadu_ps(m + 3 * k + 8);  // 8 9 10 11
    const __m128 first =
        _mm_shuffle_ps(v0, _mm_shuffle_ps(v1, v2, _MM_SHUFFLE(0, 1, 0, 2)), _MM_SHUFFLE(2, 0, 3, 0));  // 0 3 6 9
    const __m128 second = _mm_shuffle_ps(_mm_shuffle_ps(v0, v1, _MM_SHUFFLE(0, 0, 0, 1)),
                                         _mm_shuffle_ps(v1, v2, _MM_SHUFFLE(0, 2, 0, 3)),
                                         _MM_SHUFFLE(2, 0, 2, 0));  // 1 4 7 10
    const __m128 third = _mm_shuffle_ps(_mm_shuffle_ps(v0, v1, _MM_SHUFFLE(0, 1, 0, 2)),
                                        _mm_shuffle_ps(v2, v2, _MM_SHUFFLE(0, 3, 0, 0)),
                                        _MM_SHUFFLE(2, 0, 2, 0));  // 2 5 8 11
    _mm_storeu_ps(w + k, _mm_mul_ps(_mm_loadu_ps(w + k), _mm_add_ps(_mm_add_ps(first, second), third)));
  }
  return k;
}

int32_t TrackerLimit(int32_t v, int32_t lo, int32_t hi) { return std::max(lo, std::min(v, hi)); }

// The index of the largest of w[from .. to), the first of equal values;
// from - 1 for an empty range.
int32_t TrackerArgMax(const float* w, int32_t from, int32_t to) {
  if (to <= from) return from - 1;
  int32_t index = 0;
  zvec::Max(w + from, to - from, &index);
  return from + index;
}

}  // namespace

ZPitchTracker::ZPitchTracker() { autocorrelationTransform_.Forward().SetDivideInverse(true); }

void ZPitchTracker::Setup(double overlap, double rate, int32_t size) {
  const int32_t n = std::max(size, 0);
  size_ = n;
  rate_ = rate;
  overlap_ = overlap;
  peakHint_ = -1;
  const int32_t d = SpectralOverlapSamples(n, overlap);
  overlapSamples_ = d;
  phaseAdvance_ = n > 0 ? kTwoPi - (static_cast<double>(d) / n) * kTwoPi : 0.0;
  binWidth_ = n > 0 ? rate / n : 0.0;

  const int32_t h = n / 2;
  for (ZAlignedArray<float>* a : {&magnitudes_, &phases_, &work_}) {
    a->SetCount(h);
    zvec::Zero(a->Data(), h);
  }
  for (ZAlignedArray<double>* a : {&frequencies_, &previousPhases_, &harmonicEstimates_}) {
    a->SetCount(h);
    zvec::Zero(a->Data(), h);
  }
  const int32_t s = AutocorrelationSize(n);
  autocorrelation_.SetCount(s);
  autocorrelationTransform_.SetSize(s);  // planned here, so no frame plans a transform
  maxMagnitude_ = 0.0f;

  lastPeakBin_ = -1;
  pitch_ = -1.0;
  candidate_ = 0.0;
  confirmCounter_ = 0;
  SetAveragingFrames();
  UpdateSmoothing();
  UpdateBinRange();
}

void ZPitchTracker::SetAveragingFrames() {
  if (!(rate_ >= 1.0) || size_ == 0) return;
  const double frames = std::nearbyint(rate_ * averagingTime / (size_ - overlapSamples_));
  // Negative and NaN times confirm nothing, as 0 frames do.
  averagingFrames_ = TrackerClampToInt(frames, 0, std::numeric_limits<int32_t>::max());
}

void ZPitchTracker::UpdateSmoothing() {
  if (!(rate_ >= 1.0)) return;
  if (speed + 1e-10 < 1.0) {
    const double s2 = speed * speed;
    slewLimit_ = (size_ - overlapSamples_) * (20.0 * s2 * s2 + 0.01) / rate_;
    if (averagingFrames_ > 0) slewLimit_ *= averagingFrames_;
    slewOn_ = true;
  } else {
    slewOn_ = false;
  }
}

void ZPitchTracker::UpdateBinRange() {
  if (!(rate_ >= 1.0)) return;
  const int32_t top = std::max(Bins() - 1, 0);
  minBin_ = TrackerClampToInt(std::floor(minFrequency * size_ / rate_), 0, top);
  maxBin_ = TrackerClampToInt(std::ceil(size_ * maxFrequency / rate_), minBin_, std::max(top, minBin_));
}

void ZPitchTracker::AnalyzeSpectrum(const float* spectrum, int32_t fromBin, int32_t toBin) {
  const int32_t h = Bins();
  if (h < 1) return;
  // Phases only where frequencies are wanted: one atan2 per analysed bin.
  const int32_t lo = std::max(fromBin, 0);
  const int32_t hi = std::min(toBin, h);
  float* phases = phases_.Data();
  double* previous = previousPhases_.Data();
  double* frequencies = frequencies_.Data();
  // Products with reciprocals in place of two divisions a bin (they differ
  // in the last bit at most).
  zkernel::ZPhaseFrequencySteps steps;
  steps.advance = phaseAdvance_;
  steps.perAdvance = 1.0 / phaseAdvance_;
  steps.binWidth = binWidth_;
  if (lo < hi) zkernel::TrackPhaseFrequencies(spectrum, phases, previous, frequencies, lo, hi, steps);

  float* m = magnitudes_.Data();
  zvec::Magnitude(spectrum, m, h);
  maxMagnitude_ = zvec::Max(m, h);
  // The largest magnitude skips NaN bins; a frame holding any (or an
  // infinity) is marked as not a number, which Estimate ignores.
  if (!std::isfinite(zvec::Sum(m, h))) {
    maxMagnitude_ = std::numeric_limits<float>::quiet_NaN();
    // An infinite part has an angle, but not this signal's: the next frame
    // must not measure a frequency against it.
    for (int32_t k = lo; k < hi; ++k) previous[k] = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  if (productLevels >= 1) ApplyHarmonicProducts(h);
}

void ZPitchTracker::ApplyHarmonicProducts(int32_t h) {
  const int32_t levels = std::min(productLevels, kMaxProductLevels);
  float* m = magnitudes_.Data();
  float* w = work_.Data();
  for (int32_t i = 1; i <= levels; ++i) {
    const int32_t count = h >> i;
    for (int32_t k = 0; k < count; ++k) w[k] = (m[2 * k] + m[2 * k + 1]) * m[k];
    const float largest = std::max(zvec::Max(w, count), 1e-10f);
    const float scale = maxMagnitude_ / largest;
    for (int32_t k = 0; k < count; ++k) m[k] = w[k] * scale;
  }
  const int32_t end = h >> levels;
  zvec::Zero(m + end, h - end);
}

void ZPitchTracker::Estimate() {
  const int32_t h = Bins();
  if (h < 2) return;
  const float largest = maxMagnitude_;
  if (!std::isfinite(largest)) return;
  if (gate > kGateOff && gate * h > largest) return;

  int32_t b;
  if (strongestBinMode) {
    b = TrackerArgMax(magnitudes_.Data(), minBin_, maxBin_);
  } else if (useAutocorrelation) {
    b = ClimbToPeak(minBin_, maxBin_);
  } else {
    b = PickPeak();
  }
  if (b < 1 || b >= h) return;

  const double f = frequencies_[b];
  if (!(f >= minFrequency && f <= maxFrequency)) return;
  if (averagingFrames_ < 1) {
    AcceptPeak(b);
    return;
  }
  if (f >= 0.8 * candidate_ && f <= 1.25 * candidate_) {
    const int32_t before = confirmCounter_--;
    if (before <= 1) {
      AcceptPeak(b);
      confirmCounter_ = averagingFrames_;
    }
  } else {
    confirmCounter_ = averagingFrames_;
  }
  candidate_ = f;
}

void ZPitchTracker::AcceptPeak(int32_t bin) {
  const int32_t h = Bins();
  if (bin < 0 || bin >= h) return;
  double a = frequencies_[bin];
  if (a >= 1.0 && harmonics > 0) {
    const float* m = magnitudes_.Data();
    const double* frequencies = frequencies_.Data();
    double* list = harmonicEstimates_.Data();
    int32_t count = 0;
    list[count++] = a;
    const float limit = 0.1f * m[bin];
    for (int64_t i = 2; i - 1 <= harmonics && i * bin + 4 < h; ++i) {
      const int64_t j = i * bin;
      if (!(m[j] >= limit)) continue;
      const double fi = frequencies[j] / static_cast<double>(i);
      if (std::fabs(fi / a - 1.0) < kHarmonicTolerance) list[count++] = fi;
    }
    if (count >= 3) {
      std::sort(list, list + count);
      a = list[count / 2];
    }
  }
  lastPeakBin_ = bin;
  if (slewOn_ && pitch_ >= 1.0) {
    if (a < 1.0) return;
    const double now = std::log10(pitch_);
    a = std::pow(10.0, std::clamp(std::log10(a), now - slewLimit_, now + slewLimit_));
  }
  pitch_ = a;
}

int32_t ZPitchTracker::ClimbToPeak(int32_t lo, int32_t hi) {
  const int32_t h = Bins();
  const float* m = magnitudes_.Data();
  const int32_t top = std::min(hi, h - 1);
  lo = std::max(lo, 0);
  int32_t d = TrackerLimit(TrackerClimb(m, peakHint_, lo, top), lo, top);
  // A peak far below its octave is the octave's lower side lobe: climb
  // there. Not checked where the octave lies beyond the bins.
  if (h > 0 && 2 * d < h && frequencies_[d] >= kOctaveCheckHz && m[d] < kOctaveRatio * m[2 * d]) {
    d = TrackerLimit(TrackerClimb(m, 2 * d, lo, top), lo, top);
  }
  peakHint_ = d;
  return d;
}

int32_t ZPitchTracker::PickPeak() {
  const int32_t h = Bins();
  if (size_ < 2) return -1;
  const float* m = magnitudes_.Data();
  float* w = work_.Data();
  zvec::Copy(m, w, h);
  if (!(zvec::Max(w, h) >= 1.0f)) return -1;

  const int32_t lo = minBin_;
  const int32_t hi = maxBin_;
  const int32_t p = TrackerArgMax(w, lo, hi);
  int32_t q = lo;
  if (p > lo && (p == lo + 1 || zvec::Max(w + lo, p - 1 - lo) >= 0.01f * w[p])) {
    // Energy below the peak: weight every bin from the lowest strong one up
    // by its second and third harmonics, so the fundamental outweighs its
    // overtones.
    const float floor = 0.01f * w[p];
    q = p;
    for (int32_t k = p - 1; k >= lo; --k) {
      if (w[k] < floor) {
        w[k] = 0.0f;
      } else {
        q = k;
      }
    }
    int32_t k = TrackerWeightBySecond(w, m, q, h);
    for (; 2 * k < h - 2; ++k) w[k] *= m[2 * k] + m[2 * k + 1];
    k = TrackerWeightByThird(w, m, q, h);
    for (; 3 * k < h - 3; ++k) w[k] *= m[3 * k] + m[3 * k + 1] + m[3 * k + 2];
    zvec::Zero(w + k, h - k);
  }

  const int32_t p2 = TrackerArgMax(w, q, hi);
  int32_t r;
  // A weighting that left nothing (tones whose harmonics fall on silent
  // bins) has no fundamental to offer: no peak, rather than the sub-multiple
  // search below settling on whichever empty bin it tries first.
  if (p2 <= lo || !(w[p2] > 0.0f)) {
    r = -1;
  } else if (p2 < 4) {
    r = p2;
  } else {
    // The lowest strong sub-multiple wins: each later check overrides.
    const float t = 0.1f * w[p2];
    r = p2;
    const int32_t divisors[] = {2, 3, 4};
    for (int32_t divisor : divisors) {
      if (p2 < 2 * divisor) break;  // 4, 6, 8
      const int32_t c = p2 / divisor;
      if (w[c] >= t) {
        r = c;
      } else if (w[c + 1] >= t) {
        r = c + 1;
      } else if (w[c - 1] >= t) {
        r = c - 1;
      }
    }
  }
  peakHint_ = r;
  return r;
}

int32_t ZPitchTracker::FindPeriod(int32_t size, const float* frame) {
  if (size != size_ || size_ < 1) return -1;
  return FindAutocorrelationPeriod(size, frame, peakHint_, autocorrelationTransform_, autocorrelation_.Data());
}

int32_t AutocorrelationSize(int32_t length) {
  // Beyond 2^29 samples 2 length no longer fits: no autocorrelation.
  if (length < 1 || length > (1 << 29)) return 0;
  if (length < 2) return 2 * length;
  int32_t s = 1;
  while (s < 2 * length) s *= 2;
  return s;
}

int32_t FindAutocorrelationPeriod(int32_t length, const float* frame, int32_t& bin,
                                  ZAutocorrelationTransform& transform, float* work) {
  const int32_t s = AutocorrelationSize(length);
  bin = -1;
  if (s < 2) return -1;
  zvec::Copy(frame, work, length);
  zvec::Zero(work + length, s - length);
  transform.SetSize(s);
  transform.Run(work);
  const float* r = work;
  if (!(r[0] > 1e-5f)) return -1;

  // Past the first negative lobe, so the search starts beyond the peak at 0.
  int32_t i = 1;
  while (i < length && !(r[i] < 0.0f)) ++i;
  while (i < length && r[i] <= 0.0f) ++i;
  const int32_t start = i >= 4 ? i : 3;
  int32_t lag;
  if (start < length) {
    int32_t lowest = 0, highest = 0;
    const float smallest = zvec::Min(r + start, length - start, &lowest);
    const float largest = zvec::Max(r + start, length - start, &highest);
    lag = start + (std::fabs(smallest) < std::fabs(largest) ? highest : lowest);
  } else {
    lag = start - 1;
  }
  bin = length / lag;
  return lag;
}
