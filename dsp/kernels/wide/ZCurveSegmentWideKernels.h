// The float curve-segment kernels of the wide builds, one text for both:
// included by avx2/ZCurveSegmentAvx2.cpp and avx512/ZCurveSegmentAvx512.cpp
// inside their build's namespace, after the build's own operations in
// curve_lanes (its widest float type FullF with kFloatLanes lanes, the
// double type HalfD with half as many, and their loads, stores, widening
// and narrowing). Each object compiles its own copy for its own
// instructions; no other file includes this one, and it has no include
// guard. What each kernel computes is in ZCurveSegmentKernels.h; the
// accuracy against the SSE build is in the build headers.
//
// Every shape is written once over its arithmetic type, so the vector
// groups and the element-by-element rest compute one formula in one order.
// Where a formula adds a product the two are fused into one multiply-add;
// differences, arguments of floor, trunc, pow and sin, and the order of
// operations are the SSE build's.
//
// Positions of the render forms: lane k of the first group is x0 + k * dx
// (fused), each later group adds kFloatLanes * dx; the values after the
// last whole group restart from x0 + m * dx (fused, m values done) and add
// dx per value. Power, steps and sine write their positions with FillRamp
// (or x0 everywhere for abs(dx) < 1e-10) and work in place; the square
// shape steps its position by repeated addition, one value at a time.

namespace {
namespace curve_lanes {

// ---- Scalar and 8- and 4-lane float operations (both builds).

inline float Set(float, double c) { return static_cast<float>(c); }
inline double Set(double, double c) { return c; }
inline __m256 Set(__m256, double c) { return _mm256_set1_ps(static_cast<float>(c)); }
inline __m128 Set(__m128, double c) { return _mm_set1_ps(static_cast<float>(c)); }

inline float Add(float a, float b) { return a + b; }
inline double Add(double a, double b) { return a + b; }
inline __m256 Add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
inline __m128 Add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
inline float Sub(float a, float b) { return a - b; }
inline double Sub(double a, double b) { return a - b; }
inline __m256 Sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
inline __m128 Sub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
inline float Mul(float a, float b) { return a * b; }
inline double Mul(double a, double b) { return a * b; }
inline __m256 Mul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
inline __m128 Mul(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
// a * b + c, rounded once.
inline float Fma(float a, float b, float c) { return fmaf(a, b, c); }
inline double Fma(double a, double b, double c) { return fma(a, b, c); }
inline __m256 Fma(__m256 a, __m256 b, __m256 c) { return _mm256_fmadd_ps(a, b, c); }
inline __m128 Fma(__m128 a, __m128 b, __m128 c) { return _mm_fmadd_ps(a, b, c); }

// max(v, 0) taking 0 for a NaN, as the SSE build does.
inline float Max0(float v) { return v > 0.0f ? v : 0.0f; }
inline double Max0(double v) { return v > 0.0 ? v : 0.0; }
inline __m256 Max0(__m256 v) { return _mm256_max_ps(v, _mm256_setzero_ps()); }
inline __m128 Max0(__m128 v) { return _mm_max_ps(v, _mm_setzero_ps()); }

// a where x < split, otherwise b (so a NaN x takes b).
inline double SelectBelow(double x, double split, double a, double b) { return x < split ? a : b; }

inline double Sqrt(double v) { return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(v))); }

inline float Abs(float v) { return fabsf(v); }
inline __m256 Abs(__m256 v) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v); }
inline __m128 Abs(__m128 v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }
inline float Floor(float v) { return floorf(v); }
inline __m256 Floor(__m256 v) { return _mm256_floor_ps(v); }
inline __m128 Floor(__m128 v) { return _mm_floor_ps(v); }

// Toward zero through a 32-bit integer and back; NaN and out of range
// give the most negative integer, as the processor's conversion does.
inline int32_t TruncToInt(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }
inline float TruncToFloat(float v) { return static_cast<float>(TruncToInt(v)); }
inline __m256 TruncToFloat(__m256 v) { return _mm256_cvtepi32_ps(_mm256_cvttps_epi32(v)); }
inline __m128 TruncToFloat(__m128 v) { return _mm_cvtepi32_ps(_mm_cvttps_epi32(v)); }

// odd when trunc(v) is odd, otherwise even.
inline float PickByParity(float v, float odd, float even) { return (TruncToInt(v) & 1) != 0 ? odd : even; }
inline __m256 PickByParity(__m256 v, __m256 odd, __m256 even) {
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i isOdd = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_cvttps_epi32(v), one), one);
  return _mm256_blendv_ps(even, odd, _mm256_castsi256_ps(isOdd));
}

// Whether any lane is below zero (NaN is not).
inline bool AnyNegative(__m256 v) { return _mm256_movemask_ps(_mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_LT_OQ)) != 0; }
inline bool AnyNegative(__m128 v) { return _mm_movemask_ps(_mm_cmplt_ps(v, _mm_setzero_ps())) != 0; }

// The power and sine of the lanes come from the lane approximations, one
// value at a time from the C library.
inline float Pow(float v, float k) { return powf(v, k); }
inline __m256 Pow(__m256 v, __m256 k) { return ApproxPow(v, k); }
inline __m128 Pow(__m128 v, __m128 k) { return ApproxPow(v, k); }
inline float Sin(float t) { return sinf(t); }
inline __m256 Sin(__m256 t) { return ApproxSin(t); }
inline __m128 Sin(__m128 t) { return ApproxSin(t); }

inline float Load(float, const float* p) { return *p; }
inline __m256 Load(__m256, const float* p) { return _mm256_loadu_ps(p); }
inline __m128 Load(__m128, const float* p) { return _mm_loadu_ps(p); }
inline void Store(float* p, __m256 v) { _mm256_storeu_ps(p, v); }
inline void Store(float* p, __m128 v) { _mm_storeu_ps(p, v); }

// ---- The shapes. Each keeps its coefficients in its arithmetic's
// precision (the float shapes round them to float once per call) and
// evaluates any lane type V of that precision; the splats are hoisted out
// of the kernels' loops.

struct Quadratic {
  explicit Quadratic(const double* r)
      : a(static_cast<float>(r[0])), b(static_cast<float>(r[1])), c(static_cast<float>(r[2])) {}
  template <class V>
  V operator()(V x) const {
    return Fma(Fma(Set(x, a), x, Set(x, b)), x, Set(x, c));
  }
  float a, b, c;
};

struct RootQuadratic {
  explicit RootQuadratic(const double* r) : a(r[0]), b(r[1]), c(r[2]), u0(r[5]), d0(r[6]), d1(r[7]), s(r[8]) {}
  template <class V>
  V operator()(V x) const {
    const V u = Fma(Sqrt(Max0(Fma(Set(x, d1), x, Set(x, d0)))), Set(x, s), Set(x, u0));
    return Fma(Fma(Set(x, a), u, Set(x, b)), u, Set(x, c));
  }
  double a, b, c, u0, d0, d1, s;
};

struct Cubic {
  explicit Cubic(const double* r) : a(r[0]), b(r[1]), c(r[2]), d(r[3]) {}
  template <class V>
  V operator()(V x) const {
    return Fma(Fma(Fma(Set(x, a), x, Set(x, b)), x, Set(x, c)), x, Set(x, d));
  }
  double a, b, c, d;
};

struct Quartic {
  explicit Quartic(const double* r) : shift(r[0]), q4(r[1]), q3(r[2]), q2(r[3]), q1(r[4]), q0(r[5]) {}
  template <class V>
  V OfShifted(V t) const {
    const V t2 = Mul(t, t);
    return Fma(t2, Fma(t2, Set(t, q4), Fma(t, Set(t, q3), Set(t, q2))), Fma(t, Set(t, q1), Set(t, q0)));
  }
  template <class V>
  V operator()(V x) const {
    return OfShifted(Add(x, Set(x, shift)));
  }
  double shift, q4, q3, q2, q1, q0;
};

struct SplitQuartic {
  explicit SplitQuartic(const double* r) : first(r), second(r + 6), split(r[12]) {}
  template <class V>
  V operator()(V x) const {
    return SelectBelow(x, Set(x, split), first(x), second(x));
  }
  Quartic first, second;
  double split;
};

// The inner base k * (x + s) is not clamped: a group holding a base below
// zero goes to the C library (MapPower), so a negative base gives what
// powf gives, as in the SSE build.
struct Power {
  explicit Power(const double* r)
      : s(static_cast<float>(r[0])),
        k(static_cast<float>(r[1])),
        y0(static_cast<float>(r[2])),
        range(static_cast<float>(r[3])),
        p(static_cast<float>(r[4])),
        q(static_cast<float>(r[5])) {}
  template <class V>
  V Base(V x) const {
    return Mul(Set(x, k), Add(x, Set(x, s)));
  }
  template <class V>
  V OfBase(V u) const {
    const V one = Set(u, 1.0);
    const V outer = Max0(Sub(one, Pow(u, Set(u, p))));
    return Fma(Set(u, range), Sub(one, Pow(outer, Set(u, q))), Set(u, y0));
  }
  template <class V>
  V operator()(V x) const {
    return OfBase(Base(x));
  }
  float s, k, y0, range, p, q;
};

struct Steps {
  explicit Steps(const double* r)
      : x1(static_cast<float>(r[1])),
        y0(static_cast<float>(r[2])),
        rate(static_cast<float>(r[4])),
        h(static_cast<float>(r[5])) {}
  template <class V>
  V operator()(V x) const {
    return Fma(Set(x, h), TruncToFloat(Mul(Set(x, rate), Sub(x, Set(x, x1)))), Set(x, y0));
  }
  float x1, y0, rate, h;
};

struct Square {
  explicit Square(const double* r)
      : x1(static_cast<float>(r[1])),
        level0(static_cast<float>(r[2])),
        level1(static_cast<float>(r[3])),
        rate(static_cast<float>(r[5])) {}
  template <class V>
  V operator()(V x) const {
    return PickByParity(Mul(Set(x, rate), Sub(x, Set(x, x1))), Set(x, level1), Set(x, level0));
  }
  float x1, level0, level1, rate;
};

struct Saw {
  explicit Saw(const double* r)
      : x1(static_cast<float>(r[1])),
        y0(static_cast<float>(r[2])),
        a(static_cast<float>(r[3])),
        rate(static_cast<float>(r[4])) {}
  template <class V>
  V operator()(V x) const {
    const V t = Mul(Set(x, rate), Sub(x, Set(x, x1)));
    return Fma(Set(x, a), Sub(t, Floor(t)), Set(x, y0));
  }
  float x1, y0, a, rate;
};

struct Triangle {
  explicit Triangle(const double* r)
      : x1(static_cast<float>(r[1])),
        y0(static_cast<float>(r[2])),
        a(static_cast<float>(r[3])),
        rate(static_cast<float>(r[5])) {}
  template <class V>
  V operator()(V x) const {
    const V t = Mul(Set(x, rate), Sub(x, Set(x, x1)));
    const V edge = Abs(Fma(Set(x, 2.0), Sub(t, Floor(t)), Set(x, -1.0)));
    return Fma(Set(x, a), Sub(Set(x, 1.0), edge), Set(x, y0));
  }
  float x1, y0, a, rate;
};

// The argument as the SSE build forms it, so that the sine sees the same
// value; the quarter period is pi/2 rounded to float.
struct Sine {
  explicit Sine(const double* r)
      : x1(static_cast<float>(r[1])),
        y0(static_cast<float>(r[2])),
        a(static_cast<float>(r[3])),
        rate(static_cast<float>(r[5])) {}
  template <class V>
  V operator()(V x) const {
    const V t = Sub(Mul(Set(x, rate), Sub(x, Set(x, x1))), Set(x, 1.5707963267948966));
    return Fma(Set(x, a), Sin(t), Set(x, y0));
  }
  float x1, y0, a, rate;
};

// ---- Drivers.

// Render over positions in double: group(lo, hi) gives the kFloatLanes
// results of the positions in lo and hi, one(x) the result of one.
template <class Group, class One>
void RenderRamp(float* dst, int32_t n, double x0, double dx, const Group& group, const One& one) {
  int32_t i = 0;
  if (n >= kFloatLanes) {
    const HalfD step = Set(HalfD{}, kFloatLanes * dx);
    const HalfD start = Set(HalfD{}, x0);
    const HalfD each = Set(HalfD{}, dx);
    HalfD lo = Fma(LowLaneIndices(), each, start);
    HalfD hi = Fma(HighLaneIndices(), each, start);
    for (; i + kFloatLanes <= n; i += kFloatLanes) {
      Store(dst + i, group(lo, hi));
      lo = Add(lo, step);
      hi = Add(hi, step);
    }
  }
  double x = i == 0 ? x0 : fma(static_cast<double>(i), dx, x0);
  for (; i < n; ++i) {
    dst[i] = one(x);
    x += dx;
  }
}

// A shape in double, its results rounded to float.
template <class Shape>
void RenderInDouble(const double* record, float* dst, double x0, double dx, int32_t n) {
  const Shape shape(record);
  RenderRamp(
      dst, n, x0, dx, [&shape](HalfD lo, HalfD hi) { return Narrow(shape(lo), shape(hi)); },
      [&shape](double x) { return static_cast<float>(shape(x)); });
}

// A shape in float at the positions rounded to float.
template <class Shape>
void RenderInFloat(const double* record, float* dst, double x0, double dx, int32_t n) {
  const Shape shape(record);
  RenderRamp(
      dst, n, x0, dx, [&shape](HalfD lo, HalfD hi) { return shape(Narrow(lo, hi)); },
      [&shape](double x) { return shape(static_cast<float>(x)); });
}

// dst[i] = shape(x[i]) in float; every group loads before it stores, so
// dst may be x.
template <class Shape>
void MapInFloat(const double* record, float* dst, const float* x, int32_t n) {
  const Shape shape(record);
  int32_t i = 0;
  for (; i + kFloatLanes <= n; i += kFloatLanes) Store(dst + i, shape(Load(FullF{}, x + i)));
  for (; i < n; ++i) dst[i] = shape(x[i]);
}

// dst[i] = float(shape(double(x[i]))).
template <class Shape>
void MapInDouble(const double* record, float* dst, const float* x, int32_t n) {
  const Shape shape(record);
  int32_t i = 0;
  for (; i + kFloatLanes <= n; i += kFloatLanes) {
    HalfD lo, hi;
    WidenLoad(x + i, lo, hi);
    Store(dst + i, Narrow(shape(lo), shape(hi)));
  }
  for (; i < n; ++i) dst[i] = static_cast<float>(shape(static_cast<double>(x[i])));
}

// Groups of kFloatLanes while that many remain, then one of 8 (AVX-512)
// and one of 4 where they fit; returns where the rest starts, which the
// C library takes (at most three values). step(i, V{}) handles the group
// of lane type V at element i.
template <class Step>
int32_t ForApproxGroups(int32_t n, Step step) {
  int32_t i = 0;
  for (; i + kFloatLanes <= n; i += kFloatLanes) step(i, FullF{});
  if constexpr (kFloatLanes > 8) {
    if (i + 8 <= n) {
      step(i, __m256{});
      i += 8;
    }
  }
  if (i + 4 <= n) {
    step(i, __m128{});
    i += 4;
  }
  return i;
}

void MapPower(const double* record, float* dst, const float* x, int32_t n) {
  const Power power(record);
  int32_t i = ForApproxGroups(n, [&](int32_t at, auto lanes) {
    const auto u = power.Base(Load(lanes, x + at));
    if (AnyNegative(u)) {
      const int32_t end = at + static_cast<int32_t>(sizeof(lanes) / sizeof(float));
      for (int32_t j = at; j < end; ++j) dst[j] = power(x[j]);
      return;
    }
    Store(dst + at, power.OfBase(u));
  });
  for (; i < n; ++i) dst[i] = power(x[i]);
}

void MapSine(const double* record, float* dst, const float* x, int32_t n) {
  const Sine sine(record);
  int32_t i = ForApproxGroups(n, [&](int32_t at, auto lanes) { Store(dst + at, sine(Load(lanes, x + at))); });
  for (; i < n; ++i) dst[i] = sine(x[i]);
}

// The positions written into dst for the shapes that then work in place.
// The slot is called through the pointer it holds: its call operator, an
// inline shared with the baseline code, must not be instantiated in a
// wide file (unoptimised builds would emit a VEX copy the linker may keep
// for every caller).
void FillPositions(float* dst, int32_t n, double x0, double dx) {
  if (fabs(dx) >= 1e-10) {
    zkernel::FillRamp.Current()(dst, n, x0, dx);
    return;
  }
  const float v = static_cast<float>(x0);
  for (int32_t i = 0; i < n; ++i) dst[i] = v;
}

}  // namespace curve_lanes
}  // namespace

void RenderLinearSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  using namespace curve_lanes;
  const double base = fma(x0, record[2], record[1]);
  RenderRamp(
      dst, n, base, dx * record[2], [](HalfD lo, HalfD hi) { return Narrow(lo, hi); },
      [](double y) { return static_cast<float>(y); });
}

void RenderQuadraticSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  curve_lanes::RenderInFloat<curve_lanes::Quadratic>(record, dst, x0, dx, n);
}

void MapQuadraticSegment(const double* record, float* dst, const float* x, int32_t n) {
  curve_lanes::MapInFloat<curve_lanes::Quadratic>(record, dst, x, n);
}

void RenderRootQuadraticSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  curve_lanes::RenderInDouble<curve_lanes::RootQuadratic>(record, dst, x0, dx, n);
}

void MapRootQuadraticSegment(const double* record, float* dst, const float* x, int32_t n) {
  curve_lanes::MapInDouble<curve_lanes::RootQuadratic>(record, dst, x, n);
}

void RenderCubicSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  curve_lanes::RenderInDouble<curve_lanes::Cubic>(record, dst, x0, dx, n);
}

void MapCubicSegment(const double* record, float* dst, const float* x, int32_t n) {
  curve_lanes::MapInDouble<curve_lanes::Cubic>(record, dst, x, n);
}

void RenderQuarticSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  using namespace curve_lanes;
  const Quartic quartic(record);
  RenderRamp(
      dst, n, x0 + record[0], dx,
      [&quartic](HalfD lo, HalfD hi) { return Narrow(quartic.OfShifted(lo), quartic.OfShifted(hi)); },
      [&quartic](double t) { return static_cast<float>(quartic.OfShifted(t)); });
}

void MapQuarticSegment(const double* record, float* dst, const float* x, int32_t n) {
  curve_lanes::MapInDouble<curve_lanes::Quartic>(record, dst, x, n);
}

void MapSplitQuarticSegment(const double* record, float* dst, const float* x, int32_t n) {
  curve_lanes::MapInDouble<curve_lanes::SplitQuartic>(record, dst, x, n);
}

void RenderPowerSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  if (n <= 0) return;
  curve_lanes::FillPositions(dst, n, x0, dx);
  curve_lanes::MapPower(record, dst, dst, n);
}

void MapPowerSegment(const double* record, float* dst, const float* x, int32_t n) {
  curve_lanes::MapPower(record, dst, x, n);
}

// Two double powers per value from the C library in every build, with the
// SSE build's operations unfused: the same bits as SSE.
void MapSplitPowerSegment(const double* record, float* dst, const float* x, int32_t n) {
  const double split = record[12];
  for (int32_t i = 0; i < n; ++i) {
    const double v = x[i];
    const double* r = v < split ? record : record + 6;
    const double inner = 1.0 - pow(r[1] * (v + r[0]), r[4]);
    const double outer = inner > 0.0 ? inner : 0.0;
    dst[i] = static_cast<float>(r[2] + r[3] * (1.0 - pow(outer, r[5])));
  }
}

void RenderStepsSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  if (n <= 0) return;
  curve_lanes::FillPositions(dst, n, x0, dx);
  curve_lanes::MapInFloat<curve_lanes::Steps>(record, dst, dst, n);
}

void MapStepsSegment(const double* record, float* dst, const float* x, int32_t n) {
  curve_lanes::MapInFloat<curve_lanes::Steps>(record, dst, x, n);
}

// One value at a time from a position advanced by repeated addition, as
// the SSE build does: the same bits.
void RenderSquareSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  const curve_lanes::Square square(record);
  double x = x0;
  for (int32_t i = 0; i < n; ++i) {
    dst[i] = square(static_cast<float>(x));
    x += dx;
  }
}

void MapSquareSegment(const double* record, float* dst, const float* x, int32_t n) {
  curve_lanes::MapInFloat<curve_lanes::Square>(record, dst, x, n);
}

void RenderSawSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  curve_lanes::RenderInFloat<curve_lanes::Saw>(record, dst, x0, dx, n);
}

void MapSawSegment(const double* record, float* dst, const float* x, int32_t n) {
  curve_lanes::MapInFloat<curve_lanes::Saw>(record, dst, x, n);
}

void RenderTriangleSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  curve_lanes::RenderInFloat<curve_lanes::Triangle>(record, dst, x0, dx, n);
}

void MapTriangleSegment(const double* record, float* dst, const float* x, int32_t n) {
  curve_lanes::MapInFloat<curve_lanes::Triangle>(record, dst, x, n);
}

void RenderSineSegment(const double* record, float* dst, double x0, double dx, int32_t n) {
  if (n <= 0) return;
  curve_lanes::FillPositions(dst, n, x0, dx);
  curve_lanes::MapSine(record, dst, dst, n);
}

void MapSineSegment(const double* record, float* dst, const float* x, int32_t n) {
  curve_lanes::MapSine(record, dst, x, n);
}
