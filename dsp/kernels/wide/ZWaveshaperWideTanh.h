// The tanh waveshaper curve (type 4) of the wide builds: f(c) = tanh c,
// c = P*|x| (P = pi times the pre-gain). No namespace and no include guard
// of its own: included inside each build's anonymous namespace after
// ZWaveshaperWideCurveFrame.h, which says what a curve gives and how the
// five forms use it.
//
// Block forms: ApproxTanh in lanes (within 2 ulps, ZApproxWideTanhAtan.h),
// the C library's tanhf one at a time; the threshold forms' inner sum
// fused, fma(tanh c, Q, T). The SSE build calls SLEEF's tanhf lanes for
// every sample, so the two differ in the last bits of the shaped value.
//
// Antiderivative form (c = pi*x in double): F = ln cosh |c| inside full
// scale, through the SLEEF cosh and log passes the SSE build calls, and
// 0.99627207622075*|c| - 0.6795698613736127 beyond, unfused as the SSE
// build forms it, so F and the channel state carry its bits; the midpoint
// takes the C library's tanh. Cost: the two double passes per sample
// inside full scale that a quotient reads, as in the SSE build.

namespace shaper_frame {

struct TanhCurve {
  template <class V>
  static V Scaled(const Splats<V>& w, V e) {
    return Mul(w.u, ApproxTanh(Mul(w.P, e)));
  }
  static float Scaled(const Fields& f, float e) { return (f.G * f.Q) * tanhf(f.P * e); }
  template <class V>
  static V Raised(const Splats<V>& w, V e) {
    return Fma(ApproxTanh(Mul(w.P, e)), w.Q, w.T);
  }
  static float Raised(const Fields& f, float e) { return fmaf(tanhf(f.P * e), f.Q, f.T); }

  static constexpr double k = 3.141592653589793;
  static double Curve(double u) { return tanh(u); }
  static double Outside(double c) { return 0.99627207622075 * fabs(c) - 0.6795698613736127; }
  template <class W>
  static typename W::D OutsideLanes(typename W::D c) {
    return W::Sub(W::Mul(W::Splat(0.99627207622075), W::Magnitude(c)), W::Splat(0.6795698613736127));
  }
  // ln(cosh(|c|)): cosh of |c| <= pi stays below 12, far from overflow.
  static void Arguments(double c, double& p, double&) { p = fabs(c); }
  static void Maths(double* p, double*, int32_t n) {
    zvmath::Cosh(p, p, n);
    zvmath::Log(p, p, n);
  }
  static double Inside(double, double logCosh, double) { return logCosh; }
  template <class W>
  static void ArgumentLanes(typename W::D c, typename W::D& p, typename W::D&) {
    p = W::Magnitude(c);
  }
  template <class W>
  static typename W::D InsideLanes(typename W::D, typename W::D logCosh, typename W::D) {
    return logCosh;
  }
};

}  // namespace shaper_frame
