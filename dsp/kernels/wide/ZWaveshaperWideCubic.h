// The cubic's waveshaper renderers (types 1 and 7, which differ only in
// the folded flag) of the wide builds, written once over the lane types:
// f(c) = c - 0.15c^2 - 0.15c^3 on 0 <= c <= k = 1.1941918983186133, where
// its slope reaches 0. No namespace and no include guard of its own: the
// wide waveshaper files include it inside their build's anonymous
// namespace, after ZWaveshaperWideSine.h and ZWaveshaperWidePolynomialFrame.h,
// whose frame it uses.
//
// The block forms take c = P*e, e the form's input-side quantity (a, its
// fold, a - T, or the folded excess scaled back by 1 - T as the frame
// forms it), and evaluate f in lanes as k = (c*c)*(-0.15), f = c*k +
// (k + c) (fused), one at a time as q = (c*c)*0.15, f = c + (-(c*q) - q)
// (the bracket fused): the two differ by rounding only. Then plain and
// folded give u*f (u = G*Q), threshold and folded threshold G*(Q*f + T)
// (fused), with L from 1 on where the form clamps. No library call and no
// division. The antiderivative form is the frame's divided difference with
// F = c^2 (0.5 - 0.05|c| - 0.0375c^2) inside full scale and
// 0.7248232177119183|c| - 0.31394781631824953 beyond.

namespace shaper_frame::cubic {

template <class V>
inline V Curve(V c) {
  const V k = Mul(Mul(c, c), Lanes(c, -0.15f));
  return Fma(c, k, Add(k, c));
}
inline float Curve(float c) {
  const float q = (c * c) * 0.15f;
  return c + fmaf(-c, q, -q);
}

// G*(Q*f(P*e) + T), the sum fused.
template <class V>
inline V Above(const Splats<V>& w, V e) {
  return Mul(w.G, Fma(w.Q, Curve(Mul(w.P, e)), w.T));
}
inline float Above(const Fields& f, float e) { return f.G * fmaf(f.Q, Curve(f.P * e), f.T); }

struct Plain {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    return Select(approx::GreaterEqual(a, w.one), w.L, Mul(Curve(Mul(w.P, a)), w.u));
  }
  static float Shape(const Fields& f, float a) { return a >= 1.0f ? f.L : Curve(f.P * a) * (f.G * f.Q); }
};

struct Folded {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    const V b = Select(approx::LessEqual(a, w.one), a, Fold(a));
    return Mul(Curve(Mul(w.P, b)), w.u);
  }
  static float Shape(const Fields& f, float a) { return Curve(f.P * (a <= 1.0f ? a : Fold(a))) * (f.G * f.Q); }
};

struct Threshold {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    const V s = Select(approx::GreaterEqual(a, w.one), w.L, Above(w, Sub(a, w.T)));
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
  static constexpr double k = 1.1941918983186133;
  static constexpr bool kPass = false;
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

}  // namespace shaper_frame::cubic
