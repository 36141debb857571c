#include "dsp/kernels/sse/ZWaveshaperSse.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/ZRationalTanhStepSlope.h"
#include "dsp/ZSineStepSlope.h"
#include "dsp/ZVectorMath.h"
#include "dsp/ZWaveshaper.h"
#include "dsp/kernels/sse/ZSseLanes.h"

namespace zkernel::sse {
namespace {

// The waveshaper's fields as the renderers name them, read once per call.
struct Fields {
  explicit Fields(const ZWaveshaper* ws)
      : M(ws->amount), T(ws->drive), A(ws->squareAmount), G(ws->gain), L(ws->clipLevel), P(ws->scaledPre),
        Q(ws->scaledPost), K(ws->foldScale) {}
  float M, T, A, G, L, P, Q, K;
};

struct Lanes {
  explicit Lanes(const Fields& f)
      : M(_mm_set1_ps(f.M)), dry(_mm_set1_ps(1.0f - f.M)), T(_mm_set1_ps(f.T)), A(_mm_set1_ps(f.A)),
        G(_mm_set1_ps(f.G)), L(_mm_set1_ps(f.L)), P(_mm_set1_ps(f.P)), Q(_mm_set1_ps(f.Q)),
        K(_mm_set1_ps(f.K)), oneMinusT(_mm_set1_ps(1.0f - f.T)) {}
  __m128 M, dry, T, A, G, L, P, Q, K, oneMinusT;
};

inline __m128 SignBits() { return _mm_castsi128_ps(_mm_set1_epi32(static_cast<int32_t>(0x80000000u))); }
inline __m128 OneLanes() { return _mm_set1_ps(1.0f); }


// The reciprocal estimate refined by one Newton-Raphson step.
inline __m128 Reciprocal(__m128 x) {
  const __m128 r = _mm_rcp_ps(x);
  return _mm_mul_ps(r, _mm_sub_ps(_mm_set1_ps(2.0f), _mm_mul_ps(x, r)));
}

// The curves. Shape(x) is Q*f(P*x) in single precision, over one value or
// four lanes; the curves with a transcendental f (sine, tanh, atan) give
// it as CurvePass, a block pass of f over the arguments P*x, in place of
// Shape. k, f and the antiderivatives F (inside full scale and the
// straight continuation outside) serve the antiderivative form in double.
// Inside full scale the transcendental antiderivatives are formed in two
// steps around block passes: Arguments gives the passes' inputs p and q
// for one scaled input c, Maths runs the passes over a chunk in place, and
// Inside forms F from c and the results. The curves with kInsideLanes give
// Arguments and Inside in two double lanes as well, the same operations in
// the same order, for chunks that lie inside full scale throughout. The
// sine and rational tanh curves have their own antiderivative form
// (RenderStepAntiderivative), which needs F only next to full scale. Their
// Step forms a step inside full scale from its two ends alone.
struct SineStep;
struct RationalTanhStep;

struct SineCurve {
  static constexpr bool kCurvePass = true;
  static void CurvePass(const float* u, float* r, int32_t n) { zvmath::SinF(u, r, n); }
  static constexpr double k = 1.5707963267948966;
  static double f(double u) { return std::sin(u); }
  static constexpr bool kMathsPasses = true;
  static void Arguments(double c, double& p, double&) { p = c; }
  static void Maths(double* p, double*, int32_t n) { zvmath::Cos(p, p, n); }
  static double Inside(double, double cosine, double) { return 1.0 - cosine; }
  static constexpr bool kInsideLanes = false;  // its steps inside full scale all take their form
  static constexpr double kOutsideOffset = 0.5707963267948966;
  static double Outside(double c) { return std::fabs(c) - kOutsideOffset; }
  using Step = SineStep;
};

struct CubicCurve {
  static float Curve(float u) {
    const float u2 = u * u;
    return u - 0.15f * u2 - 0.15f * (u2 * u);
  }
  static constexpr bool kCurvePass = false;
  static float Shape(float x, float P, float Q) { return Q * Curve(P * x); }
  static __m128 Shape(__m128 x, __m128 P, __m128 Q) {
    const __m128 u = _mm_mul_ps(P, x);
    const __m128 u2 = _mm_mul_ps(u, u);
    const __m128 c = _mm_set1_ps(0.15f);
    const __m128 r = _mm_sub_ps(_mm_sub_ps(u, _mm_mul_ps(c, u2)), _mm_mul_ps(c, _mm_mul_ps(u2, u)));
    return _mm_mul_ps(Q, r);
  }
  static constexpr double k = 1.1941918983186133;
  static double f(double u) { return u - 0.15 * u * u - 0.15 * u * u * u; }
  static constexpr bool kMathsPasses = false;
  static double Inside(double c) { return c * c * (0.5 - 0.05 * std::fabs(c) - 0.0375 * c * c); }
  static constexpr bool kInsideLanes = false;
  static double Outside(double c) { return 0.7248232177119183 * std::fabs(c) - 0.31394781631824953; }
};

struct Parabola {
  static float Curve(float u) {
    const float t = u - 1.0f;
    return 1.0f - t * t;
  }
  static constexpr bool kCurvePass = false;
  static float Shape(float x, float P, float Q) { return Q * Curve(P * x); }
  static __m128 Shape(__m128 x, __m128 P, __m128 Q) {
    const __m128 t = _mm_sub_ps(_mm_mul_ps(P, x), OneLanes());
    return _mm_mul_ps(Q, _mm_sub_ps(OneLanes(), _mm_mul_ps(t, t)));
  }
  static constexpr double k = 1.0;
  static double f(double u) {
    const double t = u - 1.0;
    return 1.0 - t * t;
  }
  static constexpr bool kMathsPasses = false;
  static double Inside(double c) { return c * c - 0.3333333333333333 * std::fabs(c) * c * c; }
  static constexpr bool kInsideLanes = false;
  static double Outside(double c) { return std::fabs(c) - 0.33333333333333326; }
};

// Q*f(P*x) = x/(1 + (P*x)^2), since P*Q = 1.
struct Rational {
  static constexpr bool kCurvePass = false;
  static float Shape(float x, float P, float) {
    const float px = P * x;
    return x / (1.0f + px * px);
  }
  static __m128 Shape(__m128 x, __m128 P, __m128) {
    const __m128 px = _mm_mul_ps(P, x);
    return _mm_mul_ps(x, Reciprocal(_mm_add_ps(OneLanes(), _mm_mul_ps(px, px))));
  }
  static constexpr double k = 1.0;
  static double f(double u) { return u / (1.0 + u * u); }
  static constexpr bool kMathsPasses = true;
  static void Arguments(double c, double& p, double&) { p = 1.0 + c * c; }
  static void Maths(double* p, double*, int32_t n) { zvmath::Log(p, p, n); }
  static double Inside(double, double logarithm, double) { return 0.5 * logarithm; }
  static constexpr bool kInsideLanes = true;
  static __m128d ArgumentLanes(__m128d c) { return _mm_add_pd(_mm_set1_pd(1.0), _mm_mul_pd(c, c)); }
  static __m128d InsideLanes(__m128d, __m128d logarithm) { return _mm_mul_pd(_mm_set1_pd(0.5), logarithm); }
  static double Outside(double c) { return 0.5 * std::fabs(c) - 0.15342640972002736; }
};

struct Tanh {
  static constexpr bool kCurvePass = true;
  static void CurvePass(const float* u, float* r, int32_t n) { zvmath::TanhF(u, r, n); }
  static constexpr double k = 3.141592653589793;
  static double f(double u) { return std::tanh(u); }
  // ln(cosh(|c|)): cosh of |c| <= pi stays below 12, far from overflow.
  static constexpr bool kMathsPasses = true;
  static void Arguments(double c, double& p, double&) { p = std::fabs(c); }
  static void Maths(double* p, double*, int32_t n) {
    zvmath::Cosh(p, p, n);
    zvmath::Log(p, p, n);
  }
  static double Inside(double, double logCosh, double) { return logCosh; }
  static constexpr bool kInsideLanes = false;
  static double Outside(double c) { return 0.99627207622075 * std::fabs(c) - 0.6795698613736127; }
};

struct RationalTanh {
  static constexpr bool kCurvePass = false;
  static float Shape(float x, float P, float Q) {
    const float u = P * x;
    const float u2 = u * u;
    return Q * (u * (u2 + 27.0f) / (9.0f * u2 + 27.0f));
  }
  static __m128 Shape(__m128 x, __m128 P, __m128 Q) {
    const __m128 u = _mm_mul_ps(P, x);
    const __m128 u2 = _mm_mul_ps(u, u);
    const __m128 k27 = _mm_set1_ps(27.0f);
    const __m128 num = _mm_mul_ps(u, _mm_add_ps(u2, k27));
    const __m128 den = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(9.0f), u2), k27);
    return _mm_mul_ps(Q, _mm_mul_ps(num, Reciprocal(den)));
  }
  static constexpr double k = 3.0;
  static double f(double u) { return u * (u * u + 27.0) / (9.0 * u * u + 27.0); }
  static constexpr bool kMathsPasses = true;
  static void Arguments(double c, double& p, double&) { p = 9.0 * c * c + 27.0; }
  static void Maths(double* p, double*, int32_t n) { zvmath::Log(p, p, n); }
  static double Inside(double c, double logarithm, double) {
    return 0.05555555555555555 * c * c + 1.3333333333333333 * logarithm - 4.394449155;
  }
  static constexpr bool kInsideLanes = true;
  static __m128d ArgumentLanes(__m128d c) {
    return _mm_add_pd(_mm_mul_pd(_mm_mul_pd(_mm_set1_pd(9.0), c), c), _mm_set1_pd(27.0));
  }
  static __m128d InsideLanes(__m128d c, __m128d logarithm) {
    const __m128d square = _mm_mul_pd(_mm_mul_pd(_mm_set1_pd(0.05555555555555555), c), c);
    return _mm_sub_pd(_mm_add_pd(square, _mm_mul_pd(_mm_set1_pd(1.3333333333333333), logarithm)),
                      _mm_set1_pd(4.394449155));
  }
  static constexpr double kOutsideOffset = 0.651607518834374;
  static double Outside(double c) { return std::fabs(c) - kOutsideOffset; }
  using Step = RationalTanhStep;
};

struct Atan {
  static constexpr bool kCurvePass = true;
  static void CurvePass(const float* u, float* r, int32_t n) { zvmath::AtanF(u, r, n); }
  static constexpr double k = 6.283185307179586;
  static double f(double u) { return std::atan(u); }
  static constexpr bool kMathsPasses = true;
  static void Arguments(double c, double& p, double& q) {
    p = std::fabs(c);
    q = 1.0 + c * c;
  }
  static void Maths(double* p, double* q, int32_t n) {
    zvmath::Atan(p, p, n);
    zvmath::Log(q, q, n);
  }
  static double Inside(double c, double arctangent, double logarithm) {
    return std::fabs(c) * arctangent - 0.5 * logarithm;
  }
  static constexpr bool kInsideLanes = false;
  static double Outside(double c) { return 1.4129651365067377 * std::fabs(c) - 1.8503844667068492; }
};

// The triangle fold between 0 and 1 with period 2. At 2^24 and beyond every
// float is an even integer (fold 0), so capping there keeps the conversion
// in range without changing a result; NaN lands on the cap in both loops.
constexpr float kFoldCap = 16777216.0f;

inline float Fold(float t) {
  const float capped = t < kFoldCap ? t : kFoldCap;
  const int32_t n = _mm_cvtt_ss2si(_mm_set_ss(capped));
  const float r = capped - static_cast<float>(n);
  return (n & 1) ? 1.0f - r : r;
}

inline __m128 Fold(__m128 t) {
  const __m128 capped = _mm_min_ps(t, _mm_set1_ps(kFoldCap));
  const __m128i n = _mm_cvttps_epi32(capped);
  const __m128 r = _mm_sub_ps(capped, _mm_cvtepi32_ps(n));
  const __m128 odd = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(n, _mm_set1_epi32(1)), _mm_set1_epi32(1)));
  return SelectLanes(odd, _mm_sub_ps(OneLanes(), r), r);
}

// The forms: the shaped magnitude s of a = |v|, in two steps so that a
// block pass can run the curve between them. Argument(a) is what the curve
// takes (before the pre-gain P); Finish(a, shaped) turns the curve's value
// Q*f(P*argument) into s.
struct Plain {
  static float Argument(const Fields&, float a) { return a; }
  static __m128 Argument(const Lanes&, __m128 a) { return a; }
  static float Finish(const Fields& w, float a, float shaped) { return a >= 1.0f ? w.L : w.G * shaped; }
  static __m128 Finish(const Lanes& w, __m128 a, __m128 shaped) {
    return SelectLanes(_mm_cmpge_ps(a, OneLanes()), w.L, _mm_mul_ps(w.G, shaped));
  }
};

struct Threshold {
  static float Argument(const Fields& w, float a) { return a - w.T; }
  static __m128 Argument(const Lanes& w, __m128 a) { return _mm_sub_ps(a, w.T); }
  static float Finish(const Fields& w, float a, float shaped) {
    if (a < w.T) return w.G * a;
    if (a >= 1.0f) return w.L;
    return w.G * (shaped + w.T);
  }
  static __m128 Finish(const Lanes& w, __m128 a, __m128 shaped) {
    __m128 s = _mm_mul_ps(w.G, _mm_add_ps(shaped, w.T));
    s = SelectLanes(_mm_cmpge_ps(a, OneLanes()), w.L, s);
    return SelectLanes(_mm_cmplt_ps(a, w.T), _mm_mul_ps(w.G, a), s);
  }
};

struct Folded {
  static float Argument(const Fields&, float a) { return a <= 1.0f ? a : Fold(a); }
  static __m128 Argument(const Lanes&, __m128 a) { return SelectLanes(_mm_cmple_ps(a, OneLanes()), a, Fold(a)); }
  static float Finish(const Fields& w, float, float shaped) { return w.G * shaped; }
  static __m128 Finish(const Lanes& w, __m128, __m128 shaped) { return _mm_mul_ps(w.G, shaped); }
};

struct FoldedThreshold {
  static float Argument(const Fields& w, float a) {
    const float x = a - w.T;
    return a > 1.0f ? Fold(x * w.K) * (1.0f - w.T) : x;
  }
  static __m128 Argument(const Lanes& w, __m128 a) {
    const __m128 x0 = _mm_sub_ps(a, w.T);
    const __m128 folded = _mm_mul_ps(Fold(_mm_mul_ps(x0, w.K)), w.oneMinusT);
    return SelectLanes(_mm_cmpgt_ps(a, OneLanes()), folded, x0);
  }
  static float Finish(const Fields& w, float a, float shaped) {
    return a < w.T ? w.G * a : w.G * (shaped + w.T);
  }
  static __m128 Finish(const Lanes& w, __m128 a, __m128 shaped) {
    const __m128 s = _mm_mul_ps(w.G, _mm_add_ps(shaped, w.T));
    return SelectLanes(_mm_cmplt_ps(a, w.T), _mm_mul_ps(w.G, a), s);
  }
};

// The output stage of the scalar loops: v + M*(e + A*d^2), e = y - v,
// d = min(|e|, |y|); without the even term v + M*e.
template <bool kEven>
inline float ShaperOutput(const Fields& w, float v, float y) {
  const float e = y - v;
  if constexpr (kEven) {
    const float ae = std::fabs(e);
    const float ay = std::fabs(y);
    const float d = ae < ay ? ae : ay;
    return v + w.M * (e + w.A * (d * d));
  } else {
    return v + w.M * e;
  }
}

// The output stage of the lanes: the shaped magnitude s takes the sign of
// v, then M*(y + A*d^2) + (1 - M)*v with d = min(|y - v|, |y|).
template <bool kEven>
inline __m128 ShaperLanesOutput(const Lanes& w, __m128 v, __m128 s) {
  const __m128 y = _mm_xor_ps(s, _mm_and_ps(_mm_cmplt_ps(v, _mm_setzero_ps()), SignBits()));
  __m128 wet = y;
  if constexpr (kEven) {
    const __m128 d = _mm_min_ps(AbsLanes(_mm_sub_ps(y, v)), AbsLanes(y));
    wet = _mm_add_ps(y, _mm_mul_ps(w.A, _mm_mul_ps(d, d)));
  }
  return _mm_add_ps(_mm_mul_ps(w.M, wet), _mm_mul_ps(w.dry, v));
}

// The curves with a polynomial or rational f, in one pass: four lanes at a
// time and the last n % 4 samples one by one.
template <class C, class Form, bool kEven>
void Loop(const Fields& f, const float* in, float* out, int32_t n) {
  const Lanes w(f);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 v = _mm_loadu_ps(in + i);
    const __m128 a = AbsLanes(v);
    const __m128 s = Form::Finish(w, a, C::Shape(Form::Argument(w, a), w.P, w.Q));
    _mm_storeu_ps(out + i, ShaperLanesOutput<kEven>(w, v, s));
  }
  for (; i < n; ++i) {
    const float v = in[i];
    const float a = std::fabs(v);
    const float s = Form::Finish(f, a, C::Shape(Form::Argument(f, a), f.P, f.Q));
    out[i] = ShaperOutput<kEven>(f, v, v < 0.0f ? -s : s);
  }
}

// Samples per chunk of the loops around block passes (a multiple of four,
// so lanes and the scalar remainder split the block as the plain loop
// does): 256 floats (1 KB of stack) for the curve lanes, and for the
// antiderivative form four arrays of about 128 doubles (4 KB).
constexpr int32_t kShaperChunk = 256;
constexpr int32_t kAntiderivativeChunk = 128;

// The curves with a transcendental f, per chunk: the arguments P*x into a
// stack buffer, the curve's block pass over it in place, then the rest of
// the form and the mix. Cost: the pass, four lanes per SLEEF call (about
// 15 cycles per sample for sin, 30 for tanh and atan: what the libm call
// per sample cost, half of it for tanh, with the same bits on every
// processor), plus two light loops over the chunk.
template <class C, class Form, bool kEven>
void CurvePassLoop(const Fields& f, const float* in, float* out, int32_t n) {
  const Lanes w(f);
  alignas(16) float curve[kShaperChunk];
  for (int32_t start = 0; start < n; start += kShaperChunk) {
    const int32_t m = std::min(kShaperChunk, n - start);
    const float* x = in + start;
    float* y = out + start;
    int32_t i = 0;
    for (; i + 4 <= m; i += 4) {
      _mm_store_ps(curve + i, _mm_mul_ps(w.P, Form::Argument(w, AbsLanes(_mm_loadu_ps(x + i)))));
    }
    for (; i < m; ++i) curve[i] = f.P * Form::Argument(f, std::fabs(x[i]));
    C::CurvePass(curve, curve, m);
    for (i = 0; i + 4 <= m; i += 4) {
      const __m128 v = _mm_loadu_ps(x + i);
      const __m128 s = Form::Finish(w, AbsLanes(v), _mm_mul_ps(w.Q, _mm_load_ps(curve + i)));
      _mm_storeu_ps(y + i, ShaperLanesOutput<kEven>(w, v, s));
    }
    for (; i < m; ++i) {
      const float v = x[i];
      const float s = Form::Finish(f, std::fabs(v), f.Q * curve[i]);
      y[i] = ShaperOutput<kEven>(f, v, v < 0.0f ? -s : s);
    }
  }
}

template <class C, class Form>
void Render(const ZWaveshaper* ws, WaveshaperChannelState*, const float* in, float* out, int32_t n) {
  if (n <= 0) return;
  const Fields f(ws);
  const bool even = static_cast<double>(f.A) > 1e-8;
  if constexpr (C::kCurvePass) {
    if (even) {
      CurvePassLoop<C, Form, true>(f, in, out, n);
    } else {
      CurvePassLoop<C, Form, false>(f, in, out, n);
    }
  } else if (even) {
    Loop<C, Form, true>(f, in, out, n);
  } else {
    Loop<C, Form, false>(f, in, out, n);
  }
}

// The slope of one antiderivative step from (previous, integral) to
// (c, F): the divided difference, or where the step is too small to divide
// by, the curve at the midpoint (clipped at full scale) with the sign of c.
template <class C>
inline double MidpointSlope(double c, double previous) {
  const double mid = std::fabs((previous + c) * 0.5);
  const double E = C::f(mid < C::k ? mid : C::k);
  return c < 0.0 ? -E : E;
}

template <class C>
inline double AntiderivativeSlope(double c, double previous, double F, double integral) {
  const double D = c - previous;
  if (std::fabs(D) > 1e-10) return (F - integral) / D;
  return MidpointSlope<C>(c, previous);
}

// Two steps at once: c and F point at the two steps' values, the values
// before each one step lower. A lane whose step is too small (or NaN)
// takes AntiderivativeSlope, one libm call; the others divide, with the
// divisor 1 in the skipped lanes so that nothing divides by zero.
template <class C>
inline __m128d AntiderivativeSlopeLanes(const double* c, const double* F) {
  const __m128d D = _mm_sub_pd(_mm_loadu_pd(c), _mm_loadu_pd(c - 1));
  const __m128d absD = _mm_andnot_pd(_mm_set1_pd(-0.0), D);
  const __m128d divides = _mm_cmpgt_pd(absD, _mm_set1_pd(1e-10));
  const __m128d divisor = _mm_or_pd(_mm_and_pd(divides, D), _mm_andnot_pd(divides, _mm_set1_pd(1.0)));
  const __m128d E = _mm_div_pd(_mm_sub_pd(_mm_loadu_pd(F), _mm_loadu_pd(F - 1)), divisor);
  const int lanes = _mm_movemask_pd(divides);
  if (lanes == 3) return E;
  alignas(16) double e[2];
  _mm_store_pd(e, E);
  for (int l = 0; l < 2; ++l) {
    if (((lanes >> l) & 1) == 0) e[l] = AntiderivativeSlope<C>(c[l], c[l - 1], F[l], F[l - 1]);
  }
  return _mm_load_pd(e);
}

// The scalar output stage with the even term, in four lanes with the same
// operations in the same order: v + M*(e + A*d^2).
inline __m128 EvenShaperOutputLanes(const Lanes& w, __m128 v, __m128 y) {
  const __m128 e = _mm_sub_ps(y, v);
  const __m128 d = _mm_min_ps(AbsLanes(e), AbsLanes(y));
  return _mm_add_ps(v, _mm_mul_ps(w.M, _mm_add_ps(e, _mm_mul_ps(w.A, _mm_mul_ps(d, d)))));
}

// Whether a block at amount exactly 0 comes out as its input, bit for bit:
// the output stage v + M*(e + A*d^2) adds a signed zero to v whenever the
// bracket is finite, and that leaves v unchanged unless v is -0 (where the
// zero's sign would decide). The bracket is finite when the inputs and the
// channel state stay within 1000 and the gain and even weight within 100:
// the slope is then below 1e14 (a difference of antiderivatives under
// 1e4 over a step above 1e-10), so e, d^2 and the bracket stay far below
// the float range. Any other block takes the full render. Cost: one scan
// of the block, four integer compares per four samples.
bool PassesThroughUnmixed(const Fields& f, const WaveshaperChannelState& state, const float* in, int32_t n) {
  constexpr double kStateBound = 1000.0;
  if (f.M != 0.0f || !(std::fabs(f.A) <= 100.0f) || !(std::fabs(f.G) <= 100.0f)) return false;
  // An antiderivative left pending lies inside full scale, within 3.
  if (!(std::fabs(state.PreviousInput) <= kStateBound) ||
      !(state.PendingIntegral != nullptr || std::fabs(state.FormedIntegral) <= kStateBound)) {
    return false;
  }
  // Magnitude bits above 1000.0f's (inf and NaN too) or the bits of -0.
  constexpr int32_t kLimitBits = 0x447a0000;
  constexpr int32_t kNegativeZero = static_cast<int32_t>(0x80000000u);
  const __m128i magnitude = _mm_set1_epi32(0x7fffffff);
  const __m128i limit = _mm_set1_epi32(kLimitBits);
  const __m128i negativeZero = _mm_set1_epi32(kNegativeZero);
  __m128i refused = _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i b = _mm_castps_si128(_mm_loadu_ps(in + i));
    refused = _mm_or_si128(refused, _mm_cmpgt_epi32(_mm_and_si128(b, magnitude), limit));
    refused = _mm_or_si128(refused, _mm_cmpeq_epi32(b, negativeZero));
  }
  if (_mm_movemask_epi8(refused) != 0) return false;
  for (; i < n; ++i) {
    int32_t b;
    std::memcpy(&b, in + i, sizeof b);
    if ((b & 0x7fffffff) > kLimitBits || b == kNegativeZero) return false;
  }
  return true;
}

// The antiderivative of the curve at one scaled input c of the sample v.
template <class C>
double AntiderivativeAt(float v, double c) {
  if (!(std::fabs(v) <= 1.0f)) return C::Outside(c);
  if constexpr (C::kMathsPasses) {
    // The passes' lanes are independent: one argument gives the bits it
    // gets among the others.
    double p, q;
    C::Arguments(c, p, q);
    C::Maths(&p, &q, 1);
    return C::Inside(c, p, q);
  } else {
    return C::Inside(c);
  }
}

// An unmixed block that passes through (see PassesThroughUnmixed): the
// input copied and the channel state left at the last sample as a render
// leaves it. Whether it applied.
template <class C>
bool PassUnmixed(const Fields& f, WaveshaperChannelState* state, const float* in, float* out, int32_t n) {
  if (!PassesThroughUnmixed(f, *state, in, n)) return false;
  if (in != out) std::copy_n(in, n, out);
  const double c = static_cast<double>(in[n - 1]) * C::k;
  state->PreviousInput = c;
  state->SetPreviousIntegral(AntiderivativeAt<C>(in[n - 1], c));
  return true;
}

// Whether every sample of a chunk lies inside full scale (no NaN either):
// one compare per four samples.
inline bool InsideFullScale(const float* x, int32_t m) {
  __m128 inside = _mm_castsi128_ps(_mm_set1_epi32(-1));
  int32_t i = 0;
  for (; i + 4 <= m; i += 4) inside = _mm_and_ps(inside, _mm_cmple_ps(AbsLanes(_mm_loadu_ps(x + i)), OneLanes()));
  if (_mm_movemask_ps(inside) != 0xf) return false;
  for (; i < m; ++i) {
    if (!(std::fabs(x[i]) <= 1.0f)) return false;
  }
  return true;
}

// The scaled inputs c and antiderivatives F of a chunk inside full scale:
// the arguments two lanes at a time straight into place, the passes over
// all of them, and F two lanes at a time; the odd last sample as the
// scalar form does it. Cost: the passes and two short loops of a few
// double operations per two samples.
template <class C>
void InsideChunkIntegrals(const float* x, int32_t m, double* scaled, double* integrals, double* first,
                          double* second) {
  const __m128d k = _mm_set1_pd(C::k);
  int32_t i = 0;
  for (; i + 2 <= m; i += 2) {
    const __m128 pair = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + i)));
    const __m128d c = _mm_mul_pd(_mm_cvtps_pd(pair), k);
    _mm_storeu_pd(scaled + i, c);
    _mm_store_pd(first + i, C::ArgumentLanes(c));
  }
  if (i < m) {
    scaled[i] = static_cast<double>(x[i]) * C::k;
    C::Arguments(scaled[i], first[i], second[i]);
  }
  C::Maths(first, second, m);
  for (i = 0; i + 2 <= m; i += 2) {
    _mm_storeu_pd(integrals + i, C::InsideLanes(_mm_loadu_pd(scaled + i), _mm_load_pd(first + i)));
  }
  if (i < m) integrals[i] = C::Inside(scaled[i], first[i], second[i]);
}

// The output stage of a chunk from its scaled inputs and antiderivatives
// (slot 0 of each holding the step before the chunk): the slopes two lanes
// at a time and the output four.
template <class C>
void AntiderivativeOutputs(const Fields& f, const Lanes& w, const float* x, float* y, int32_t m,
                           const double* scaled, const double* integrals) {
  int32_t i = 0;
  for (; i + 4 <= m; i += 4) {
    const __m128d low = AntiderivativeSlopeLanes<C>(scaled + 1 + i, integrals + 1 + i);
    const __m128d high = AntiderivativeSlopeLanes<C>(scaled + 3 + i, integrals + 3 + i);
    const __m128 E = _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
    _mm_storeu_ps(y + i, EvenShaperOutputLanes(w, _mm_loadu_ps(x + i), _mm_mul_ps(E, w.G)));
  }
  for (; i < m; ++i) {
    const double E = AntiderivativeSlope<C>(scaled[i + 1], scaled[i], integrals[i + 1], integrals[i]);
    y[i] = ShaperOutput<true>(f, x[i], static_cast<float>(E) * f.G);
  }
}

// Antiderivative anti-aliasing in double (the sine and rational tanh
// curves have their own form, RenderStepAntiderivative). Each step needs only the previous sample's
// scaled input c and antiderivative F, so per chunk: the scaled inputs,
// and the arguments of the transcendental parts of F packed in order for
// the samples inside full scale (those beyond take the straight
// continuation); the block passes over them; F per sample, taking the
// packed results in the same order; then the slopes two lanes at a time
// and the output stage four, each lane computing what the
// one-sample-after-the-other form computes, bit for bit. Slot 0 of the
// scaled inputs and antiderivatives holds the step before the chunk. Cost:
// one or two double block passes over the samples inside full scale (two
// lanes per SLEEF call, about 35 cycles per sample for log, 55 for cosh
// and atan, near what the libm calls cost) and three light loops, the
// slopes' divisions two at a time; 4 KB of stack.
template <class C>
void RenderAntiderivative(const ZWaveshaper* ws, WaveshaperChannelState* state, const float* in, float* out,
                          int32_t n) {
  if (n <= 0) return;
  const Fields f(ws);
  if (PassUnmixed<C>(f, state, in, out, n)) return;
  const Lanes w(f);
  alignas(16) double scaled[kAntiderivativeChunk + 1];
  alignas(16) double integrals[kAntiderivativeChunk + 1];
  alignas(16) double first[kAntiderivativeChunk];
  alignas(16) double second[kAntiderivativeChunk];
  scaled[0] = state->PreviousInput;
  integrals[0] = state->PreviousIntegral();
  for (int32_t start = 0; start < n; start += kAntiderivativeChunk) {
    const int32_t m = std::min(kAntiderivativeChunk, n - start);
    const float* x = in + start;
    float* y = out + start;
    if constexpr (C::kInsideLanes) {
      if (InsideFullScale(x, m)) {
        InsideChunkIntegrals<C>(x, m, scaled + 1, integrals + 1, first, second);
        AntiderivativeOutputs<C>(f, w, x, y, m, scaled, integrals);
        scaled[0] = scaled[m];
        integrals[0] = integrals[m];
        continue;
      }
    }
    // Every sample writes the next free slot of the arguments; only those
    // inside full scale keep it.
    int32_t inside = 0;
    for (int32_t i = 0; i < m; ++i) {
      const float v = x[i];
      const double c = static_cast<double>(v) * C::k;
      scaled[i + 1] = c;
      if constexpr (C::kMathsPasses) {
        C::Arguments(c, first[inside], second[inside]);
        inside += std::fabs(v) <= 1.0f ? 1 : 0;
      }
    }
    if constexpr (C::kMathsPasses) C::Maths(first, second, inside);
    int32_t slot = 0;
    for (int32_t i = 0; i < m; ++i) {
      const double c = scaled[i + 1];
      // The same test as the packing's, so that a NaN (which kept no slot)
      // takes the continuation and the later samples their own results.
      if (!(std::fabs(x[i]) <= 1.0f)) {
        integrals[i + 1] = C::Outside(c);
      } else if constexpr (C::kMathsPasses) {
        integrals[i + 1] = C::Inside(c, first[slot], second[slot]);
        ++slot;
      } else {
        integrals[i + 1] = C::Inside(c);
      }
    }
    AntiderivativeOutputs<C>(f, w, x, y, m, scaled, integrals);
    scaled[0] = scaled[m];
    integrals[0] = integrals[m];
  }
  state->PreviousInput = scaled[0];
  state->SetPreviousIntegral(integrals[0]);
}

// A series in t = x^2 with eight coefficients a, in two lanes, grouped as
// dsp/ZSineStepSlope.h states: pairs a_n + a_(n+1)*t joined as
// (p0 + t^2*p2) + t^4*(p4 + t^2*p6).
inline __m128d SeriesPair(__m128d t, const double* a, int n) {
  return _mm_add_pd(_mm_set1_pd(a[n]), _mm_mul_pd(_mm_set1_pd(a[n + 1]), t));
}

inline __m128d SeriesLanes(__m128d t, const double* a) {
  const __m128d t2 = _mm_mul_pd(t, t);
  const __m128d t4 = _mm_mul_pd(t2, t2);
  const __m128d low = _mm_add_pd(SeriesPair(t, a, 0), _mm_mul_pd(t2, SeriesPair(t, a, 2)));
  const __m128d high = _mm_add_pd(SeriesPair(t, a, 4), _mm_mul_pd(t2, SeriesPair(t, a, 6)));
  return _mm_add_pd(low, _mm_mul_pd(t4, high));
}

// The step means of the curves that form a step inside full scale from its
// two scaled inputs alone (the file that defines each says how): in two
// lanes, the same operations as the scalar definition, with the lanes
// where the form applies (inside full scale is the caller's test).
struct SineStep {
  static __m128d Lanes(__m128d before, __m128d now, __m128d D, __m128d& applies) {
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d m = _mm_mul_pd(_mm_add_pd(before, now), half);
    const __m128d h = _mm_mul_pd(D, half);
    const __m128d sm = SeriesLanes(_mm_mul_pd(m, m), zwaveshaper::kSincSeries);
    const __m128d sh = SeriesLanes(_mm_mul_pd(h, h), zwaveshaper::kSincSeries);
    applies = _mm_castsi128_pd(_mm_set1_epi32(-1));
    return _mm_mul_pd(_mm_mul_pd(m, sm), sh);
  }
  static bool Scalar(double previous, double c, double& mean) {
    mean = zwaveshaper::SineStepSlope(previous, c);
    return true;
  }
};

struct RationalTanhStep {
  static __m128d Lanes(__m128d before, __m128d now, __m128d D, __m128d& applies) {
    const __m128d sum = _mm_add_pd(before, now);
    const __m128d squares =
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(now, now), _mm_mul_pd(before, before)), _mm_set1_pd(6.0));
    const __m128d extent = _mm_andnot_pd(_mm_set1_pd(-0.0), _mm_mul_pd(D, sum));
    applies = _mm_cmple_pd(extent, _mm_mul_pd(_mm_set1_pd(zwaveshaper::kAtanhSeriesLimit), squares));
    // Long steps (loud, wide-band signals) skip the division and the
    // series; no caller reads a lane where the form does not apply.
    if (_mm_movemask_pd(applies) == 0) return _mm_setzero_pd();
    const __m128d r = _mm_div_pd(sum, squares);
    const __m128d s = _mm_mul_pd(D, r);
    const __m128d T = SeriesLanes(_mm_mul_pd(s, s), zwaveshaper::kAtanhSeries);
    const __m128d linear = _mm_mul_pd(sum, _mm_set1_pd(1.0 / 18.0));
    return _mm_add_pd(linear, _mm_mul_pd(_mm_mul_pd(_mm_set1_pd(8.0 / 3.0), r), T));
  }
  static bool Scalar(double previous, double c, double& mean) {
    return zwaveshaper::RationalTanhStepSlope(previous, c, &mean);
  }
};

// One step whose ends both lie inside full scale, one at a time: the
// midpoint where it is too small, else the step form where it applies,
// else the divided difference of antiderivatives.
template <class C>
inline double InsideStepMean(double c, double previous, double F, double integral) {
  const double D = c - previous;
  if (!(std::fabs(D) > 1e-10)) return MidpointSlope<C>(c, previous);
  double mean;
  if (C::Step::Scalar(previous, c, mean)) return mean;
  return (F - integral) / D;
}

// The output stage of a chunk from its slopes (as floats): four lanes and
// the remainder, the same operations as the scalar form.
void SlopeOutputs(const Fields& f, const Lanes& w, const float* x, float* y, int32_t m, const float* slopes) {
  int32_t i = 0;
  for (; i + 4 <= m; i += 4) {
    const __m128 E = _mm_load_ps(slopes + i);
    _mm_storeu_ps(y + i, EvenShaperOutputLanes(w, _mm_loadu_ps(x + i), _mm_mul_ps(E, w.G)));
  }
  for (; i < m; ++i) y[i] = ShaperOutput<true>(f, x[i], slopes[i] * f.G);
}

// Lanes where a step is too small to divide by (or NaN) take MidpointSlope,
// one libm call each.
template <class C>
inline __m128d WithMidpoints(__m128d E, __m128d divides, const double* c) {
  const int lanes = _mm_movemask_pd(divides);
  if (lanes == 3) return E;
  alignas(16) double e[2];
  _mm_store_pd(e, E);
  for (int l = 0; l < 2; ++l) {
    if (((lanes >> l) & 1) == 0) e[l] = MidpointSlope<C>(c[l], c[l - 1]);
  }
  return _mm_load_pd(e);
}

inline __m128d Divides(__m128d D) {
  return _mm_cmpgt_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), D), _mm_set1_pd(1e-10));
}

// The antiderivative form of a curve with a step form (C::Step): a step
// with both ends inside full scale takes the step form where it applies
// (for the sine curve always, dsp/ZSineStepSlope.h; for the rational tanh
// where the step is short, dsp/ZRationalTanhStepSlope.h), from its two
// scaled inputs alone: no transcendental call and no cancellation on
// slowly moving or quiet signals. Any other step divides the difference of
// antiderivatives as the other curves do; each step's result depends only
// on its two samples, never on the chunk or block it falls in. The
// antiderivative F is formed only where such a step or the channel state
// reads it: for samples inside full scale next to a step without the form,
// and for each chunk's last sample (one library call per chunk).
//
// Per chunk, where the step before it and all its samples lie inside full
// scale: the scaled inputs, the step forms two lanes at a time, and F of
// the last sample. Where a step there has no form, the chunk goes again
// with F of every sample in lanes (as the other curves form it), the step
// forms and where they apply, then per two steps the form or the
// quotient. A chunk reaching beyond full scale goes the general way: the
// scaled inputs, the continuation as F and the kinds four at a time; the
// step forms and where they apply; the samples needing F found sixteen at
// a time and one pass of the curve's maths over just those; then per two
// steps the form or the quotient. Cost inside full scale: 30 to 40 double
// operations per step in lanes (the rational tanh's one division) and
// light loops, against a double library call per sample and a division
// before (measured 2.5 to 3 times faster); about as before (within 10 %)
// on loud wide-band signals whose steps take no form. 6 KB of stack.
template <class C>
void RenderStepAntiderivative(const ZWaveshaper* ws, WaveshaperChannelState* state, const float* in, float* out,
                              int32_t n) {
  if (n <= 0) return;
  const Fields f(ws);
  if (PassUnmixed<C>(f, state, in, out, n)) return;
  const Lanes w(f);
  alignas(16) double scaled[kAntiderivativeChunk + 1];
  alignas(16) double integrals[kAntiderivativeChunk + 1];
  alignas(16) double means[kAntiderivativeChunk];
  alignas(16) double first[kAntiderivativeChunk];
  alignas(16) double second[kAntiderivativeChunk];
  alignas(16) float slopes[kAntiderivativeChunk];
  // Per sample (slot 0: the one before the chunk; 16 more after the last
  // for the sixteen-byte reads): kind 1 inside full scale, 0 beyond (or
  // NaN); formed 1 where the step to it takes its form (or the midpoint);
  // and the slots of the samples whose antiderivatives are formed.
  uint8_t kind[kAntiderivativeChunk + 17];
  uint8_t formed[kAntiderivativeChunk + 17];
  uint8_t positions[kAntiderivativeChunk];
  scaled[0] = state->PreviousInput;
  integrals[0] = state->PreviousIntegral();
  const __m128d k = _mm_set1_pd(C::k);
  const __m128d all = _mm_castsi128_pd(_mm_set1_epi32(-1));
  for (int32_t start = 0; start < n; start += kAntiderivativeChunk) {
    const int32_t m = std::min(kAntiderivativeChunk, n - start);
    const float* x = in + start;
    float* y = out + start;
    bool done = false;
    const bool inside = std::fabs(scaled[0]) <= C::k && InsideFullScale(x, m);
    if (inside) {
      int32_t i = 0;
      for (; i + 2 <= m; i += 2) {
        const __m128 pair = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + i)));
        _mm_storeu_pd(scaled + 1 + i, _mm_mul_pd(_mm_cvtps_pd(pair), k));
      }
      if (i < m) scaled[i + 1] = static_cast<double>(x[i]) * C::k;
      __m128d covered = all;
      for (i = 0; i + 4 <= m; i += 4) {
        __m128d E[2];
        for (int half = 0; half < 2; ++half) {
          const double* c = scaled + 1 + i + 2 * half;
          const __m128d now = _mm_loadu_pd(c);
          const __m128d before = _mm_loadu_pd(c - 1);
          const __m128d D = _mm_sub_pd(now, before);
          __m128d applies;
          const __m128d mean = C::Step::Lanes(before, now, D, applies);
          const __m128d divides = Divides(D);
          covered = _mm_and_pd(covered, _mm_or_pd(applies, _mm_andnot_pd(divides, all)));
          E[half] = WithMidpoints<C>(mean, divides, c);
        }
        _mm_store_ps(slopes + i, _mm_movelh_ps(_mm_cvtpd_ps(E[0]), _mm_cvtpd_ps(E[1])));
        if (_mm_movemask_pd(covered) != 3) break;  // the general way, at once
      }
      done = _mm_movemask_pd(covered) == 3;
      for (; done && i < m; ++i) {
        const double D = scaled[i + 1] - scaled[i];
        double mean = 0.0;
        if (!(std::fabs(D) > 1e-10)) {
          mean = MidpointSlope<C>(scaled[i + 1], scaled[i]);
        } else if (!C::Step::Scalar(scaled[i], scaled[i + 1], mean)) {
          done = false;
        }
        slopes[i] = static_cast<float>(mean);
      }
      if (done) integrals[m] = AntiderivativeAt<C>(x[m - 1], scaled[m]);
    }
    // Inside full scale with steps that take no form (a loud, wide-band
    // signal), F of every sample in lanes as the other curves form it,
    // the same bits as one at a time.
    bool dense = false;
    if constexpr (C::kInsideLanes) {
      dense = !done && inside;
      if (dense) {
        InsideChunkIntegrals<C>(x, m, scaled + 1, integrals + 1, first, second);
        std::memset(kind, 1, static_cast<size_t>(m) + 1);
      }
    }
    if (!done && !dense) {
      // Per sample: its scaled input, the continuation beyond full scale as
      // its antiderivative, and whether it lies inside, four at a time.
      kind[0] = std::fabs(scaled[0]) <= C::k ? 1 : 0;
      const __m128d offset = _mm_set1_pd(C::kOutsideOffset);
      const __m128d sign = _mm_set1_pd(-0.0);
      int32_t i = 0;
      for (; i + 4 <= m; i += 4) {
        const __m128 v = _mm_loadu_ps(x + i);
        const __m128d low = _mm_mul_pd(_mm_cvtps_pd(v), k);
        const __m128d high = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), k);
        _mm_storeu_pd(scaled + 1 + i, low);
        _mm_storeu_pd(scaled + 3 + i, high);
        _mm_storeu_pd(integrals + 1 + i, _mm_sub_pd(_mm_andnot_pd(sign, low), offset));
        _mm_storeu_pd(integrals + 3 + i, _mm_sub_pd(_mm_andnot_pd(sign, high), offset));
        const int within = _mm_movemask_ps(_mm_cmple_ps(AbsLanes(v), OneLanes()));
        for (int l = 0; l < 4; ++l) kind[i + 1 + l] = static_cast<uint8_t>((within >> l) & 1);
      }
      for (; i < m; ++i) {
        scaled[i + 1] = static_cast<double>(x[i]) * C::k;
        integrals[i + 1] = C::Outside(scaled[i + 1]);
        kind[i + 1] = std::fabs(x[i]) <= 1.0f ? 1 : 0;
      }
    }
    if (!done) {
      int32_t i = 0;
      // The step forms, and where a step takes one: both ends inside and
      // the form applying, or too small a step (the midpoint reads no F).
      for (; i + 2 <= m; i += 2) {
        const double* c = scaled + 1 + i;
        const __m128d now = _mm_loadu_pd(c);
        const __m128d before = _mm_loadu_pd(c - 1);
        const __m128d D = _mm_sub_pd(now, before);
        __m128d applies;
        _mm_store_pd(means + i, C::Step::Lanes(before, now, D, applies));
        const int lanes = _mm_movemask_pd(_mm_or_pd(applies, _mm_andnot_pd(Divides(D), all)));
        for (int l = 0; l < 2; ++l) {
          const int inside = kind[i + l] & kind[i + l + 1];
          formed[i + l + 1] = static_cast<uint8_t>(inside & (lanes >> l));
        }
      }
      for (; i < m; ++i) {
        const double D = scaled[i + 1] - scaled[i];
        const bool applies = C::Step::Scalar(scaled[i], scaled[i + 1], means[i]);
        formed[i + 1] = static_cast<uint8_t>(kind[i] & kind[i + 1] & (applies || !(std::fabs(D) > 1e-10)));
      }
      // The chunk's last sample always keeps its antiderivative; the bytes
      // beyond it are read, sixteen at a time, and dropped.
      std::memset(formed + m + 1, 0, 16);
    }
    if (!done && !dense) {
      // The samples inside full scale whose antiderivative a step reads:
      // inside, with a step on either side that divides. Sixteen at a
      // time, the maths' arguments packed in order; the others keep the
      // continuation, which no step reads.
      int32_t needed = 0;
      const __m128i zero = _mm_setzero_si128();
      for (int32_t j = 0; j < m; j += 16) {
        const __m128i inside = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kind + j + 1));
        const __m128i into = _mm_loadu_si128(reinterpret_cast<const __m128i*>(formed + j + 1));
        const __m128i onward = _mm_loadu_si128(reinterpret_cast<const __m128i*>(formed + j + 2));
        const __m128i divided = _mm_or_si128(_mm_cmpeq_epi8(into, zero), _mm_cmpeq_epi8(onward, zero));
        uint32_t bits =
            static_cast<uint32_t>(_mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(inside, zero), divided)));
        if (m - j < 16) bits &= (1u << (m - j)) - 1u;
        for (; bits != 0; bits &= bits - 1) {
          const int32_t at = j + 1 + __builtin_ctz(bits);
          positions[needed] = static_cast<uint8_t>(at);
          C::Arguments(scaled[at], first[needed], second[needed]);
          ++needed;
        }
      }
      C::Maths(first, second, needed);
      for (int32_t q = 0; q < needed; ++q) {
        integrals[positions[q]] = C::Inside(scaled[positions[q]], first[q], second[q]);
      }
    }
    if (!done) {
      int32_t i = 0;
      // Per two steps: the form where the step takes it, else the quotient
      // (divisor 1 where a lane does not divide, so that nothing divides
      // by zero), and the midpoint where the step is too small.
      for (i = 0; i + 2 <= m; i += 2) {
        const double* c = scaled + 1 + i;
        const double* F = integrals + 1 + i;
        const __m128d D = _mm_sub_pd(_mm_loadu_pd(c), _mm_loadu_pd(c - 1));
        const __m128d divides = Divides(D);
        const __m128d divisor = _mm_or_pd(_mm_and_pd(divides, D), _mm_andnot_pd(divides, _mm_set1_pd(1.0)));
        const __m128d quotient = _mm_div_pd(_mm_sub_pd(_mm_loadu_pd(F), _mm_loadu_pd(F - 1)), divisor);
        const auto lane = [&](int l) { return -static_cast<int64_t>(formed[i + l + 1]); };
        const __m128d form = _mm_castsi128_pd(_mm_set_epi64x(lane(1), lane(0)));
        const __m128d E = _mm_or_pd(_mm_and_pd(form, _mm_load_pd(means + i)), _mm_andnot_pd(form, quotient));
        _mm_storel_pi(reinterpret_cast<__m64*>(slopes + i), _mm_cvtpd_ps(WithMidpoints<C>(E, divides, c)));
      }
      for (; i < m; ++i) {
        const double c = scaled[i + 1];
        const double E = formed[i + 1] != 0 ? InsideStepMean<C>(c, scaled[i], integrals[i + 1], integrals[i])
                                            : AntiderivativeSlope<C>(c, scaled[i], integrals[i + 1], integrals[i]);
        slopes[i] = static_cast<float>(E);
      }
    }
    SlopeOutputs(f, w, x, y, m, slopes);
    scaled[0] = scaled[m];
    integrals[0] = integrals[m];
  }
  state->PreviousInput = scaled[0];
  state->SetPreviousIntegral(integrals[0]);
}

template <class C>
constexpr WaveshaperRenderer kAntiderivativeForm = &RenderAntiderivative<C>;
template <>
constexpr WaveshaperRenderer kAntiderivativeForm<SineCurve> = &RenderStepAntiderivative<SineCurve>;
template <>
constexpr WaveshaperRenderer kAntiderivativeForm<RationalTanh> = &RenderStepAntiderivative<RationalTanh>;

template <class C>
struct Family {
  static constexpr WaveshaperRenderer kForms[5] = {kAntiderivativeForm<C>, &Render<C, Plain>,
                                                   &Render<C, Folded>, &Render<C, Threshold>,
                                                   &Render<C, FoldedThreshold>};
};

constexpr const WaveshaperRenderer* kByType[9] = {
    Family<SineCurve>::kForms, Family<CubicCurve>::kForms,        Family<Parabola>::kForms,
    Family<Rational>::kForms, Family<Tanh>::kForms, Family<RationalTanh>::kForms,
    Family<Atan>::kForms, Family<CubicCurve>::kForms,        Family<Atan>::kForms,
};

}  // namespace

WaveshaperRenderer SelectWaveshaperRenderer(bool antiAliased, bool hasThreshold, bool folded, int32_t type) {
  if (static_cast<uint32_t>(type) > 8u) return nullptr;
  const int form = antiAliased ? 0 : 1 + (folded ? 1 : 0) + (hasThreshold ? 2 : 0);
  return kByType[type][form];
}

}  // namespace zkernel::sse
