#include "platform/vector/ZVectorStats.h"

#include <emmintrin.h>

#include <cmath>
#include <limits>

#include "platform/vector/ZVectorFunctors.h"
#include "platform/vector/ZVectorLoops.h"

namespace zvec {
namespace {

using loops::kBlock;
static_assert(kBlock == 8, "the unroll pragmas below spell out the block length");

// Adds the partial sums pairwise.
double CombineLanes(const double (&acc)[kBlock]) {
  return ((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]));
}

// The inner loop is unrolled so that the eight partial sums become
// registers (packed by the vectoriser) instead of a stack array reloaded on
// every block; with the array, store-to-load latency halves the speed.
template <class T>
double SumInDouble(const T* src, int32_t n) {
  double acc[kBlock] = {};
  int32_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
#pragma GCC unroll 8
    for (int32_t j = 0; j < kBlock; ++j) acc[j] += static_cast<double>(src[i + j]);
  }
  double total = CombineLanes(acc);
  for (; i < n; ++i) total += static_cast<double>(src[i]);
  return total;
}

template <class T>
double DotInDouble(const T* a, const T* b, int32_t n) {
  double acc[kBlock] = {};
  int32_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
#pragma GCC unroll 8
    for (int32_t j = 0; j < kBlock; ++j) {
      acc[j] += static_cast<double>(a[i + j]) * static_cast<double>(b[i + j]);
    }
  }
  double total = CombineLanes(acc);
  for (; i < n; ++i) total += static_cast<double>(a[i]) * static_cast<double>(b[i]);
  return total;
}

// A NaN x never replaces the running value, so NaNs drop out; the running
// values start at -inf (+inf), which a NaN-only array leaves in place.
template <class T>
T Larger(T x, T m) {
  return x > m ? x : m;
}
template <class T>
T Smaller(T x, T m) {
  return x < m ? x : m;
}

// The processor's packed max/min (SSE and SSE2, on every x86-64) compute
// exactly Larger/Smaller lane by lane: the first operand when it compares
// greater (less), else the second, so a NaN element keeps the running value.
// g++ at -O2 does not vectorise such reductions itself (it keeps NaN-exact
// compares scalar), hence the intrinsics.
template <class T>
struct Packed;

template <>
struct Packed<float> {
  using V = __m128;
  static constexpr int32_t kWidth = 4;
  static V Load(const float* p) { return _mm_loadu_ps(p); }
  static V Fill(float x) { return _mm_set1_ps(x); }
  static V Larger(V x, V m) { return _mm_max_ps(x, m); }
  static V Smaller(V x, V m) { return _mm_min_ps(x, m); }
  static V Abs(V x) { return _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff))); }
  static void Store(float* p, V x) { _mm_storeu_ps(p, x); }
  // m = pick(lane, m) for each lane in order, from the register.
  template <class Pick>
  static float FoldLanes(V x, float m, Pick pick) {
    m = pick(_mm_cvtss_f32(x), m);
    m = pick(_mm_cvtss_f32(_mm_shuffle_ps(x, x, _MM_SHUFFLE(1, 1, 1, 1))), m);
    m = pick(_mm_cvtss_f32(_mm_movehl_ps(x, x)), m);
    return pick(_mm_cvtss_f32(_mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 3, 3, 3))), m);
  }
};

template <>
struct Packed<double> {
  using V = __m128d;
  static constexpr int32_t kWidth = 2;
  static V Load(const double* p) { return _mm_loadu_pd(p); }
  static V Fill(double x) { return _mm_set1_pd(x); }
  static V Larger(V x, V m) { return _mm_max_pd(x, m); }
  static V Smaller(V x, V m) { return _mm_min_pd(x, m); }
  static V Abs(V x) {
    return _mm_and_pd(x, _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL)));
  }
  static void Store(double* p, V x) { _mm_storeu_pd(p, x); }
  template <class Pick>
  static double FoldLanes(V x, double m, Pick pick) {
    m = pick(_mm_cvtsd_f64(x), m);
    return pick(_mm_cvtsd_f64(_mm_unpackhi_pd(x, x)), m);
  }
};

// Folds every element into start with pick (Larger or Smaller) after
// mapping it with map (identity or absolute value): four packed running
// values over whole groups, then the lanes and the tail one by one. Each
// running value takes its groups in order, two a pass where the block
// holds them: the packed pick leaves its result in the loaded register,
// so one load a running value and pass needed a register copy for each,
// two need one. The lanes are folded from the register, in lane order.
template <class T, class PickV, class Pick, class MapV, class Map>
T Fold(const T* src, int32_t n, T start, PickV pickV, Pick pick, MapV mapV, Map map) {
  using P = Packed<T>;
  constexpr int32_t kWidth = P::kWidth;
  constexpr int32_t kStep = 4 * kWidth;
  typename P::V r0 = P::Fill(start), r1 = r0, r2 = r0, r3 = r0;
  const auto fold = [&](typename P::V r, const T* from) { return pickV(mapV(P::Load(from)), r); };
  int32_t i = 0;
  for (; i + 2 * kStep <= n; i += 2 * kStep) {
    r0 = fold(fold(r0, src + i), src + i + kStep);
    r1 = fold(fold(r1, src + i + kWidth), src + i + kStep + kWidth);
    r2 = fold(fold(r2, src + i + 2 * kWidth), src + i + kStep + 2 * kWidth);
    r3 = fold(fold(r3, src + i + 3 * kWidth), src + i + kStep + 3 * kWidth);
  }
  if (i + kStep <= n) {
    r0 = fold(r0, src + i);
    r1 = fold(r1, src + i + kWidth);
    r2 = fold(r2, src + i + 2 * kWidth);
    r3 = fold(r3, src + i + 3 * kWidth);
    i += kStep;
  }
  // The running values hold no NaN, so the order of folding them is free.
  T m = P::FoldLanes(pickV(pickV(r0, r1), pickV(r2, r3)), start, pick);
  for (; i < n; ++i) m = pick(map(src[i]), m);
  return m;
}

// The element operations of Fold as function objects, so that each use
// is its own instantiation with everything inlined.
struct Same {
  template <class X>
  X operator()(X x) const {
    return x;
  }
};
using ops::AbsOf;
struct LargerOf {
  template <class T>
  T operator()(T x, T m) const {
    return Larger(x, m);
  }
};
struct SmallerOf {
  template <class T>
  T operator()(T x, T m) const {
    return Smaller(x, m);
  }
};
struct AbsV {
  __m128 operator()(__m128 x) const { return Packed<float>::Abs(x); }
  __m128d operator()(__m128d x) const { return Packed<double>::Abs(x); }
};
struct LargerV {
  __m128 operator()(__m128 x, __m128 m) const { return Packed<float>::Larger(x, m); }
  __m128d operator()(__m128d x, __m128d m) const { return Packed<double>::Larger(x, m); }
};
struct SmallerV {
  __m128 operator()(__m128 x, __m128 m) const { return Packed<float>::Smaller(x, m); }
  __m128d operator()(__m128d x, __m128d m) const { return Packed<double>::Smaller(x, m); }
};

// The extreme came out as the start value: either the array holds that
// infinity (and maybe NaNs), or nothing but NaNs.
template <class T>
T InfinityOrNaN(const T* src, int32_t n, T infinity) {
  for (int32_t i = 0; i < n; ++i) {
    if (!std::isnan(src[i])) return infinity;
  }
  return std::numeric_limits<T>::quiet_NaN();
}

template <class T>
T MinOf(const T* src, int32_t n) {
  if (n <= 0) return T(0);
  constexpr T kInf = std::numeric_limits<T>::infinity();
  const T m = Fold(src, n, kInf, SmallerV{}, SmallerOf{}, Same{}, Same{});
  return m == kInf ? InfinityOrNaN(src, n, kInf) : m;
}

template <class T>
T MaxOf(const T* src, int32_t n) {
  if (n <= 0) return T(0);
  constexpr T kInf = std::numeric_limits<T>::infinity();
  const T m = Fold(src, n, -kInf, LargerV{}, LargerOf{}, Same{}, Same{});
  return m == -kInf ? InfinityOrNaN(src, n, -kInf) : m;
}

// Starts at 0, which every magnitude reaches: NaNs alone leave 0.
template <class T>
T MaxAbsOf(const T* src, int32_t n) {
  return Fold(src, n, T(0), LargerV{}, LargerOf{}, AbsV{}, AbsOf{});
}

// The largest magnitude of two arrays of one length in one loop. The
// order of folding is free here: every value folded is a magnitude (no
// -0), a NaN never replaces the running value, and of equal values (also
// denormals read as zero, which never replace the running +0 or above) the
// running one stays, so any order gives the larger of the two MaxAbsOf bit
// for bit. Two running values per array (four independent chains), two
// loads into each a step of 16 frames: the packed maximum leaves its
// result in the loaded register, so a chain fed twice a step needs one
// register copy where one load a step needed two. Then one in-register
// reduction. A short block's fixed cost is about that of one MaxAbsOf
// (32 frames: about 80 instructions).
float MaxAbsPairOf(const float* a, const float* b, int32_t n) {
  using P = Packed<float>;
  constexpr int32_t kStep = 2 * P::kWidth;
  const AbsV abs;
  const LargerV larger;
  P::V a0 = P::Fill(0.0f), a1 = a0, b0 = a0, b1 = a0;
  int32_t i = 0;
  for (; i + 2 * kStep <= n; i += 2 * kStep) {
    a0 = larger(abs(P::Load(a + i + kStep)), larger(abs(P::Load(a + i)), a0));
    b0 = larger(abs(P::Load(b + i + kStep)), larger(abs(P::Load(b + i)), b0));
    a1 = larger(abs(P::Load(a + i + kStep + P::kWidth)), larger(abs(P::Load(a + i + P::kWidth)), a1));
    b1 = larger(abs(P::Load(b + i + kStep + P::kWidth)), larger(abs(P::Load(b + i + P::kWidth)), b1));
  }
  if (i + kStep <= n) {
    a0 = larger(abs(P::Load(a + i)), a0);
    b0 = larger(abs(P::Load(b + i)), b0);
    a1 = larger(abs(P::Load(a + i + P::kWidth)), a1);
    b1 = larger(abs(P::Load(b + i + P::kWidth)), b1);
    i += kStep;
  }
  P::V r = larger(larger(a0, a1), larger(b0, b1));
  r = larger(_mm_movehl_ps(r, r), r);
  r = larger(_mm_shuffle_ps(r, r, _MM_SHUFFLE(1, 1, 1, 1)), r);
  float m = _mm_cvtss_f32(r);
  for (; i < n; ++i) m = Larger(AbsOf{}(b[i]), Larger(AbsOf{}(a[i]), m));
  return m;
}

// One pass for both: two sets of packed running values.
template <class T>
void MinMaxOf(const T* src, int32_t n, T* lo, T* hi) {
  using P = Packed<T>;
  constexpr T kInf = std::numeric_limits<T>::infinity();
  constexpr int32_t kStep = 2 * P::kWidth;
  typename P::V l0 = P::Fill(kInf), l1 = l0, h0 = P::Fill(-kInf), h1 = h0;
  int32_t i = 0;
  for (; i + kStep <= n; i += kStep) {
    const typename P::V x0 = P::Load(src + i);
    const typename P::V x1 = P::Load(src + i + P::kWidth);
    l0 = P::Smaller(x0, l0);
    l1 = P::Smaller(x1, l1);
    h0 = P::Larger(x0, h0);
    h1 = P::Larger(x1, h1);
  }
  T los[P::kWidth];
  T his[P::kWidth];
  P::Store(los, P::Smaller(l0, l1));
  P::Store(his, P::Larger(h0, h1));
  T l = kInf;
  T h = -kInf;
  for (int32_t j = 0; j < P::kWidth; ++j) {
    l = Smaller(los[j], l);
    h = Larger(his[j], h);
  }
  for (; i < n; ++i) {
    l = Smaller(src[i], l);
    h = Larger(src[i], h);
  }
  if (lo) *lo = l == kInf ? InfinityOrNaN(src, n, kInf) : l;
  if (hi) *hi = h == -kInf ? InfinityOrNaN(src, n, -kInf) : h;
}

// Second pass of the indexed forms: the first element equal to the result.
template <class T>
int32_t FirstIndexOf(const T* src, int32_t n, T value) {
  if (n <= 0) return -1;
  if (std::isnan(value)) return 0;
  for (int32_t i = 0; i < n; ++i) {
    if (src[i] == value) return i;
  }
  return 0;
}

template <class T>
T MinWithIndex(const T* src, int32_t n, int32_t* firstIndex) {
  const T m = MinOf(src, n);
  if (firstIndex) *firstIndex = FirstIndexOf(src, n, m);
  return m;
}

template <class T>
T MaxWithIndex(const T* src, int32_t n, int32_t* firstIndex) {
  const T m = MaxOf(src, n);
  if (firstIndex) *firstIndex = FirstIndexOf(src, n, m);
  return m;
}

template <class T>
void MinMaxArray(const T* src, int32_t n, T* lo, T* hi) {
  if (n <= 0) {
    if (lo) *lo = T(0);
    if (hi) *hi = T(0);
    return;
  }
  MinMaxOf(src, n, lo, hi);
}

}  // namespace

float Sum(const float* src, int32_t n) {
  return n > 0 ? static_cast<float>(SumInDouble(src, n)) : 0.0f;
}
double Sum(const double* src, int32_t n) { return n > 0 ? SumInDouble(src, n) : 0.0; }

float Dot(const float* a, const float* b, int32_t n) {
  return n > 0 ? static_cast<float>(DotInDouble(a, b, n)) : 0.0f;
}
double Dot(const double* a, const double* b, int32_t n) {
  return n > 0 ? DotInDouble(a, b, n) : 0.0;
}

float Min(const float* src, int32_t n) { return MinOf(src, n); }
double Min(const double* src, int32_t n) { return MinOf(src, n); }
float Min(const float* src, int32_t n, int32_t* firstIndex) {
  return MinWithIndex(src, n, firstIndex);
}
double Min(const double* src, int32_t n, int32_t* firstIndex) {
  return MinWithIndex(src, n, firstIndex);
}

float Max(const float* src, int32_t n) { return MaxOf(src, n); }
double Max(const double* src, int32_t n) { return MaxOf(src, n); }
float Max(const float* src, int32_t n, int32_t* firstIndex) {
  return MaxWithIndex(src, n, firstIndex);
}
double Max(const double* src, int32_t n, int32_t* firstIndex) {
  return MaxWithIndex(src, n, firstIndex);
}

float MaxAbs(const float* src, int32_t n) { return n > 0 ? MaxAbsOf(src, n) : 0.0f; }
double MaxAbs(const double* src, int32_t n) { return n > 0 ? MaxAbsOf(src, n) : 0.0; }
float MaxAbs(const float* a, const float* b, int32_t n) { return n > 0 ? MaxAbsPairOf(a, b, n) : 0.0f; }

void MinMax(const float* src, int32_t n, float* min, float* max) { MinMaxArray(src, n, min, max); }
void MinMax(const double* src, int32_t n, double* min, double* max) {
  MinMaxArray(src, n, min, max);
}

}  // namespace zvec
