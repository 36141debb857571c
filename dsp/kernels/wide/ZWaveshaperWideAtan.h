// The arctangent waveshaper curve (types 6 and 8; 8 is its folded form,
// which the selector's folded flag picks) of the wide builds:
// f(c) = atan c, c = P*|x| (P = 2 pi times the pre-gain). No namespace and
// no include guard of its own: included inside each build's anonymous
// namespace after ZWaveshaperWideCurveFrame.h, which says what a curve
// gives and how the five forms use it.
//
// Block forms: ApproxAtan in lanes (within 3.1 ulps,
// ZApproxWideTanhAtan.h), the C library's atanf one at a time; the
// threshold forms' inner sum fused, fma(atan c, Q, T). The SSE build calls
// SLEEF's atanf lanes for every sample, so the two differ in the last bits
// of the shaped value.
//
// Antiderivative form (c = 2 pi x in double): F = |c| atan|c| -
// 0.5 ln(1 + c^2) inside full scale, through the SLEEF atan and log passes
// the SSE build calls, and 1.4129651365067377*|c| - 1.8503844667068492
// beyond, unfused as the SSE build forms it, so F and the channel state
// carry its bits; the midpoint takes the C library's atan. Cost: the two
// double passes per sample inside full scale that a quotient reads.

namespace shaper_frame {

struct AtanCurve {
  template <class V>
  static V Scaled(const Splats<V>& w, V e) {
    return Mul(w.u, ApproxAtan(Mul(w.P, e)));
  }
  static float Scaled(const Fields& f, float e) { return (f.G * f.Q) * atanf(f.P * e); }
  template <class V>
  static V Raised(const Splats<V>& w, V e) {
    return Fma(ApproxAtan(Mul(w.P, e)), w.Q, w.T);
  }
  static float Raised(const Fields& f, float e) { return fmaf(atanf(f.P * e), f.Q, f.T); }

  static constexpr double k = 6.283185307179586;
  static double Curve(double u) { return atan(u); }
  static double Outside(double c) { return 1.4129651365067377 * fabs(c) - 1.8503844667068492; }
  template <class W>
  static typename W::D OutsideLanes(typename W::D c) {
    return W::Sub(W::Mul(W::Splat(1.4129651365067377), W::Magnitude(c)), W::Splat(1.8503844667068492));
  }
  static void Arguments(double c, double& p, double& q) {
    p = fabs(c);
    q = 1.0 + c * c;
  }
  static void Maths(double* p, double* q, int32_t n) {
    zvmath::Atan(p, p, n);
    zvmath::Log(q, q, n);
  }
  static double Inside(double c, double arctangent, double logarithm) {
    return fabs(c) * arctangent - 0.5 * logarithm;
  }
  template <class W>
  static void ArgumentLanes(typename W::D c, typename W::D& p, typename W::D& q) {
    p = W::Magnitude(c);
    q = W::Add(W::Splat(1.0), W::Mul(c, c));
  }
  template <class W>
  static typename W::D InsideLanes(typename W::D c, typename W::D arctangent, typename W::D logarithm) {
    return W::Sub(W::Mul(W::Magnitude(c), arctangent), W::Mul(W::Splat(0.5), logarithm));
  }
};

}  // namespace shaper_frame
