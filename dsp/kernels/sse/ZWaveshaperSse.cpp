#include "dsp/kernels/sse/ZWaveshaperSse.h"

#include <emmintrin.h>

#include <cmath>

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

template <float (*F)(float)>
inline __m128 EachLane(__m128 x) {
  alignas(16) float v[4];
  _mm_store_ps(v, x);
  v[0] = F(v[0]);
  v[1] = F(v[1]);
  v[2] = F(v[2]);
  v[3] = F(v[3]);
  return _mm_load_ps(v);
}

float SinF(float u) { return std::sin(u); }
float TanhF(float u) { return std::tanh(u); }
float AtanF(float u) { return std::atan(u); }

// The curves. Shape(x) is Q*f(P*x) in single precision, over one value or
// four lanes; k, f and the antiderivatives F (inside full scale and the
// straight continuation outside) serve the antiderivative form in double.
struct SineCurve {
  static float Shape(float x, float P, float Q) { return Q * SinF(P * x); }
  static __m128 Shape(__m128 x, __m128 P, __m128 Q) { return _mm_mul_ps(Q, EachLane<SinF>(_mm_mul_ps(P, x))); }
  static constexpr double k = 1.5707963267948966;
  static double f(double u) { return std::sin(u); }
  static double Inside(double c) { return 1.0 - std::cos(c); }
  static double Outside(double c) { return std::fabs(c) - 0.5707963267948966; }
};

struct CubicCurve {
  static float Curve(float u) {
    const float u2 = u * u;
    return u - 0.15f * u2 - 0.15f * (u2 * u);
  }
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
  static double Inside(double c) { return c * c * (0.5 - 0.05 * std::fabs(c) - 0.0375 * c * c); }
  static double Outside(double c) { return 0.7248232177119183 * std::fabs(c) - 0.31394781631824953; }
};

struct Parabola {
  static float Curve(float u) {
    const float t = u - 1.0f;
    return 1.0f - t * t;
  }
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
  static double Inside(double c) { return c * c - 0.3333333333333333 * std::fabs(c) * c * c; }
  static double Outside(double c) { return std::fabs(c) - 0.33333333333333326; }
};

// Q*f(P*x) = x/(1 + (P*x)^2), since P*Q = 1.
struct Rational {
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
  static double Inside(double c) { return 0.5 * std::log(1.0 + c * c); }
  static double Outside(double c) { return 0.5 * std::fabs(c) - 0.15342640972002736; }
};

struct Tanh {
  static float Shape(float x, float P, float Q) { return Q * TanhF(P * x); }
  static __m128 Shape(__m128 x, __m128 P, __m128 Q) { return _mm_mul_ps(Q, EachLane<TanhF>(_mm_mul_ps(P, x))); }
  static constexpr double k = 3.141592653589793;
  static double f(double u) { return std::tanh(u); }
  static double Inside(double c) { return std::log(std::cosh(std::fabs(c))); }
  static double Outside(double c) { return 0.99627207622075 * std::fabs(c) - 0.6795698613736127; }
};

struct RationalTanh {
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
  static double Inside(double c) {
    return 0.05555555555555555 * c * c + 1.3333333333333333 * std::log(9.0 * c * c + 27.0) - 4.394449155;
  }
  static double Outside(double c) { return std::fabs(c) - 0.651607518834374; }
};

struct Atan {
  static float Shape(float x, float P, float Q) { return Q * AtanF(P * x); }
  static __m128 Shape(__m128 x, __m128 P, __m128 Q) { return _mm_mul_ps(Q, EachLane<AtanF>(_mm_mul_ps(P, x))); }
  static constexpr double k = 6.283185307179586;
  static double f(double u) { return std::atan(u); }
  static double Inside(double c) {
    const double a = std::fabs(c);
    return a * std::atan(a) - 0.5 * std::log(1.0 + c * c);
  }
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

// The forms: the shaped magnitude s of a = |v|.
struct Plain {
  template <class C>
  static float Scalar(const Fields& w, float a) {
    return a >= 1.0f ? w.L : w.G * C::Shape(a, w.P, w.Q);
  }
  template <class C>
  static __m128 Vector(const Lanes& w, __m128 a) {
    const __m128 s = _mm_mul_ps(w.G, C::Shape(a, w.P, w.Q));
    return SelectLanes(_mm_cmpge_ps(a, OneLanes()), w.L, s);
  }
};

struct Threshold {
  template <class C>
  static float Scalar(const Fields& w, float a) {
    if (a < w.T) return w.G * a;
    if (a >= 1.0f) return w.L;
    return w.G * (C::Shape(a - w.T, w.P, w.Q) + w.T);
  }
  template <class C>
  static __m128 Vector(const Lanes& w, __m128 a) {
    __m128 s = _mm_mul_ps(w.G, _mm_add_ps(C::Shape(_mm_sub_ps(a, w.T), w.P, w.Q), w.T));
    s = SelectLanes(_mm_cmpge_ps(a, OneLanes()), w.L, s);
    return SelectLanes(_mm_cmplt_ps(a, w.T), _mm_mul_ps(w.G, a), s);
  }
};

struct Folded {
  template <class C>
  static float Scalar(const Fields& w, float a) {
    const float b = a <= 1.0f ? a : Fold(a);
    return w.G * C::Shape(b, w.P, w.Q);
  }
  template <class C>
  static __m128 Vector(const Lanes& w, __m128 a) {
    const __m128 b = SelectLanes(_mm_cmple_ps(a, OneLanes()), a, Fold(a));
    return _mm_mul_ps(w.G, C::Shape(b, w.P, w.Q));
  }
};

struct FoldedThreshold {
  template <class C>
  static float Scalar(const Fields& w, float a) {
    if (a < w.T) return w.G * a;
    float x = a - w.T;
    if (a > 1.0f) x = Fold(x * w.K) * (1.0f - w.T);
    return w.G * (C::Shape(x, w.P, w.Q) + w.T);
  }
  template <class C>
  static __m128 Vector(const Lanes& w, __m128 a) {
    const __m128 x0 = _mm_sub_ps(a, w.T);
    const __m128 folded = _mm_mul_ps(Fold(_mm_mul_ps(x0, w.K)), w.oneMinusT);
    const __m128 x = SelectLanes(_mm_cmpgt_ps(a, OneLanes()), folded, x0);
    const __m128 s = _mm_mul_ps(w.G, _mm_add_ps(C::Shape(x, w.P, w.Q), w.T));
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

template <class C, class Form, bool kEven>
void Loop(const Fields& f, const float* in, float* out, int32_t n) {
  const Lanes w(f);
  const __m128 zero = _mm_setzero_ps();
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 v = _mm_loadu_ps(in + i);
    const __m128 s = Form::template Vector<C>(w, AbsLanes(v));
    const __m128 y = _mm_xor_ps(s, _mm_and_ps(_mm_cmplt_ps(v, zero), SignBits()));
    __m128 wet = y;
    if constexpr (kEven) {
      const __m128 d = _mm_min_ps(AbsLanes(_mm_sub_ps(y, v)), AbsLanes(y));
      wet = _mm_add_ps(y, _mm_mul_ps(w.A, _mm_mul_ps(d, d)));
    }
    _mm_storeu_ps(out + i, _mm_add_ps(_mm_mul_ps(w.M, wet), _mm_mul_ps(w.dry, v)));
  }
  for (; i < n; ++i) {
    const float v = in[i];
    const float s = Form::template Scalar<C>(f, std::fabs(v));
    out[i] = ShaperOutput<kEven>(f, v, v < 0.0f ? -s : s);
  }
}

template <class C, class Form>
void Render(const ZWaveshaper* ws, WaveshaperChannelState*, const float* in, float* out, int32_t n) {
  if (n <= 0) return;
  const Fields f(ws);
  if (static_cast<double>(f.A) <= 1e-8) {
    Loop<C, Form, false>(f, in, out, n);
  } else {
    Loop<C, Form, true>(f, in, out, n);
  }
}

// Antiderivative anti-aliasing, one sample after the other in double, the
// state kept in locals for the block.
template <class C>
void RenderAntiderivative(const ZWaveshaper* ws, WaveshaperChannelState* state, const float* in, float* out,
                          int32_t n) {
  if (n <= 0) return;
  const Fields f(ws);
  double previous = state->PreviousInput;
  double integral = state->PreviousIntegral;
  for (int32_t i = 0; i < n; ++i) {
    const float v = in[i];
    const double c = static_cast<double>(v) * C::k;
    const double F = std::fabs(v) <= 1.0f ? C::Inside(c) : C::Outside(c);
    const double D = c - previous;
    double E;
    if (std::fabs(D) > 1e-10) {
      E = (F - integral) / D;
    } else {
      const double m = std::fabs((previous + c) * 0.5);
      E = C::f(m < C::k ? m : C::k);
      if (c < 0.0) E = -E;
    }
    out[i] = ShaperOutput<true>(f, v, static_cast<float>(E) * f.G);
    previous = c;
    integral = F;
  }
  state->PreviousInput = previous;
  state->PreviousIntegral = integral;
}

template <class C>
struct Family {
  static constexpr WaveshaperRenderer kForms[5] = {&RenderAntiderivative<C>, &Render<C, Plain>,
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
