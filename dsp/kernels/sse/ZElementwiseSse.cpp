/*
 * Applies single-precision formulas to float arrays with SSE2: gains, mixes, clamps, powers, range
 * scans, complex products and sums of squares. Formulas with one output mostly go through Map,
 * which takes the formula twice, for four lanes and for one float; kernels with two outputs, early
 * exits or other strides write out their own loops in the same vector-then-remainder shape. Where
 * a vector form and a scalar form stand side by side they must change together, or an element's
 * result would depend on its position in the block. A few kernels hand the whole pass to zvec. No
 * state survives a call: the buffers, including the run that the exchange kernels swap against,
 * belong to the caller.
 */
#include "dsp/kernels/sse/ZElementwiseSse.h"

#include <emmintrin.h>

#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorMath.h"
#include "platform/vector/ZVectorStats.h"

namespace zkernel::sse {
namespace {

// The shape most kernels here share: eight floats per step as two 4-lane
// vectors (unaligned loads, every load of a step before its stores, so dst
// may be a source), then the remainder one element at a time. `vec` and
// `one` are the same formula on four lanes and on one float.
template <class Vec, class One, class... Src>
inline void Map(float* dst, int32_t n, Vec vec, One one, const Src*... src) {
  // For n = 13 the vector loop runs once, for elements 0 to 7, and the scalar loop finishes 8 to
  // 12. With n zero or slightly negative neither loop runs, so nothing is read or written.
  int32_t i = 0;
  for (; i <= n - 8; i += 8) {
    // Expands to one load per source pointer, in the order of the arguments after `one`; the
    // lambda's parameters have to follow that order.
    const __m128 low = vec(_mm_loadu_ps(src + i)...);
    const __m128 high = vec(_mm_loadu_ps(src + i + 4)...);
    _mm_storeu_ps(dst + i, low);
    _mm_storeu_ps(dst + i + 4, high);
  }
  for (; i < n; ++i) dst[i] = one(src[i]...);
}

// The lane-wise minimum and maximum take the second operand when either is
// NaN; the scalar forms below do the same, so the remainder agrees with the
// vector part for every input.
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }

// Bit 31 of each lane and nothing else: xor with it flips a sign, andnot with it clears the sign
// and leaves the magnitude.
inline __m128 SignMask() { return _mm_castsi128_ps(_mm_set1_epi32(static_cast<int32_t>(0x80000000u))); }

// Works on the bits through memcpy, which avoids reading a float through an integer pointer. Zero
// and NaN change sign too, matching the vector xor; 0.0f - x would turn 0.0f into 0.0f instead of
// -0.0f.
inline float FlipSign(float x) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits ^= 0x80000000u;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// Elements per pass of the sums of squares over three or more channels:
// the sum is built in a stack block, so dst may be any of the channels.
constexpr int32_t kSquareBlock = 256;

}  // namespace

// Stops at the first group of eight that holds a hit, so the cost depends on where the loud sample
// is. An empty block gives false whatever the threshold; a threshold of zero or less is met by the
// first sample that is not NaN.
bool AnyAbsAtLeast(const float* x, int32_t n, float threshold) {
  const __m128 limit = _mm_set1_ps(threshold);
  const __m128 sign = SignMask();
  int32_t i = 0;
  for (; i <= n - 8; i += 8) {
    // Ordered compares: a NaN sample or threshold never counts.
    const __m128 low = _mm_cmpge_ps(_mm_andnot_ps(sign, _mm_loadu_ps(x + i)), limit);
    const __m128 high = _mm_cmpge_ps(_mm_andnot_ps(sign, _mm_loadu_ps(x + i + 4)), limit);
    // Each compare leaves a lane all ones or all zeros, so after the or a single nonzero sign bit
    // means at least one of the eight samples reached the limit.
    if (_mm_movemask_ps(_mm_or_ps(low, high)) != 0) return true;
  }
  for (; i < n; ++i) {
    // The scalar comparison is false for NaN as well, so the remainder follows the same rule.
    if (std::fabs(x[i]) >= threshold) return true;
  }
  return false;
}

// Gathers the raw bits of both arrays into one word. The result is zero only if every sample is
// exactly +0.0f, or n is not positive; a single -0.0f leaves 0x80000000. Integer loads and ors
// keep float arithmetic, with its NaN and denormal handling, out of the test.
uint32_t BitwiseOrPair(const float* a, const float* b, int32_t n) {
  const auto load = [](const float* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  __m128i bits = _mm_setzero_si128();
  int32_t i = 0;
  for (; i <= n - 8; i += 8) {
    const __m128i x = _mm_or_si128(load(a + i), load(a + i + 4));
    const __m128i y = _mm_or_si128(load(b + i), load(b + i + 4));
    bits = _mm_or_si128(bits, _mm_or_si128(x, y));
  }
  // Folds four lanes into one. Swapping the 64-bit halves puts lanes 0|2 and 1|3 side by side, and
  // swapping neighbours in the next step brings all four together in lane 0, the one read out
  // below.
  bits = _mm_or_si128(bits, _mm_shuffle_epi32(bits, _MM_SHUFFLE(1, 0, 3, 2)));
  bits = _mm_or_si128(bits, _mm_shuffle_epi32(bits, _MM_SHUFFLE(2, 3, 0, 1)));
  uint32_t all = static_cast<uint32_t>(_mm_cvtsi128_si32(bits));
  for (; i < n; ++i) {
    uint32_t x, y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    all |= x | y;
  }
  return all;
}

// The reference itself: the vector library's pair pass.
float MaxAbsPair(const float* a, const float* b, int32_t n) { return zvec::MaxAbs(a, b, n); }

void NegateInPlace(float* x, int32_t n) {
  const __m128 sign = SignMask();
  // x is both destination and source, which Map permits because a step finishes its loads before
  // it stores.
  Map(
      x, n, [sign](__m128 v) { return _mm_xor_ps(v, sign); }, [](float v) { return FlipSign(v); },
      static_cast<const float*>(x));
}

// The reference itself: the vector library's pass.
void Scale(float* dst, const float* src, int32_t n, float gain) { zvec::MultiplyConstant(src, gain, dst, n); }

// zvec takes the source first and the destination second, the reverse of the order here; the same
// holds for SquareRoot.
void AddInPlace(float* dst, const float* src, int32_t n) { zvec::Add(src, dst, n); }

void SquareRoot(float* dst, const float* src, int32_t n) { zvec::Sqrt(src, dst, n); }

// Float moves for the run's samples (bits kept, a signalling NaN too); the
// block's product as zvec::MultiplyConstant forms it, then the sign flip.
template <bool kScale, bool kNegate>
void ExchangeScaledAs(float* run, const float* src, float* out, int32_t n, float gain) {
  const __m128 sign = SignMask();
  const __m128 g = _mm_set1_ps(gain);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    // The old run samples and the new source samples are both in registers before either store, so
    // out may be the same buffer as src. With run 1 2 3 4, src 5 6 7 8, gain 0.5 and negation, out
    // receives 1 2 3 4 and run is left holding -2.5 -3 -3.5 -4.
    const __m128 delayed = _mm_loadu_ps(run + i);
    __m128 x = _mm_loadu_ps(src + i);
    if constexpr (kScale) x = _mm_mul_ps(x, g);
    if constexpr (kNegate) x = _mm_xor_ps(x, sign);
    _mm_storeu_ps(out + i, delayed);
    _mm_storeu_ps(run + i, x);
  }
  for (; i < n; ++i) {
    const float delayed = run[i];
    float x = src[i];
    if constexpr (kScale) x = x * gain;
    if constexpr (kNegate) x = FlipSign(x);
    out[i] = delayed;
    run[i] = x;
  }
}

void ExchangeScaled(float* run, const float* src, float* out, int32_t n, float gain, bool negate) {
  // A gain of exactly 1 selects the forms without a multiply, so the samples enter the run with
  // their bits unchanged apart from a requested sign flip. A NaN gain compares unequal to 1 and is
  // multiplied in.
  if (gain != 1.0f)
    negate ? ExchangeScaledAs<true, true>(run, src, out, n, gain) : ExchangeScaledAs<true, false>(run, src, out, n, gain);
  else
    negate ? ExchangeScaledAs<false, true>(run, src, out, n, gain)
           : ExchangeScaledAs<false, false>(run, src, out, n, gain);
}

// Two channels of ExchangeScaledAs in one loop, with one gain and a separate sign for each. The
// template flags settle scaling and negation at compile time, so the loop itself has no branches
// on them.
template <bool kScale, bool kNegate1, bool kNegate2>
void ExchangeScaledPairAs(float* run1, float* run2, const float* src1, const float* src2, float* out1, float* out2,
                          int32_t n, float gain) {
  const __m128 sign = SignMask();
  const __m128 g = _mm_set1_ps(gain);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    // All four loads of a step come before its four stores, so either output may be either source
    // buffer. Moving the second channel's loads below the first channel's stores would break a
    // call where out1 is src2.
    const __m128 delayed1 = _mm_loadu_ps(run1 + i), delayed2 = _mm_loadu_ps(run2 + i);
    __m128 x1 = _mm_loadu_ps(src1 + i), x2 = _mm_loadu_ps(src2 + i);
    if constexpr (kScale) {
      x1 = _mm_mul_ps(x1, g);
      x2 = _mm_mul_ps(x2, g);
    }
    if constexpr (kNegate1) x1 = _mm_xor_ps(x1, sign);
    if constexpr (kNegate2) x2 = _mm_xor_ps(x2, sign);
    _mm_storeu_ps(out1 + i, delayed1);
    _mm_storeu_ps(run1 + i, x1);
    _mm_storeu_ps(out2 + i, delayed2);
    _mm_storeu_ps(run2 + i, x2);
  }
  for (; i < n; ++i) {
    const float delayed1 = run1[i], delayed2 = run2[i];
    float x1 = src1[i], x2 = src2[i];
    if constexpr (kScale) {
      x1 = x1 * gain;
      x2 = x2 * gain;
    }
    if constexpr (kNegate1) x1 = FlipSign(x1);
    if constexpr (kNegate2) x2 = FlipSign(x2);
    out1[i] = delayed1;
    run1[i] = x1;
    out2[i] = delayed2;
    run2[i] = x2;
  }
}

void ExchangeScaledPair(float* run1, float* run2, const float* src1, const float* src2, float* out1, float* out2,
                        int32_t n, float gain, bool negate1, bool negate2) {
  using Form = void (*)(float*, float*, const float*, const float*, float*, float*, int32_t, float);
  // The order of the entries is a three-bit number: scale counts 4, negate1 counts 2, negate2
  // counts 1. It has to match the index sum below, since a misplaced entry would still compile.
  static constexpr Form kForms[8] = {
      ExchangeScaledPairAs<false, false, false>, ExchangeScaledPairAs<false, false, true>,
      ExchangeScaledPairAs<false, true, false>,  ExchangeScaledPairAs<false, true, true>,
      ExchangeScaledPairAs<true, false, false>,  ExchangeScaledPairAs<true, false, true>,
      ExchangeScaledPairAs<true, true, false>,   ExchangeScaledPairAs<true, true, true>};
  // For gain 0.5, negate1 false and negate2 true the index is 4 + 0 + 1 = 5, which is the form
  // <true, false, true>.
  kForms[(gain != 1.0f ? 4 : 0) + (negate1 ? 2 : 0) + (negate2 ? 1 : 0)](run1, run2, src1, src2, out1, out2, n, gain);
}

// Subtracting the floor, not the truncated value, makes negative input wrap upwards: -0.25 gives
// -0.25 - (-1) = 0.75. A tiny negative such as -1e-9f rounds to exactly 1.0f, so the result can
// reach 1. Infinity gives NaN.
void FractionalPart(float* dst, const float* src, int32_t n) {
  // floor has no SSE2 instruction; the library call per element sets the
  // pace, four at a time.
  int32_t i = 0;
  for (; i <= n - 4; i += 4) {
    const float x0 = src[i], x1 = src[i + 1], x2 = src[i + 2], x3 = src[i + 3];
    dst[i] = x0 - std::floor(x0);
    dst[i + 1] = x1 - std::floor(x1);
    dst[i + 2] = x2 - std::floor(x2);
    dst[i + 3] = x3 - std::floor(x3);
  }
  for (; i < n; ++i) dst[i] = src[i] - std::floor(src[i]);
}

void SubtractFromConstant(float* dst, const float* src, int32_t n, float c) {
  const __m128 k = _mm_set1_ps(c);
  Map(
      dst, n, [k](__m128 s) { return _mm_sub_ps(k, s); }, [c](float s) { return c - s; }, src);
}

// The order of the two steps decides the odd cases. A NaN sample becomes hi in the minimum and,
// with lo below hi, stays hi; this differs from ClampDouble, which lets NaN through. If lo is
// above hi, every element comes out as lo.
void ClampRange(float* dst, const float* src, int32_t n, float lo, float hi) {
  const __m128 vlo = _mm_set1_ps(lo);
  const __m128 vhi = _mm_set1_ps(hi);
  Map(
      dst, n, [vlo, vhi](__m128 s) { return _mm_max_ps(_mm_min_ps(s, vhi), vlo); },
      [lo, hi](float s) { return Max(Min(s, hi), lo); }, src);
}

// Clamps two channels in place with the same operand order as ClampRange, so a NaN sample ends up
// at hi here too. The bounds are shared by both channels.
void ClampRangePair(float* x1, float* x2, int32_t n, float lo, float hi) {
  const __m128 vlo = _mm_set1_ps(lo);
  const __m128 vhi = _mm_set1_ps(hi);
  int32_t i = 0;
  for (; i <= n - 4; i += 4) {
    const __m128 c1 = _mm_max_ps(_mm_min_ps(_mm_loadu_ps(x1 + i), vhi), vlo);
    const __m128 c2 = _mm_max_ps(_mm_min_ps(_mm_loadu_ps(x2 + i), vhi), vlo);
    _mm_storeu_ps(x1 + i, c1);
    _mm_storeu_ps(x2 + i, c2);
  }
  for (; i < n; ++i) {
    const float c1 = Max(Min(x1[i], hi), lo);
    const float c2 = Max(Min(x2[i], hi), lo);
    x1[i] = c1;
    x2[i] = c2;
  }
}

// Returns how many leading samples, counted in whole groups of four, lie in the half-open range
// from lo up to but not including hi. With n = 10 and every sample in range the answer is 8,
// because the last two are never tested; if x[5] equals hi it is 4, the start of the failing
// group.
int32_t RunOfFoursInRange(const float* x, int32_t n, float lo, float hi) {
  const __m128 vlo = _mm_set1_ps(lo);
  const __m128 vhi = _mm_set1_ps(hi);
  int32_t d = 0;
  for (; d + 4 <= n; d += 4) {
    const __m128 v = _mm_loadu_ps(x + d);
    // 15 means all four lanes passed both compares. A NaN fails both, so it ends the run.
    if (_mm_movemask_ps(_mm_and_ps(_mm_cmplt_ps(v, vhi), _mm_cmpge_ps(v, vlo))) != 15) break;
  }
  return d;
}

// dst goes in as the first source and as the destination. A gain of 0 does not skip the sources:
// an infinite sample times 0 is NaN and lands in dst.
void AddScaled(float* dst, const float* src, int32_t n, float gain) {
  const __m128 g = _mm_set1_ps(gain);
  Map(
      dst, n, [g](__m128 d, __m128 s) { return _mm_add_ps(d, _mm_mul_ps(s, g)); },
      [gain](float d, float s) { return d + s * gain; }, static_cast<const float*>(dst), src);
}

void AddScaledPair(float* dst1, float* dst2, const float* src1, const float* src2, int32_t n, float gain) {
  const __m128 g = _mm_set1_ps(gain);
  int32_t i = 0;
  for (; i <= n - 4; i += 4) {
    // Both sums are formed before either is stored, so two channels can be mixed into each other.
    // With dst1 = 1, dst2 = 2, src1 = dst2, src2 = dst1 and gain 0.5 the results are 2 and 2.5;
    // storing the first sum early would make the second 3.
    const __m128 s1 = _mm_add_ps(_mm_loadu_ps(dst1 + i), _mm_mul_ps(_mm_loadu_ps(src1 + i), g));
    const __m128 s2 = _mm_add_ps(_mm_loadu_ps(dst2 + i), _mm_mul_ps(_mm_loadu_ps(src2 + i), g));
    _mm_storeu_ps(dst1 + i, s1);
    _mm_storeu_ps(dst2 + i, s2);
  }
  for (; i < n; ++i) {
    const float s1 = dst1[i] + src1[i] * gain;
    const float s2 = dst2[i] + src2[i] * gain;
    dst1[i] = s1;
    dst2[i] = s2;
  }
}

// Adds first, then multiplies: x = 3, offset 1 and scale 2 give 8, where ScaleAndOffset gives 7.
// The two functions also take their constants in opposite order, and since both are floats a
// mix-up compiles silently.
void OffsetThenScale(float* dst, const float* src, int32_t n, float offset, float scale) {
  const __m128 o = _mm_set1_ps(offset);
  const __m128 s = _mm_set1_ps(scale);
  Map(
      dst, n, [o, s](__m128 x) { return _mm_mul_ps(_mm_add_ps(x, o), s); },
      [offset, scale](float x) { return (x + offset) * scale; }, src);
}

// The clamp acts on the finished product: x = 0.75, offset -0.5, scale 8 and limits 0 to 1 give 2,
// then 1. A product that is NaN, such as infinity times 0, turns into hi as in ClampRange.
void OffsetScaleClamp(float* dst, const float* src, int32_t n, float offset, float scale, float lo, float hi) {
  const __m128 o = _mm_set1_ps(offset);
  const __m128 s = _mm_set1_ps(scale);
  const __m128 vlo = _mm_set1_ps(lo);
  const __m128 vhi = _mm_set1_ps(hi);
  Map(
      dst, n,
      [o, s, vlo, vhi](__m128 x) { return _mm_max_ps(_mm_min_ps(_mm_mul_ps(_mm_add_ps(x, o), s), vhi), vlo); },
      [offset, scale, lo, hi](float x) { return Max(Min((x + offset) * scale, hi), lo); }, src);
}

void ScaleAndOffset(float* dst, const float* src, int32_t n, float scale, float offset) {
  const __m128 s = _mm_set1_ps(scale);
  const __m128 o = _mm_set1_ps(offset);
  Map(
      dst, n, [s, o](__m128 x) { return _mm_add_ps(_mm_mul_ps(x, s), o); },
      [scale, offset](float x) { return x * scale + offset; }, src);
}

// The product is computed once and written to both outputs, which therefore match bit for bit. The
// eight source samples of a step are read before the first store, so src may be out1 or out2.
void ScaleIntoPair(float* out1, float* out2, const float* src, int32_t n, float gain) {
  const __m128 g = _mm_set1_ps(gain);
  int32_t i = 0;
  for (; i <= n - 8; i += 8) {
    const __m128 low = _mm_mul_ps(_mm_loadu_ps(src + i), g);
    const __m128 high = _mm_mul_ps(_mm_loadu_ps(src + i + 4), g);
    _mm_storeu_ps(out1 + i, low);
    _mm_storeu_ps(out1 + i + 4, high);
    _mm_storeu_ps(out2 + i, low);
    _mm_storeu_ps(out2 + i + 4, high);
  }
  for (; i < n; ++i) {
    const float product = src[i] * gain;
    out1[i] = product;
    out2[i] = product;
  }
}

void AddScaledIntoPair(float* out1, float* out2, const float* src, int32_t n, float gain) {
  const __m128 g = _mm_set1_ps(gain);
  int32_t i = 0;
  for (; i <= n - 4; i += 4) {
    const __m128 product = _mm_mul_ps(_mm_loadu_ps(src + i), g);
    // The two sums are taken from the outputs' old contents before anything is stored. If out1 and
    // out2 were one buffer, the product would be added once, not twice.
    const __m128 sum1 = _mm_add_ps(_mm_loadu_ps(out1 + i), product);
    const __m128 sum2 = _mm_add_ps(_mm_loadu_ps(out2 + i), product);
    _mm_storeu_ps(out1 + i, sum1);
    _mm_storeu_ps(out2 + i, sum2);
  }
  for (; i < n; ++i) {
    const float product = src[i] * gain;
    const float sum1 = out1[i] + product;
    const float sum2 = out2[i] + product;
    out1[i] = sum1;
    out2[i] = sum2;
  }
}

// The same layout as ScaleIntoPair with a second array in place of the constant gain; a or b may
// be one of the outputs because the loads come first.
void MultiplyIntoPair(float* out1, float* out2, const float* a, const float* b, int32_t n) {
  int32_t i = 0;
  for (; i <= n - 8; i += 8) {
    const __m128 low = _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i));
    const __m128 high = _mm_mul_ps(_mm_loadu_ps(a + i + 4), _mm_loadu_ps(b + i + 4));
    _mm_storeu_ps(out1 + i, low);
    _mm_storeu_ps(out1 + i + 4, high);
    _mm_storeu_ps(out2 + i, low);
    _mm_storeu_ps(out2 + i + 4, high);
  }
  for (; i < n; ++i) {
    const float product = a[i] * b[i];
    out1[i] = product;
    out2[i] = product;
  }
}

// Accumulates where MultiplyIntoPair overwrites, so out1 and out2 must hold valid samples on
// entry.
void AddMultipliedIntoPair(float* out1, float* out2, const float* a, const float* b, int32_t n) {
  int32_t i = 0;
  for (; i <= n - 4; i += 4) {
    const __m128 product = _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i));
    const __m128 sum1 = _mm_add_ps(_mm_loadu_ps(out1 + i), product);
    const __m128 sum2 = _mm_add_ps(_mm_loadu_ps(out2 + i), product);
    _mm_storeu_ps(out1 + i, sum1);
    _mm_storeu_ps(out2 + i, sum2);
  }
  for (; i < n; ++i) {
    const float product = a[i] * b[i];
    const float sum1 = out1[i] + product;
    const float sum2 = out2[i] + product;
    out1[i] = sum1;
    out2[i] = sum2;
  }
}

// The gain is applied to a before b comes in, and that order is part of the result, since float
// products round at each step. With a = 1e30, b = 1e30 and gain 1e-30 the answer is about 1e30,
// whereas a * b first would overflow to infinity.
void MultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float gain) {
  const __m128 g = _mm_set1_ps(gain);
  Map(
      dst, n, [g](__m128 x, __m128 y) { return _mm_mul_ps(_mm_mul_ps(x, g), y); },
      [gain](float x, float y) { return (x * gain) * y; }, a, b);
}

void MultiplyScaledPair(float* dst1, float* dst2, const float* a1, const float* b1, const float* a2, const float* b2,
                        int32_t n, float gain) {
  const __m128 g = _mm_set1_ps(gain);
  int32_t i = 0;
  for (; i <= n - 4; i += 4) {
    // Keeps the grouping of MultiplyScaled, so a channel gets the same values whether it is
    // processed alone or as half of a pair.
    const __m128 p1 = _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(a1 + i), g), _mm_loadu_ps(b1 + i));
    const __m128 p2 = _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(a2 + i), g), _mm_loadu_ps(b2 + i));
    _mm_storeu_ps(dst1 + i, p1);
    _mm_storeu_ps(dst2 + i, p2);
  }
  for (; i < n; ++i) {
    const float p1 = (a1[i] * gain) * b1[i];
    const float p2 = (a2[i] * gain) * b2[i];
    dst1[i] = p1;
    dst2[i] = p2;
  }
}

// The ratio's zero rule through a mask: a zero level is divided as 1 and
// its quotient cleared.
void RatioGains(float* level, float* meter, const float* curve, int32_t n, float meterScale, float wet, float dry) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 vm = _mm_set1_ps(meterScale);
  const __m128 vwet = _mm_set1_ps(wet);
  const __m128 vdry = _mm_set1_ps(dry);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 y = _mm_loadu_ps(level + i);
    // Adding 1 only in the zero lanes keeps the divisor nonzero without touching the others. For
    // level 0 and curve 3 the lane divides 3 by 1, andnot clears the 3, and the stored gain is
    // just dry. Negative zero compares equal to zero and takes the same path.
    const __m128 isZero = _mm_cmpeq_ps(y, zero);
    const __m128 q = _mm_andnot_ps(isZero, _mm_div_ps(_mm_loadu_ps(curve + i), _mm_add_ps(y, _mm_and_ps(isZero, one))));
    // A null meter skips this output only. Both outputs start from the same quotient and share
    // dry, but differ in their factor; level is the divisor on the way in and is overwritten with
    // the gain on the way out.
    if (meter != nullptr) _mm_storeu_ps(meter + i, _mm_add_ps(_mm_mul_ps(q, vm), vdry));
    _mm_storeu_ps(level + i, _mm_add_ps(_mm_mul_ps(q, vwet), vdry));
  }
  for (; i < n; ++i) {
    const float y = level[i];
    // The scalar branch never divides by zero. A NaN level is not equal to zero, so it passes
    // through as a NaN quotient here and in the vector part.
    const float q = y == 0.0f ? 0.0f : curve[i] / y;
    if (meter != nullptr) meter[i] = q * meterScale + dry;
    level[i] = q * wet + dry;
  }
}

// The product is grouped as in MultiplyScaled, gain on a first, and then added to what dst already
// holds.
void AddMultipliedScaled(float* dst, const float* a, const float* b, int32_t n, float gain) {
  const __m128 g = _mm_set1_ps(gain);
  Map(
      dst, n, [g](__m128 d, __m128 x, __m128 y) { return _mm_add_ps(d, _mm_mul_ps(_mm_mul_ps(x, g), y)); },
      [gain](float d, float x, float y) { return d + (x * gain) * y; }, static_cast<const float*>(dst), a, b);
}

void WeightedSum(float* dst, const float* a, const float* b, int32_t n, float gainA, float gainB) {
  const __m128 ga = _mm_set1_ps(gainA);
  const __m128 gb = _mm_set1_ps(gainB);
  Map(
      dst, n, [ga, gb](__m128 x, __m128 y) { return _mm_add_ps(_mm_mul_ps(x, ga), _mm_mul_ps(y, gb)); },
      [gainA, gainB](float x, float y) { return x * gainA + y * gainB; }, a, b);
}

void WeightedSumPair(float* out1, float* out2, const float* a1, const float* b1, const float* a2, const float* b2,
                     int32_t n, float gainA, float gainB) {
  const __m128 ga = _mm_set1_ps(gainA);
  const __m128 gb = _mm_set1_ps(gainB);
  int32_t i = 0;
  for (; i <= n - 4; i += 4) {
    // All four inputs are read before the first store, so an output may also be an input of the
    // other channel.
    const __m128 x1 = _mm_loadu_ps(a1 + i), y1 = _mm_loadu_ps(b1 + i);
    const __m128 x2 = _mm_loadu_ps(a2 + i), y2 = _mm_loadu_ps(b2 + i);
    _mm_storeu_ps(out1 + i, _mm_add_ps(_mm_mul_ps(x1, ga), _mm_mul_ps(y1, gb)));
    _mm_storeu_ps(out2 + i, _mm_add_ps(_mm_mul_ps(x2, ga), _mm_mul_ps(y2, gb)));
  }
  for (; i < n; ++i) {
    const float x1 = a1[i], y1 = b1[i], x2 = a2[i], y2 = b2[i];
    out1[i] = x1 * gainA + y1 * gainB;
    out2[i] = x2 * gainA + y2 * gainB;
  }
}

// A keep of 0 still multiplies the old contents, and NaN or infinity times 0 is NaN, so dst must
// hold finite samples on entry even when nothing of them is meant to remain.
void MixInto(float* dst, const float* src, int32_t n, float keep, float gain) {
  const __m128 k = _mm_set1_ps(keep);
  const __m128 g = _mm_set1_ps(gain);
  Map(
      dst, n, [k, g](__m128 d, __m128 s) { return _mm_add_ps(_mm_mul_ps(d, k), _mm_mul_ps(s, g)); },
      [keep, gain](float d, float s) { return d * keep + s * gain; }, static_cast<const float*>(dst), src);
}

// MixInto with both factors read per element, so keep and weight need n values each.
void MixIntoWeighted(float* dst, const float* src, int32_t n, const float* keep, const float* weight) {
  Map(
      dst, n,
      [](__m128 d, __m128 s, __m128 k, __m128 w) { return _mm_add_ps(_mm_mul_ps(d, k), _mm_mul_ps(s, w)); },
      [](float d, float s, float k, float w) { return d * k + s * w; }, static_cast<const float*>(dst), src, keep,
      weight);
}

// Each element moves from a towards b by t, with no limit on t: a = 2, b = 4 and t = 1.5 give 5.
// For finite input t = 0 returns a, but t = 1 can miss b through rounding: a = 1e8 and b = 1 give
// 0, because b - a rounds to -1e8.
void InterpolateArrays(float* dst, const float* a, const float* b, int32_t n, const float* t) {
  Map(
      dst, n, [](__m128 x, __m128 y, __m128 u) { return _mm_add_ps(_mm_mul_ps(_mm_sub_ps(y, x), u), x); },
      [](float x, float y, float u) { return (y - x) * u + x; }, a, b, t);
}

void MultiplyConjugate(float* dst, const float* a, const float* b, int32_t n) {
  // Two complex values per vector, (re, im, re, im): every product of a
  // lane is formed as the scalar formula forms it, then summed in the same
  // order, so both parts agree to the bit. Float indices are 2n, so they
  // are counted in ptrdiff_t.
  const __m128 negateIm = _mm_castsi128_ps(_mm_set_epi32(static_cast<int32_t>(0x80000000u), 0,
                                                         static_cast<int32_t>(0x80000000u), 0));
  // Widening before doubling matters, since 2 * n no longer fits in 32 bits once n reaches
  // 1073741824.
  const std::ptrdiff_t floats = 2 * static_cast<std::ptrdiff_t>(n);
  std::ptrdiff_t at = 0;
  for (; at <= floats - 4; at += 4) {
    const __m128 x = _mm_loadu_ps(a + at);  // a.re a.im a.re a.im
    const __m128 y = _mm_loadu_ps(b + at);  // b.re b.im b.re b.im
    const __m128 yRe = _mm_shuffle_ps(y, y, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128 yIm = _mm_shuffle_ps(y, y, _MM_SHUFFLE(3, 3, 1, 1));
    const __m128 xSwap = _mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 3, 0, 1));  // a.im a.re a.im a.re
    // re: a.re * b.re + a.im * b.im; im: a.im * b.re - a.re * b.im.
    const __m128 first = _mm_mul_ps(x, yRe);       // a.re * b.re, a.im * b.re
    const __m128 second = _mm_mul_ps(xSwap, yIm);  // a.im * b.im, a.re * b.im
    // The xor flips the sign of the second product in the imaginary lanes alone, so one addition
    // yields a sum for re and a difference for im. For a = 1 + 2i and b = 3 + 4i that is 3 + 8 =
    // 11 and 6 - 4 = 2.
    _mm_storeu_ps(dst + at, _mm_add_ps(first, _mm_xor_ps(second, negateIm)));
  }
  // One complex value at most is left here. Its four parts are copied out first, because writing
  // dst[at] would otherwise change the real part still needed for the imaginary one when dst is a
  // or b.
  for (; at < floats; at += 2) {
    const float aRe = a[at], aIm = a[at + 1];
    const float bRe = b[at], bIm = b[at + 1];
    dst[at] = aRe * bRe + aIm * bIm;
    dst[at + 1] = aIm * bRe - aRe * bIm;
  }
}

void RaiseToFourth(float* dst, const float* src, int32_t n) {
  Map(
      dst, n,
      [](__m128 x) {
        // Squaring the square rounds twice, while multiplying x in one at a time would round three
        // times. The brackets in the scalar form keep it on the same two roundings.
        const __m128 square = _mm_mul_ps(x, x);
        return _mm_mul_ps(square, square);
      },
      [](float x) { return (x * x) * (x * x); }, src);
}

namespace {

// One channel: (x * x) [* gain]; two: (b * b + a * a) [* gain], element by
// element. Three or more: the first channel squared, then each further one
// added as a product with itself, in channel order, with the vector
// primitives; then [* gain]. When dst is one of the channels after the
// first, the squares of the first would overwrite it before it is read, so
// the sum is built in a stack block and copied out.
template <bool Scaled>
void SquareSum(float* dst, const float* const* channels, int32_t channelCount, int32_t n, float gain) {
  if (n <= 0) return;
  if (channelCount <= 0) {
    // No channel to sum: the sum is zero, not whatever dst held.
    zvec::Zero(dst, n);
    return;
  }
  const __m128 g = _mm_set1_ps(gain);
  // One and two channels go through Map, which loads every channel before storing, so dst may be
  // any of them without the stack block.
  if (channelCount == 1) {
    Map(
        dst, n,
        [g](__m128 x) {
          const __m128 square = _mm_mul_ps(x, x);
          return Scaled ? _mm_mul_ps(square, g) : square;
        },
        [gain](float x) { return Scaled ? (x * x) * gain : x * x; }, channels[0]);
    return;
  }
  if (channelCount == 2) {
    Map(
        dst, n,
        [g](__m128 a, __m128 b) {
          const __m128 sum = _mm_add_ps(_mm_mul_ps(b, b), _mm_mul_ps(a, a));
          return Scaled ? _mm_mul_ps(sum, g) : sum;
        },
        [gain](float a, float b) { return Scaled ? (b * b + a * a) * gain : b * b + a * a; }, channels[0],
        channels[1]);
    return;
  }
  bool laterChannelIsDst = false;
  // Compares start addresses, so it detects a channel that is dst itself, not one that overlaps it
  // at an offset. Channel 0 is left out because only the first step reads it. With samples 1, 2, 3
  // and dst as the second channel, summing directly would give 1 + 1 + 9 = 11 instead of 14.
  for (int32_t c = 1; c < channelCount; ++c) laterChannelIsDst |= channels[c] == dst;
  // at shifts the channels only; out already points to where the results go, which is dst itself
  // or the start of the block.
  auto sumInto = [&](float* out, int32_t at, int32_t count) {
    zvec::Square(channels[0] + at, out, count);
    for (int32_t c = 1; c < channelCount; ++c) zvec::AddProduct(channels[c] + at, channels[c] + at, out, count);
    if (Scaled) zvec::MultiplyConstant(gain, out, count);
  };
  if (!laterChannelIsDst) {
    sumInto(dst, 0, n);
    return;
  }
  float block[kSquareBlock];
  for (int32_t at = 0; at < n;) {
    // For n = 600 the passes cover 256, 256 and 88 elements. Copying after a pass overwrites only
    // elements already summed, so the channel that shares dst is still intact for the next pass.
    const int32_t count = n - at < kSquareBlock ? n - at : kSquareBlock;
    sumInto(block, at, count);
    zvec::Copy(block, dst + at, count);
    at += count;
  }
}

}  // namespace

void SumOfSquares(float* dst, const float* const* channels, int32_t channelCount, int32_t n) {
  // The unscaled form never multiplies by the gain, so the 1.0f only fills the parameter.
  SquareSum<false>(dst, channels, channelCount, n, 1.0f);
}

void SumOfSquaresScaled(float* dst, const float* const* channels, int32_t channelCount, int32_t n, float gain) {
  // The gain multiplies the finished sum, not the samples: 2 and 4 with gain 0.25 give (16 + 4) *
  // 0.25 = 5.
  SquareSum<true>(dst, channels, channelCount, n, gain);
}

}  // namespace zkernel::sse
