#include "dsp/kernels/sse/ZPhaseShapersSse.h"

#include <cmath>

#include "dsp/kernels/sse/ZWavetableMask.h"
#include "dsp/kernels/sse/ZWavetableSse.h"

namespace zkernel::sse {

namespace {

// Lane-wise floor of x for |x| < 2^31: truncation, then one down where it
// went up (negative non-integers). Returns the integer lanes and stores
// them as floats in *floored. NaN and out-of-range lanes give INT_MIN,
// which the table mask turns into a valid index.
inline __m128i FloorLanes(__m128 x, __m128* floored) {
  __m128i k = _mm_cvttps_epi32(x);
  __m128 kf = _mm_cvtepi32_ps(k);
  const __m128 over = _mm_cmpgt_ps(kf, x);
  k = _mm_add_epi32(k, _mm_castps_si128(over));
  *floored = _mm_sub_ps(kf, _mm_and_ps(over, _mm_set1_ps(1.0f)));
  return k;
}

// floor(v) in float for every v: lanes of 2^23 and more are whole already
// (and NaN stays NaN).
inline __m128 FloorFloat(__m128 v) {
  __m128 floored;
  FloorLanes(v, &floored);
  const __m128 magnitude = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)));
  const __m128 small = _mm_cmplt_ps(magnitude, _mm_set1_ps(8388608.0f));
  return _mm_or_ps(_mm_and_ps(small, floored), _mm_andnot_ps(small, v));
}

// The table index (0..8191) and the fraction of one phase on the
// one-at-a-time road: x in double, its floor, the fraction rounded to
// float. The conversion goes through the instruction so that NaN or huge
// phases give a defined (masked) index instead of undefined behaviour.
struct ScalarPosition {
  int32_t index;
  float fraction;
};

inline ScalarPosition SplitPhase(float phase) {
  const double x = static_cast<double>(phase) * 8192.0;
  const int32_t k = _mm_cvttsd_si32(_mm_set_sd(x));
  const double kd = static_cast<double>(k);
  const uint32_t over = kd > x ? 1u : 0u;
  const uint32_t index = static_cast<uint32_t>(k) - over;
  return {static_cast<int32_t>(index & kWavetableMask), static_cast<float>(x - (kd - static_cast<double>(over)))};
}

// The group road's split of four phases: float x, floor, fraction, and the
// indices masked into the period.
inline __m128 SplitPhases(const float* phases, int32_t* index) {
  const __m128 x = _mm_mul_ps(_mm_loadu_ps(phases), _mm_set1_ps(8192.0f));
  __m128 floored;
  const __m128i k = FloorLanes(x, &floored);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(index), _mm_and_si128(k, _mm_set1_epi32(kWavetableMask)));
  return _mm_sub_ps(x, floored);
}

inline __m128 Gather(const float* table, const int32_t* index, int32_t offset) {
  return _mm_setr_ps(table[(index[0] + offset) & kWavetableMask], table[(index[1] + offset) & kWavetableMask],
                     table[(index[2] + offset) & kWavetableMask], table[(index[3] + offset) & kWavetableMask]);
}

// The knee on both roads, given the already folded phases a.
inline __m128 Knee4(__m128 a, __m128 p) {
  const __m128 c = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.98f), p), _mm_set1_ps(0.01f));
  const __m128 rest = _mm_sub_ps(_mm_set1_ps(0.99f), _mm_mul_ps(_mm_set1_ps(0.98f), p));
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 low = DivideRefined(_mm_mul_ps(half, a), c);
  const __m128 high = _mm_add_ps(half, DivideRefined(_mm_mul_ps(half, _mm_sub_ps(a, c)), rest));
  return SelectLanes(_mm_cmple_ps(a, c), low, high);
}

// The integer part and the interpolation fraction of a 32.32 position.
inline int32_t WholePart(int64_t position) { return static_cast<int32_t>(position >> 32); }

inline float FractionPart(int64_t position) {
  return static_cast<float>(static_cast<uint32_t>(static_cast<uint64_t>(position))) * 0x1p-32f;
}

inline float Knee(float a, float p) {
  const float c = 0.98f * p + 0.01f;
  if (a <= c) return 0.5f * a / c;
  return 0.5f + 0.5f * (a - c) / (0.99f - 0.98f * p);
}

}  // namespace

void ReadWavetableLinear(const float* table, float* out, const float* phases, int32_t n) {
  int32_t i = 0;
  alignas(16) int32_t index[4];
  for (; i + 4 <= n; i += 4) {
    const __m128 f = SplitPhases(phases + i, index);
    const __m128 a = Gather(table, index, 0);
    const __m128 b = Gather(table, index, 1);
    _mm_storeu_ps(out + i, _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), f)));
  }
  for (; i < n; ++i) {
    const ScalarPosition at = SplitPhase(phases[i]);
    const float a = table[at.index];
    const float b = table[at.index + 1];
    out[i] = a + (b - a) * at.fraction;
  }
}

void ReadWavetableCubic(const float* table, float* out, const float* phases, int32_t n) {
  int32_t i = 0;
  alignas(16) int32_t index[4];
  for (; i + 4 <= n; i += 4) {
    const __m128 t = SplitPhases(phases + i, index);
    _mm_storeu_ps(out + i, CubicInterpolate(Gather(table, index, -1), Gather(table, index, 0), Gather(table, index, 1),
                                            Gather(table, index, 2), t));
  }
  for (; i < n; ++i) {
    const ScalarPosition at = SplitPhase(phases[i]);
    const float* s = table + at.index;
    out[i] = CubicInterpolate(s[-1], s[0], s[1], s[2], at.fraction);
  }
}

void ShapePhaseKnee(float* out, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n) {
  shift &= 31;
  int32_t i = 0;
  for (; i + 4 <= n; i += 4)
    _mm_storeu_ps(out + i, Knee4(_mm_loadu_ps(phases + i), GatherParams(params, start + i, shift)));
  for (; i < n; ++i) out[i] = Knee(phases[i], params[(start + i) >> shift]);
}

void ShapePhaseMirrorKnee(float* out, const float* phases, const float* params, int32_t start, int32_t shift,
                          int32_t n) {
  shift &= 31;
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 folded = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(2.0f), _mm_loadu_ps(phases + i)), _mm_set1_ps(1.0f));
    _mm_storeu_ps(out + i, Knee4(_mm_and_ps(folded, magnitude), GatherParams(params, start + i, shift)));
  }
  for (; i < n; ++i) out[i] = Knee(std::fabs(2.0f * phases[i] - 1.0f), params[(start + i) >> shift]);
}

void OffsetPhase(float* out, const float* in, const float* params, int32_t start, int32_t shift, int32_t n) {
  shift &= 31;
  for (int32_t i = 0; i < n; ++i) out[i] = in[i] + params[(start + i) >> shift];
}

void QuantizePhase(float* out, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n) {
  shift &= 31;
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 p = GatherParams(params, start + i, shift);
    const __m128 steps = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(p, p), _mm_set1_ps(100.0f)), _mm_set1_ps(2.0f));
    const __m128 floored = FloorFloat(_mm_mul_ps(_mm_loadu_ps(phases + i), steps));
    _mm_storeu_ps(out + i, DivideRefined(floored, steps));
  }
  for (; i < n; ++i) {
    const float p = params[(start + i) >> shift];
    const float steps = p * p * 100.0f + 2.0f;
    out[i] = std::floor(phases[i] * steps) / steps;
  }
}

void MultiplyPhaseSine(float* data, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n) {
  shift &= 31;
  for (int32_t i = 0; i < n; ++i) {
    const float p = params[(start + i) >> shift];
    data[i] *= std::sin(6.2831855f * phases[i] * (1.0f + 15.0f * p));
  }
}

void ReadCubicAtPositions(const CubicPositionReader* reader, float* out, const int64_t* positions, int32_t n) {
  const float* base = reader->base;
  int32_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const int64_t* at = positions + k;
    const __m128 t = _mm_setr_ps(FractionPart(at[0]), FractionPart(at[1]), FractionPart(at[2]), FractionPart(at[3]));
    const int32_t first = WholePart(at[0]);
    __m128 y[4];
    if (reader->contiguous && WholePart(at[3]) == first + 3) {
      for (int32_t j = 0; j < 4; ++j) y[j] = _mm_loadu_ps(base + first + j);
    } else {
      const float* s0 = base + first;
      const float* s1 = base + WholePart(at[1]);
      const float* s2 = base + WholePart(at[2]);
      const float* s3 = base + WholePart(at[3]);
      for (int32_t j = 0; j < 4; ++j) y[j] = _mm_setr_ps(s0[j], s1[j], s2[j], s3[j]);
    }
    _mm_storeu_ps(out + k, CubicInterpolate(y[0], y[1], y[2], y[3], t));
  }
  for (; k < n; ++k) {
    const float* s = base + WholePart(positions[k]);
    out[k] = CubicInterpolate(s[0], s[1], s[2], s[3], FractionPart(positions[k]));
  }
}

}  // namespace zkernel::sse
