#include "dsp/kernels/sse/ZMovingAverageSse.h"

#include <emmintrin.h>

#include <algorithm>

#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorLimit.h"
#include "platform/vector/ZVectorStats.h"

namespace zkernel::sse {

namespace {

// The two running sums live in one register: low lane the window's samples
// before i, high lane the samples from i on. -0.0 is the neutral addend
// (x + -0.0 == x for every x, signed zeros included), so the stretches that
// have nothing entering or leaving one side still add to both lanes and
// round exactly as the general loop does.
inline float AverageOutput(__m128d sums) {
  return _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), _mm_add_sd(sums, _mm_unpackhi_pd(sums, sums))));
}

inline __m128d Pair(double behind, double ahead) { return _mm_set_pd(ahead, behind); }

// A leaving of 0.0 and an entering of -0.0 change nothing.
inline __m128d Step(__m128d sums, double current, double leaving, double entering) {
  sums = _mm_add_pd(sums, Pair(current, -current));
  return _mm_add_pd(sums, Pair(-leaving, entering));
}

// n >= length: nothing leaves during the first behind outputs, nothing
// enters during the last lead ones, so the middle needs no index tests.
void ThreeStretches(float* dst, const float* src, int32_t n, int32_t behind, int32_t lead, __m128d sums) {
  int32_t i = 0;
  for (; i < behind; ++i) {
    dst[i] = AverageOutput(sums);
    sums = Step(sums, src[i], 0.0, src[i + lead]);
  }
  for (; i < n - lead; ++i) {
    dst[i] = AverageOutput(sums);
    sums = Step(sums, src[i], src[i - behind], src[i + lead]);
  }
  for (; i < n; ++i) {
    dst[i] = AverageOutput(sums);
    sums = Step(sums, src[i], src[i - behind], -0.0);
  }
}

}  // namespace

void MovingAverage(float* dst, const float* src, int32_t n, int32_t length, bool clampNegatives) {
  if (n <= 0) return;
  if (length < 1) length = 1;
  const int32_t behind = length / 2;
  const int32_t lead = length - behind;  // (length + 1) / 2 without overflow
  __m128d sums = Pair(0.0, static_cast<double>(zvec::Sum(src, std::min(lead, n))));

  if (n >= length) {
    ThreeStretches(dst, src, n, behind, lead, sums);
  } else {
    for (int32_t i = 0; i < n; ++i) {
      dst[i] = AverageOutput(sums);
      const bool leaves = i >= behind;
      const bool enters = static_cast<int64_t>(i) + lead < n;
      sums = Step(sums, src[i], leaves ? src[i - behind] : 0.0, enters ? src[i + lead] : -0.0);
    }
  }

  zvec::MultiplyConstant(static_cast<float>(1.0 / length), dst, n);
  if (clampNegatives) zvec::ThresholdBelow(0.0f, dst, n);
}

}  // namespace zkernel::sse
