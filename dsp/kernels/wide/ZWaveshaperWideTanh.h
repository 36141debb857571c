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

struct TanhCurve {
  template <class V>
  static V Scaled(V c, V factor) {
    return approx::Mul(factor, ApproxTanh(c));
  }
  static float Scaled(float c, float factor) { return factor * tanhf(c); }
  template <class V>
  static V Raised(V c, V Q, V T) {
    return approx::Fma(ApproxTanh(c), Q, T);
  }
  static float Raised(float c, float Q, float T) { return fmaf(tanhf(c), Q, T); }

  static constexpr double k = 3.141592653589793;
  static double f(double u) { return tanh(u); }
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
  static constexpr bool kStepForm = false;
  static bool StepScalar(double, double, double&) { return false; }
};
