// The parabola waveshaper curve (type 2) of the wide builds:
// f(c) = 1 - (c - 1)^2 on 0 <= c <= 1, c = P*e. No namespace and no
// include guard of its own: included inside each build's anonymous
// namespace after ZWaveshaperWideCurveFrame.h, which says what a curve
// gives and how the five forms use it.
//
// Block forms: the curve through q = e*P - 1 (fused), each line fused, the
// same in lanes and one at a time:
//   plain             u - (q*q)*u (u = G*Q), its own order (PlainScaled)
//   folded            u*(1 - q*q)
//   threshold forms   G*(T - Q*(q*q - 1))
// No library call and no division.
//
// Antiderivative form: F = c^2 - |c|^3/3 inside full scale and
// |c| - 0.33333333333333326 beyond (both 0.6666666666666667 at |c| = 1),
// in lanes, the SSE build's double operations in the same order.

namespace shaper_frame {

struct QuadraticCurve {
  // q = e*P - 1, one rounding.
  template <class V>
  static V Centred(const Splats<V>& w, V e) {
    return approx::Fms(e, w.P, w.one);
  }
  static float Centred(const Fields& f, float e) { return fmaf(e, f.P, -1.0f); }

  template <class V>
  static V PlainScaled(const Splats<V>& w, V e) {
    const V q = Centred(w, e);
    return approx::Fnma(Mul(q, q), w.u, w.u);
  }
  static float PlainScaled(const Fields& f, float e) {
    const float q = Centred(f, e);
    const float u = f.G * f.Q;
    return fmaf(-(q * q), u, u);
  }
  template <class V>
  static V Scaled(const Splats<V>& w, V e) {
    const V q = Centred(w, e);
    return Mul(w.u, approx::Fnma(q, q, w.one));
  }
  static float Scaled(const Fields& f, float e) {
    const float q = Centred(f, e);
    return (f.G * f.Q) * fmaf(-q, q, 1.0f);
  }
  template <class V>
  static V Raised(const Splats<V>& w, V e) {
    const V q = Centred(w, e);
    return approx::Fnma(w.Q, approx::Fms(q, q, w.one), w.T);
  }
  static float Raised(const Fields& f, float e) {
    const float q = Centred(f, e);
    return fmaf(-f.Q, fmaf(q, q, -1.0f), f.T);
  }

  static constexpr double k = 1.0;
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

}  // namespace shaper_frame
