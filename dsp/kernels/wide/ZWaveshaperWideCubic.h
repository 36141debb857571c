// The cubic waveshaper curve (types 1 and 7, which differ only in the
// folded flag) of the wide builds: f(c) = c - 0.15c^2 - 0.15c^3 on
// 0 <= c <= k = 1.1941918983186133, where its slope reaches 0, c = P*e.
// No namespace and no include guard of its own: included inside each
// build's anonymous namespace after ZWaveshaperWideCurveFrame.h, which
// says what a curve gives and how the five forms use it.
//
// Block forms: f in lanes as k = (c*c)*(-0.15), f = c*k + (k + c) (fused),
// one at a time as q = (c*c)*0.15, f = c + (-(c*q) - q) (the bracket
// fused): the two differ by rounding only. Then plain and folded give
// f*u (u = G*Q), threshold and folded threshold G*(Q*f + T) (fused). No
// library call and no division.
//
// Antiderivative form: F = c^2 (0.5 - 0.05|c| - 0.0375c^2) inside full
// scale and 0.7248232177119183|c| - 0.31394781631824953 beyond, in lanes,
// the SSE build's double operations in the same order.

namespace shaper_frame {

struct CubicCurve {
  template <class V>
  static V Cubic(V c) {
    const V k = Mul(Mul(c, c), Lanes(c, -0.15f));
    return Fma(c, k, Add(k, c));
  }
  static float Cubic(float c) {
    const float q = (c * c) * 0.15f;
    return c + fmaf(-c, q, -q);
  }

  template <class V>
  static V Scaled(const Splats<V>& w, V e) {
    return Mul(Cubic(Mul(w.P, e)), w.u);
  }
  static float Scaled(const Fields& f, float e) { return Cubic(f.P * e) * (f.G * f.Q); }
  template <class V>
  static V Raised(const Splats<V>& w, V e) {
    return Fma(w.Q, Cubic(Mul(w.P, e)), w.T);
  }
  static float Raised(const Fields& f, float e) { return fmaf(f.Q, Cubic(f.P * e), f.T); }

  static constexpr double k = 1.1941918983186133;
  static double Curve(double u) { return u - 0.15 * u * u - 0.15 * u * u * u; }
  static double Inside(double c) { return c * c * (0.5 - 0.05 * fabs(c) - 0.0375 * c * c); }
  static double Outside(double c) { return 0.7248232177119183 * fabs(c) - 0.31394781631824953; }
  template <class W>
  static typename W::D InsideLanes(typename W::D c) {
    const auto bracket = W::Sub(W::Sub(W::Splat(0.5), W::Mul(W::Splat(0.05), W::Magnitude(c))),
                                W::Mul(W::Mul(W::Splat(0.0375), c), c));
    return W::Mul(W::Mul(c, c), bracket);
  }
  template <class W>
  static typename W::D OutsideLanes(typename W::D c) {
    return W::Sub(W::Mul(W::Splat(0.7248232177119183), W::Magnitude(c)), W::Splat(0.31394781631824953));
  }
};

}  // namespace shaper_frame
