/*
 * Evaluates one piece of a curve, given as an array of double coefficients, either at evenly
 * spaced positions from x0 in steps of dx or at n given positions, into float or double output.
 * Apart from the linear entries, each entry point builds a formula object from its record and
 * hands it to a driver, which maps an array, runs a vector ramp with a scalar tail, or steps one
 * sample at a time. The formulas are templates over the arithmetic, so lanes and tail share one
 * text. The record's layout differs by shape, so a record must match the entry it is passed to.
 */
#include "dsp/kernels/sse/ZCurveSegmentSse.h"

#include <emmintrin.h>

#include <cmath>

#include "dsp/kernels/ZDoubleKernels.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZRampKernels.h"

namespace zkernel::sse {
namespace {

// Vector lanes with the arithmetic operators, so that one formula serves a
// scalar and a vector of positions and both round the same way.
struct F4 {
  __m128 v;
};
// Two double positions, the earlier sample in the low lane. A group of four samples travels as two
// of these, lo and then hi.
struct D2 {
  __m128d v;
};

// Only addition and multiplication exist for the lanes. A formula that subtracts, floors or calls
// the maths library therefore does not compile for F4 or D2 and is used with scalars alone.
inline F4 operator+(F4 a, F4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline F4 operator*(F4 a, F4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline D2 operator+(D2 a, D2 b) { return {_mm_add_pd(a.v, b.v)}; }
inline D2 operator*(D2 a, D2 b) { return {_mm_mul_pd(a.v, b.v)}; }

// A record coefficient in the arithmetic of V: float kernels round each
// coefficient to float once per call.
template <typename V>
V Splat(double c);
template <>
inline float Splat<float>(double c) {
  return static_cast<float>(c);
}
template <>
inline double Splat<double>(double c) {
  return c;
}
// Rounds to float before spreading to the four lanes, so a lane holds the very coefficient that
// the scalar float formula of the tail holds.
template <>
inline F4 Splat<F4>(double c) {
  return {_mm_set1_ps(static_cast<float>(c))};
}
template <>
inline D2 Splat<D2>(double c) {
  return {_mm_set1_pd(c)};
}

// max(v, 0) that takes 0 for a NaN, as the vector max does with 0 second.
inline float Max0(float v) { return v > 0.0f ? v : 0.0f; }
inline double Max0(double v) { return v > 0.0 ? v : 0.0; }
// Zero must stay the second operand: swapped, a NaN would pass through to the square root. In this
// order -0.0 also becomes +0.0, as in the scalar test.
inline D2 Max0(D2 v) { return {_mm_max_pd(v.v, _mm_setzero_pd())}; }

inline double Sqrt(double v) { return std::sqrt(v); }
// Both square roots are correctly rounded, so a sample has the same root whether a lane or the
// scalar tail computes it.
inline D2 Sqrt(D2 v) { return {_mm_sqrt_pd(v.v)}; }

// Toward zero to 32 bits; NaN and out of range give the most negative
// value, as the processor's conversion does (a plain cast would not be
// defined there).
inline int32_t Trunc(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }
inline int32_t Trunc(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }

// ---- The shapes: one formula each, in the grouping the kernels evaluate.

template <typename V>
struct Quadratic {
  explicit Quadratic(const double* r) : a(Splat<V>(r[0])), b(Splat<V>(r[1])), c(Splat<V>(r[2])) {}
  // Horner's form: with a, b, c = 1, 2, 3 and x = 2 it computes (2 + 2) * 2 + 3 = 11.
  V operator()(V x) const { return (a * x + b) * x + c; }
  V a, b, c;
};

// A quadratic in u, where u is itself a scaled and shifted square root of a linear function of x.
// It takes r[0] to r[2] and r[5] to r[8]; r[3] and r[4] are not read here.
template <typename V>
struct RootQuadratic {
  explicit RootQuadratic(const double* r)
      : a(Splat<V>(r[0])),
        b(Splat<V>(r[1])),
        c(Splat<V>(r[2])),
        u0(Splat<V>(r[5])),
        d0(Splat<V>(r[6])),
        d1(Splat<V>(r[7])),
        s(Splat<V>(r[8])) {}
  V operator()(V x) const {
    // Where d1 * x + d0 is negative or NaN the root is 0 and u stays at u0, so the curve holds a
    // constant value instead of turning to NaN. The sign of s picks the branch of the root. With
    // d1 = 4, d0 = 1, s = 0.5, u0 = 1 and x = 2, the root is 3 and u is 2.5.
    const V u = Sqrt(Max0(d1 * x + d0)) * s + u0;
    return (a * u + b) * u + c;
  }
  V a, b, c, u0, d0, d1, s;
};

template <typename V>
struct Cubic {
  explicit Cubic(const double* r) : a(Splat<V>(r[0])), b(Splat<V>(r[1])), c(Splat<V>(r[2])), d(Splat<V>(r[3])) {}
  V operator()(V x) const { return ((a * x + b) * x + c) * x + d; }
  V a, b, c, d;
};

// A fourth-degree polynomial in t = x + shift. The shift comes first in the record and the
// coefficients follow from the highest power down.
template <typename V>
struct Quartic {
  explicit Quartic(const double* r)
      : shift(Splat<V>(r[0])),
        q4(Splat<V>(r[1])),
        q3(Splat<V>(r[2])),
        q2(Splat<V>(r[3])),
        q1(Splat<V>(r[4])),
        q0(Splat<V>(r[5])) {}
  // Takes a position that already contains the shift, for ramps that add it once to their start.
  // The even and odd terms are paired rather than nested: q4 to q0 = 1, 2, 3, 4, 5 at t = 2 give
  // 13 + 4 * 11 = 57. Another grouping could change the last bits.
  V OfShifted(V t) const {
    const V t2 = t * t;
    return t * q1 + q0 + t2 * (t * q3 + q2 + t2 * q4);
  }
  V operator()(V x) const { return OfShifted(x + shift); }
  V shift, q4, q3, q2, q1, q0;
};

// A power curve inside another: y0 + range * (1 - (1 - (k * (x + s))^p)^q). With k = 1, s = 0, p =
// 2, q = 0.5, y0 = 0 and range = 1, x = 0.6 gives outer = 0.64 and a result of 0.2.
template <typename T>
struct Power {
  explicit Power(const double* r)
      : s(Splat<T>(r[0])),
        k(Splat<T>(r[1])),
        y0(Splat<T>(r[2])),
        range(Splat<T>(r[3])),
        p(Splat<T>(r[4])),
        q(Splat<T>(r[5])) {}
  T operator()(T x) const {
    // Once the inner power exceeds 1, or is NaN as for a negative base with a fractional exponent,
    // outer is held at 0. For a positive q the result then stays at y0 + range.
    const T outer = Max0(T(1) - std::pow(k * (x + s), p));
    return y0 + range * (T(1) - std::pow(outer, q));
  }
  T s, k, y0, range, p, q;
};

// Two pieces of a shape: x < split the first, otherwise the second.
template <typename Shape>
struct Split {
  // Each piece reads six values, so the record holds the first piece in r[0] to r[5], the second
  // in r[6] to r[11] and the boundary in r[12]. A position equal to the boundary, or a NaN, goes
  // to the second piece.
  explicit Split(const double* r) : first(r), second(r + 6), split(r[12]) {}
  double operator()(double x) const { return x < split ? first(x) : second(x); }
  Shape first, second;
  double split;
};

// A staircase that climbs by h each time rate * (x - x1) passes a whole number. With x1 = 0, rate
// = 4, h = 0.25 and y0 = 0, x = 0.6 gives 2.4, cut to 2, hence 0.5. Because the cut is toward
// zero, the step around x1 reaches to both sides of it.
template <typename T>
struct Steps {
  explicit Steps(const double* r) : x1(Splat<T>(r[1])), y0(Splat<T>(r[2])), rate(Splat<T>(r[4])), h(Splat<T>(r[5])) {}
  T operator()(T x) const { return y0 + h * static_cast<T>(Trunc(rate * (x - x1))); }
  T x1, y0, rate, h;
};

// Alternates between two levels by the lowest bit of the truncated count: a count of 3 gives
// level1, 2 gives level0. The bit test also works for negative counts, where -1 is odd; a
// remainder compared with 1 would miss it.
template <typename T>
struct Square {
  explicit Square(const double* r)
      : x1(Splat<T>(r[1])), level0(Splat<T>(r[2])), level1(Splat<T>(r[3])), rate(Splat<T>(r[5])) {}
  T operator()(T x) const { return (Trunc(rate * (x - x1)) & 1) != 0 ? level1 : level0; }
  T x1, level0, level1, rate;
};

// Rises from y0 by a over each period of 1 / rate, then drops back. Taking the floor rather than a
// truncation keeps it rising before x1 too: t = -0.25 has the fraction 0.75.
template <typename T>
struct Saw {
  explicit Saw(const double* r) : x1(Splat<T>(r[1])), y0(Splat<T>(r[2])), a(Splat<T>(r[3])), rate(Splat<T>(r[4])) {}
  T operator()(T x) const {
    const T t = rate * (x - x1);
    return y0 + a * (t - std::floor(t));
  }
  T x1, y0, a, rate;
};

// Folds the fraction of the period around its middle: fractions 0, 0.25, 0.5 and 0.75 give 0, 0.5,
// 1 and 0.5 times a above y0.
template <typename T>
struct Triangle {
  explicit Triangle(const double* r)
      : x1(Splat<T>(r[1])), y0(Splat<T>(r[2])), a(Splat<T>(r[3])), rate(Splat<T>(r[5])) {}
  T operator()(T x) const {
    const T t = rate * (x - x1);
    return y0 + a * (T(1) - std::abs(T(2) * (t - std::floor(t)) - T(1)));
  }
  T x1, y0, a, rate;
};

// The quarter period is pi/2 rounded to the arithmetic's own precision
// (1.5707964f in float), subtracted in that arithmetic.
template <typename T>
struct Sine {
  explicit Sine(const double* r)
      : x1(Splat<T>(r[1])),
        y0(Splat<T>(r[2])),
        a(Splat<T>(r[3])),
        rate(Splat<T>(r[5])),
        quarter(Splat<T>(1.5707963267948966)) {}
  // The quarter period puts x1 at the sine's minimum, so the value there is y0 - a, and y0 + a is
  // reached when rate * (x - x1) is pi. Here y0 is the centre of the swing, not its start.
  T operator()(T x) const { return y0 + a * std::sin(rate * (x - x1) - quarter); }
  T x1, y0, a, rate, quarter;
};

// ---- Evaluation drivers.

// dst[i] = Out(shape(T(x[i]))): the shape in arithmetic T; dst may be x.
template <typename T, typename Out, typename In, typename Shape>
void MapWith(const Shape& shape, Out* dst, const In* x, int32_t n) {
  // Element i is read before it is written and no later element depends on it, which is what
  // permits one array as both input and output. A float position is widened when T is double, so
  // the result is rounded to float once, at the end.
  for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<Out>(shape(static_cast<T>(x[i])));
}

// Float render ramp: four lanes x0 + {0, 1, 2, 3} * dx in double, advanced
// by 4 * dx per group of four while whole blocks of kBlock samples remain;
// the rest restarts from x0 + m * dx (m samples done) and adds dx per
// sample. lanes(lo, hi) gives the four floats of positions lo and hi,
// one(x) the float of one position. Cost: two double adds per four samples
// on top of the shape.
template <int32_t kBlock, typename Lanes, typename One>
void RenderFloatRamp(float* dst, int32_t n, double x0, double dx, const Lanes& lanes, const One& one) {
  int32_t i = 0;
  double x = x0;
  // A run shorter than kBlock goes through the scalar loop entirely. kBlock must be a multiple of
  // 4, since the inner loop stores four floats at a time.
  if (n >= kBlock) {
    const __m128d step = _mm_set1_pd(dx);
    const __m128d step4 = _mm_set1_pd(4.0 * dx);
    // _mm_set_pd takes the high lane first. With x0 = 10 and dx = 0.5, lo is {10, 10.5} and hi
    // {11, 11.5}; after one group they are {12, 12.5} and {13, 13.5}.
    __m128d lo = _mm_add_pd(_mm_set1_pd(x0), _mm_mul_pd(_mm_set_pd(1.0, 0.0), step));
    __m128d hi = _mm_add_pd(_mm_set1_pd(x0), _mm_mul_pd(_mm_set_pd(3.0, 2.0), step));
    for (; i + kBlock <= n; i += kBlock) {
      for (int32_t j = 0; j < kBlock; j += 4) {
        _mm_storeu_ps(dst + i + j, lanes(D2{lo}, D2{hi}));
        lo = _mm_add_pd(lo, step4);
        hi = _mm_add_pd(hi, step4);
      }
    }
    // Restarting from a product leaves the rounding gathered by the lanes out of the tail. For n =
    // 19 and blocks of 8 the lanes cover 16 samples and the last three start at x0 + 16 * dx.
    // Changing kBlock moves this boundary and can change the last bits of samples near it.
    x = x0 + static_cast<double>(i) * dx;
  }
  for (; i < n; ++i) {
    dst[i] = one(x);
    x += dx;
  }
}

// Each conversion leaves two floats in its low half; joining the halves keeps sample order: lo's
// two, then hi's two.
inline __m128 ToFloats(D2 lo, D2 hi) { return _mm_movelh_ps(_mm_cvtpd_ps(lo.v), _mm_cvtpd_ps(hi.v)); }

// A shape computed in double over the ramp, the results rounded to float;
// four samples per step.
template <template <typename> class Shape>
void RenderFloatInDouble(const Shape<double>& scalar, const Shape<D2>& vector, float* dst, double x0, double dx,
                         int32_t n) {
  // Both objects must come from the same record: for n = 6 the vector gives four samples and the
  // scalar two, so differing coefficients would show as a jump after the fourth.
  RenderFloatRamp<4>(
      dst, n, x0, dx, [&vector](D2 lo, D2 hi) { return ToFloats(vector(lo), vector(hi)); },
      [&scalar](double x) { return static_cast<float>(scalar(x)); });
}

// Double render ramp: two lanes x0 and x0 + dx, each advanced by 2 * dx
// per pair stored, while whole blocks of kBlock values remain; the rest
// restarts from x0 + m * dx and adds dx per value. Cost: one double add
// per two values on top of the shape.
template <int32_t kBlock, typename Pair, typename One>
void RenderDoubleRamp(double* dst, int32_t n, double x0, double dx, const Pair& pair, const One& one) {
  int32_t i = 0;
  double x = x0;
  if (n >= kBlock) {
    const __m128d step2 = _mm_set1_pd(2.0 * dx);
    // The low lane is the earlier value. kBlock must be even, as each store writes two; for n = 7
    // and blocks of 4, two pairs are stored and three values are left to the scalar loop.
    __m128d lanes = _mm_set_pd(x0 + dx, x0);
    for (; i + kBlock <= n; i += kBlock) {
      for (int32_t j = 0; j < kBlock; j += 2) {
        _mm_storeu_pd(dst + i + j, pair(D2{lanes}));
        lanes = _mm_add_pd(lanes, step2);
      }
    }
    x = x0 + static_cast<double>(i) * dx;
  }
  for (; i < n; ++i) {
    dst[i] = one(x);
    x += dx;
  }
}

template <int32_t kBlock, typename Shape>
void RenderDoubleVector(const Shape& scalar, const auto& vector, double* dst, double x0, double dx, int32_t n) {
  // The scalar shape is itself the callable for the tail; only the vector one needs a wrapper, to
  // unwrap its D2.
  RenderDoubleRamp<kBlock>(
      dst, n, x0, dx, [&vector](D2 x) { return vector(x).v; }, scalar);
}

// For shapes without a vector form (floor): each lane of the pair through
// the scalar formula.
template <int32_t kBlock, typename Shape>
void RenderDoubleLanes(const Shape& shape, double* dst, double x0, double dx, int32_t n) {
  // The aligned store needs the 16-byte alignment of the array. SSE2 has no floor instruction,
  // hence the way through scalars.
  const auto pair = [&shape](D2 x) {
    alignas(16) double lanes[2];
    _mm_store_pd(lanes, x.v);
    return _mm_set_pd(shape(lanes[1]), shape(lanes[0]));
  };
  RenderDoubleRamp<kBlock>(dst, n, x0, dx, pair, shape);
}

// Positions by repeated addition of dx from x0, one at a time.
template <typename Out, typename T, typename Shape>
void RenderAccumulated(const Shape& shape, Out* dst, double x0, double dx, int32_t n) {
  // The position stays double even when the shape works in float. From x0 = 1 with dx = 1e-9 a
  // float position would never move, because the addition would round back to 1.
  double x = x0;
  for (int32_t i = 0; i < n; ++i) {
    dst[i] = static_cast<Out>(shape(static_cast<T>(x)));
    x += dx;
  }
}

// The positions written into the output for the shapes that then work in
// place: the ramp kernel, or x0 everywhere for a step too small to move.
void FillPositions(float* dst, int32_t n, double x0, double dx) {
  // A NaN step fails this test as well and takes the constant branch. A step below the limit is
  // dropped however long the run is.
  if (std::abs(dx) >= 1e-10) {
    zkernel::FillRamp(dst, n, x0, dx);
    return;
  }
  const float v = static_cast<float>(x0);
  for (int32_t i = 0; i < n; ++i) dst[i] = v;
}

// The same limit as the float form, but the positions are not rounded, so the shape that follows
// sees x0 exactly.
void FillPositions(double* dst, int32_t n, double x0, double dx) {
  if (std::abs(dx) >= 1e-10) {
    zkernel::FillRampDouble(dst, n, x0, dx);
    return;
  }
  for (int32_t i = 0; i < n; ++i) dst[i] = x0;
}

template <typename T, typename Out, typename Shape>
void RenderInPlace(const Shape& shape, Out* dst, double x0, double dx, int32_t n) {
  // Leaves before the ramp kernel is called with an empty or negative count.
  if (n <= 0) return;
  // The positions must be in place first, since the map reads them from dst. For float output they
  // are thereby rounded to float before the shape sees them.
  FillPositions(dst, n, x0, dx);
  MapWith<T>(shape, dst, dst, n);
}

}  // namespace

// ---- Float output.

void RenderLinearSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  // Ramps the line's values instead of its positions, so no multiplication per sample is left.
  // With record[1] = 1, record[2] = 2, x0 = 0.5 and dx = 0.25, base is 2 and inc 0.5, giving 2,
  // 2.5, 3. The sums run in double and round to float on storing.
  const double base = x0 * record[2] + record[1];
  const double inc = dx * record[2];
  RenderFloatRamp<8>(
      dst, n, base, inc, [](D2 lo, D2 hi) { return ToFloats(lo, hi); }, [](double y) { return static_cast<float>(y); });
}

void MapLinearSegment(const double* record, float* dst, const float* x, int32_t n) {
  // The slope record[2] goes before the constant record[1], the reverse of their order in the
  // record.
  zkernel::ScaleAndOffset(dst, x, n, static_cast<float>(record[2]), static_cast<float>(record[1]));
}

void RenderQuadraticSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  // The positions advance in double, but the polynomial runs in float on the rounded position, in
  // the lanes and the tail alike. The cubic and quartic below run in double instead.
  const Quadratic<float> scalar(record);
  const Quadratic<F4> vector(record);
  RenderFloatRamp<8>(
      dst, n, x0, dx, [&vector](D2 lo, D2 hi) { return vector(F4{ToFloats(lo, hi)}).v; },
      [&scalar](double x) { return scalar(static_cast<float>(x)); });
}

void MapQuadraticSegment(const double* record, float* dst, const float* x, int32_t n) {
  MapWith<float>(Quadratic<float>(record), dst, x, n);
}

void RenderRootQuadraticSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  // Double lanes are required here: Max0 and Sqrt have no F4 form.
  RenderFloatInDouble<RootQuadratic>(RootQuadratic<double>(record), RootQuadratic<D2>(record), dst, x0, dx, n);
}

void MapRootQuadraticSegment(const double* record, float* dst, const float* x, int32_t n) {
  MapWith<double>(RootQuadratic<double>(record), dst, x, n);
}

void RenderCubicSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  RenderFloatInDouble<Cubic>(Cubic<double>(record), Cubic<D2>(record), dst, x0, dx, n);
}

void MapCubicSegment(const double* record, float* dst, const float* x, int32_t n) {
  MapWith<double>(Cubic<double>(record), dst, x, n);
}

void RenderQuarticSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  const Quartic<double> scalar(record);
  const Quartic<D2> vector(record);
  RenderFloatRamp<4>(
      dst, n, x0 + record[0], dx,
      [&vector](D2 lo, D2 hi) { return ToFloats(vector.OfShifted(lo), vector.OfShifted(hi)); },
      [&scalar](double t) { return static_cast<float>(scalar.OfShifted(t)); });
}

void MapQuarticSegment(const double* record, float* dst, const float* x, int32_t n) {
  MapWith<double>(Quartic<double>(record), dst, x, n);
}

void MapSplitQuarticSegment(const double* record, float* dst, const float* x, int32_t n) {
  MapWith<double>(Split<Quartic<double>>(record), dst, x, n);
}

void RenderPowerSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  RenderInPlace<float>(Power<float>(record), dst, x0, dx, n);
}

void MapPowerSegment(const double* record, float* dst, const float* x, int32_t n) {
  MapWith<float>(Power<float>(record), dst, x, n);
}

void MapSplitPowerSegment(const double* record, float* dst, const float* x, int32_t n) {
  // Both pieces work in double here, unlike the unsplit power map, which works in float; equal
  // coefficients need not give equal bits.
  MapWith<double>(Split<Power<double>>(record), dst, x, n);
}

void RenderStepsSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  RenderInPlace<float>(Steps<float>(record), dst, x0, dx, n);
}

void MapStepsSegment(const double* record, float* dst, const float* x, int32_t n) {
  MapWith<float>(Steps<float>(record), dst, x, n);
}

void RenderSquareSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  // Steps one by one without the small-step limit of FillPositions, so even a dx of 1e-12 still
  // moves the position. The float saw and triangle do the same.
  RenderAccumulated<float, float>(Square<float>(record), dst, x0, dx, n);
}

void MapSquareSegment(const double* record, float* dst, const float* x, int32_t n) {
  MapWith<float>(Square<float>(record), dst, x, n);
}

void RenderSawSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  RenderAccumulated<float, float>(Saw<float>(record), dst, x0, dx, n);
}

void MapSawSegment(const double* record, float* dst, const float* x, int32_t n) {
  MapWith<float>(Saw<float>(record), dst, x, n);
}

void RenderTriangleSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  RenderAccumulated<float, float>(Triangle<float>(record), dst, x0, dx, n);
}

void MapTriangleSegment(const double* record, float* dst, const float* x, int32_t n) {
  MapWith<float>(Triangle<float>(record), dst, x, n);
}

void RenderSineSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  // Works in float on positions already rounded to float, so far from x1 the spacing of floats
  // limits how finely the phase moves.
  RenderInPlace<float>(Sine<float>(record), dst, x0, dx, n);
}

void MapSineSegment(const double* record, float* dst, const float* x, int32_t n) {
  MapWith<float>(Sine<float>(record), dst, x, n);
}

// ---- Double output.

void RenderLinearSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  const double base = x0 * record[2] + record[1];
  const double inc = dx * record[2];
  // As in the float form the values are ramped, so the lanes are stored as they are; for n = 6
  // four values come from pairs and two from the tail.
  RenderDoubleRamp<4>(
      dst, n, base, inc, [](D2 y) { return y.v; }, [](double y) { return y; });
}

void MapLinearSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  // The coefficients go in unrounded, unlike the float map's.
  zkernel::ScaleOffsetDouble(dst, x, n, record[2], record[1]);
}

void RenderQuadraticSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  RenderDoubleVector<4>(Quadratic<double>(record), Quadratic<D2>(record), dst, x0, dx, n);
}

void MapQuadraticSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  MapWith<double>(Quadratic<double>(record), dst, x, n);
}

void RenderRootQuadraticSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  // Blocks of one pair leave at most one value to the tail, where the blocks of 4 of the quadratic
  // and cubic can leave three.
  RenderDoubleVector<2>(RootQuadratic<double>(record), RootQuadratic<D2>(record), dst, x0, dx, n);
}

void MapRootQuadraticSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  MapWith<double>(RootQuadratic<double>(record), dst, x, n);
}

void RenderCubicSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  RenderDoubleVector<4>(Cubic<double>(record), Cubic<D2>(record), dst, x0, dx, n);
}

void MapCubicSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  MapWith<double>(Cubic<double>(record), dst, x, n);
}

void RenderQuarticSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  const Quartic<double> scalar(record);
  const Quartic<D2> vector(record);
  RenderDoubleRamp<2>(
      dst, n, x0 + record[0], dx, [&vector](D2 t) { return vector.OfShifted(t).v; },
      [&scalar](double t) { return scalar.OfShifted(t); });
}

void MapQuarticSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  MapWith<double>(Quartic<double>(record), dst, x, n);
}

void MapSplitQuarticSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  MapWith<double>(Split<Quartic<double>>(record), dst, x, n);
}

void RenderPowerSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  RenderInPlace<double>(Power<double>(record), dst, x0, dx, n);
}

void MapPowerSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  MapWith<double>(Power<double>(record), dst, x, n);
}

void MapSplitPowerSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  MapWith<double>(Split<Power<double>>(record), dst, x, n);
}

void RenderStairsSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  // Steps in double: the count is still cut to 32 bits, so a product beyond that range gives the
  // most negative count.
  RenderInPlace<double>(Steps<double>(record), dst, x0, dx, n);
}

void MapStairsSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  MapWith<double>(Steps<double>(record), dst, x, n);
}

void RenderPulseSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  // Positions come from repeated addition, so their rounding grows along the run and can move an
  // edge by a sample against the map form.
  RenderAccumulated<double, double>(Square<double>(record), dst, x0, dx, n);
}

void MapPulseSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  MapWith<double>(Square<double>(record), dst, x, n);
}

void RenderSawSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  // Unlike the float saw, the positions come from the pair ramp, each lane adding 2 * dx at a
  // time, so rounding builds up differently from one-by-one addition.
  RenderDoubleLanes<2>(Saw<double>(record), dst, x0, dx, n);
}

void MapSawSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  MapWith<double>(Saw<double>(record), dst, x, n);
}

void RenderTriangleSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  RenderDoubleLanes<2>(Triangle<double>(record), dst, x0, dx, n);
}

void MapTriangleSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  MapWith<double>(Triangle<double>(record), dst, x, n);
}

void RenderSineSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n) {
  // The positions fill dst first and are then replaced by their sines; a step below the limit
  // gives one constant value throughout.
  RenderInPlace<double>(Sine<double>(record), dst, x0, dx, n);
}

void MapSineSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  MapWith<double>(Sine<double>(record), dst, x, n);
}

}  // namespace zkernel::sse
