// The parabola's waveshaper renderers (type 2) of the wide builds, written
// once over the lane types: f(c) = 1 - (c - 1)^2 on 0 <= c <= 1. No
// namespace and no include guard of its own: the wide waveshaper files
// include it inside their build's anonymous namespace, after
// ZWaveshaperWideSine.h and ZWaveshaperWidePolynomialFrame.h, whose frame
// it uses.
//
// The block forms evaluate the curve through q = e*P - 1 (fused), e the
// form's input-side quantity (a, its fold, a - T, or the folded excess
// scaled back by 1 - T as the frame forms it), and fuse each line, the
// same in lanes and one at a time:
//   plain             s = u - (q*q)*u, L from 1 on (u = G*Q)
//   folded            s = u*(1 - q*q)
//   threshold         s = G*(T - Q*(q*q - 1)), G*a below T, L from 1 on
//   folded threshold  the same without the clamp at 1
// No library call and no division. The antiderivative form is the frame's
// divided difference with F = c^2 - |c|^3/3 inside full scale and
// |c| - 0.33333333333333326 beyond (both 0.6666666666666667 at |c| = 1).

namespace shaper_frame::quadratic {

using approx::Fms;
using approx::Fnma;

// q = e*P - 1, one rounding.
template <class V>
inline V Centred(const Splats<V>& w, V e) {
  return Fms(e, w.P, w.one);
}
inline float Centred(const Fields& f, float e) { return fmaf(e, f.P, -1.0f); }

// G*(T - Q*(q*q - 1)), each line fused.
template <class V>
inline V Above(const Splats<V>& w, V e) {
  const V q = Centred(w, e);
  return Mul(w.G, Fnma(w.Q, Fms(q, q, w.one), w.T));
}
inline float Above(const Fields& f, float e) {
  const float q = Centred(f, e);
  return f.G * fmaf(-f.Q, fmaf(q, q, -1.0f), f.T);
}

struct Plain {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    const V q = Centred(w, a);
    return Select(approx::GreaterEqual(a, w.one), w.L, Fnma(Mul(q, q), w.u, w.u));
  }
  static float Shape(const Fields& f, float a) {
    if (a >= 1.0f) return f.L;
    const float q = Centred(f, a);
    const float u = f.G * f.Q;
    return fmaf(-(q * q), u, u);
  }
};

struct Folded {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    const V q = Centred(w, Select(approx::LessEqual(a, w.one), a, Fold(a)));
    return Mul(w.u, Fnma(q, q, w.one));
  }
  static float Shape(const Fields& f, float a) {
    const float q = Centred(f, a <= 1.0f ? a : Fold(a));
    return (f.G * f.Q) * fmaf(-q, q, 1.0f);
  }
};

struct Threshold {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    V s = Select(approx::GreaterEqual(a, w.one), w.L, Above(w, Sub(a, w.T)));
    return Select(approx::Less(a, w.T), Mul(w.G, a), s);
  }
  static float Shape(const Fields& f, float a) {
    if (a < f.T) return f.G * a;
    if (a >= 1.0f) return f.L;
    return Above(f, a - f.T);
  }
};

struct FoldedThreshold {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    const V x = Sub(a, w.T);
    const V e = Select(approx::Greater(a, w.one), Mul(Fold(Mul(x, w.K)), w.oneMinusT), x);
    return Select(approx::Less(a, w.T), Mul(w.G, a), Above(w, e));
  }
  static float Shape(const Fields& f, float a) {
    if (a < f.T) return f.G * a;
    const float x = a - f.T;
    return Above(f, a > 1.0f ? Fold(x * f.K) * (1.0f - f.T) : x);
  }
};

// The antiderivative form's curve, in the SSE build's double operations.
struct Antiderivative {
  static constexpr double k = 1.0;
  static constexpr bool kPass = false;
  static double Curve(double u) {
    const double t = u - 1.0;
    return 1.0 - t * t;
  }
  static double Inside(double c) { return c * c - 0.3333333333333333 * fabs(c) * c * c; }
  static double Outside(double c) { return fabs(c) - 0.33333333333333326; }
  template <class W>
  static typename W::D InsideLanes(typename W::D c) {
    const auto cube = W::Mul(W::Mul(W::Mul(W::Splat(0.3333333333333333), W::Magnitude(c)), c), c);
    return W::Sub(W::Mul(c, c), cube);
  }
  template <class W>
  static typename W::D OutsideLanes(typename W::D c) {
    return W::Sub(W::Magnitude(c), W::Splat(0.33333333333333326));
  }
};

}  // namespace shaper_frame::quadratic
