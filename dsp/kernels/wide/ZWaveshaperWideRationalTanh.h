// The rational tanh waveshaper curve (type 5) of the wide builds:
// f(c) = c(c^2 + 27)/(9c^2 + 27), c = P*|x| (P = 3 times the pre-gain),
// which reaches 1 with zero slope at c = 3. No namespace and no include
// guard of its own: included inside each build's anonymous namespace after
// ZWaveshaperWideCurveFrame.h, which says what a curve gives and how the
// five forms use it.
//
// Block forms: one quotient per value, num = (c*factor)*(c^2 + 27) over
// den = fma(c^2, 9, 27), factor G*Q in the plain and folded forms and Q in
// the threshold ones (which add T, unfused, and multiply by G). In lanes
// the reciprocal estimate refined by one Newton step, fused
// (ZApproxWideTanhAtan.h); one at a time an exact division. No library
// call.
//
// Antiderivative form (c = 3x in double), the SSE build's operations in
// the same order, so slopes and channel state carry its bits: a short step
// inside full scale takes the step form of dsp/ZRationalTanhStepSlope.h
// in lanes (no logarithm, no cancellation on quiet signals); any other
// step divides the difference of F = c^2/18 + (4/3) ln(9c^2 + 27) -
// 4.394449155 (the SLEEF log pass) inside full scale, |c| -
// 0.651607518834374 beyond. Cost on quiet and slow signals: about 30
// double operations and one division per step in lanes.

namespace shaper_frame {

struct RationalTanhCurve {
  // (c*factor)*(c^2 + 27)/(9c^2 + 27), factor G*Q or Q.
  template <class V>
  static V Value(V c, V factor) {
    const V c2 = Mul(c, c);
    const V num = Mul(Mul(c, factor), Add(c2, Lanes(c, 27.0f)));
    return approx::Quotient(num, Fma(c2, Lanes(c, 9.0f), Lanes(c, 27.0f)));
  }
  static float Value(float c, float factor) {
    const float c2 = c * c;
    return ((c * factor) * (c2 + 27.0f)) / fmaf(c2, 9.0f, 27.0f);
  }
  template <class V>
  static V Scaled(const Splats<V>& w, V e) {
    return Value(Mul(w.P, e), w.u);
  }
  static float Scaled(const Fields& f, float e) { return Value(f.P * e, f.G * f.Q); }
  template <class V>
  static V Raised(const Splats<V>& w, V e) {
    return Add(Value(Mul(w.P, e), w.Q), w.T);
  }
  static float Raised(const Fields& f, float e) { return Value(f.P * e, f.Q) + f.T; }

  static constexpr double k = 3.0;
  static double Curve(double u) { return u * (u * u + 27.0) / (9.0 * u * u + 27.0); }
  static constexpr double kOutsideOffset = 0.651607518834374;
  static double Outside(double c) { return fabs(c) - kOutsideOffset; }
  template <class W>
  static typename W::D OutsideLanes(typename W::D c) {
    return W::Sub(W::Magnitude(c), W::Splat(kOutsideOffset));
  }
  static void Arguments(double c, double& p, double&) { p = 9.0 * c * c + 27.0; }
  static void Maths(double* p, double*, int32_t n) { zvmath::Log(p, p, n); }
  static double Inside(double c, double logarithm, double) {
    return 0.05555555555555555 * c * c + 1.3333333333333333 * logarithm - 4.394449155;
  }

  // The step form of dsp/ZRationalTanhStepSlope.h in lanes, the same
  // operations in the same order; applies gets the lanes where it holds.
  static constexpr bool kStepForm = true;
  static bool StepScalar(double previous, double c, double& mean) {
    return zwaveshaper::RationalTanhStepSlope(previous, c, &mean);
  }
  template <class W>
  static typename W::D AtanhPair(typename W::D t, int n) {
    return W::Add(W::Splat(zwaveshaper::kAtanhSeries[n]), W::Mul(W::Splat(zwaveshaper::kAtanhSeries[n + 1]), t));
  }
  template <class W>
  static typename W::D StepLanes(typename W::D before, typename W::D now, typename W::D step, uint32_t& applies) {
    const auto sum = W::Add(before, now);
    const auto squares = W::Add(W::Add(W::Mul(now, now), W::Mul(before, before)), W::Splat(6.0));
    applies = W::AtMost(W::Magnitude(W::Mul(step, sum)), W::Mul(W::Splat(zwaveshaper::kAtanhSeriesLimit), squares));
    // Long steps (loud, wide-band signals) skip the division and the
    // series; no lane where the form does not apply is read.
    if (applies == 0) return W::Splat(0.0);
    const auto r = W::Div(sum, squares);
    const auto s = W::Mul(step, r);
    const auto t = W::Mul(s, s);
    const auto t2 = W::Mul(t, t);
    const auto t4 = W::Mul(t2, t2);
    const auto low = W::Add(AtanhPair<W>(t, 0), W::Mul(t2, AtanhPair<W>(t, 2)));
    const auto high = W::Add(AtanhPair<W>(t, 4), W::Mul(t2, AtanhPair<W>(t, 6)));
    const auto T = W::Add(low, W::Mul(t4, high));
    const auto linear = W::Mul(sum, W::Splat(1.0 / 18.0));
    return W::Add(linear, W::Mul(W::Mul(W::Splat(8.0 / 3.0), r), T));
  }
};

}  // namespace shaper_frame
