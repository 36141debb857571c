// The rational waveshaper curve (type 3) of the wide builds:
// f(c) = c/(1 + c^2) on 0 <= c <= 1, c = P*e. SetType makes P*Q = 1, so
// the shaped value G*Q*f(P*e) is G*e/(1 + (P*e)^2) and Q is never read.
// No namespace and no include guard of its own: included inside each
// build's anonymous namespace after ZWaveshaperWideCurveFrame.h, which
// says what a curve gives and how the five forms use it.
//
// Block forms: a numerator n over den = c*c + 1 (fused): plain and folded
// (G*e)/den, the threshold forms G*(T + e/den). In lanes the quotient
// comes from the processor's reciprocal estimate r (12 bits in 8 and 4
// lanes, 14 in AVX-512's 16) and one Newton step on the quotient:
// q0 = n*r, q = q0 - (den*q0 - n)*r, both lines fused, within about 1 ulp
// of n/den; one at a time it is a true division. (Unlike the lane
// approximations' quotient, the AVX-512 build's 8 and 4 lanes take the
// 12-bit estimate here.)
//
// Antiderivative form: F = 0.5 ln(1 + c^2) inside full scale, the
// logarithm from the SSE build's SLEEF pass, and 0.5|c| -
// 0.15342640972002736 beyond.

namespace shaper_frame {

struct RationalCurve {
  static __m256 ReciprocalEstimate(__m256 a) { return _mm256_rcp_ps(a); }
  static __m128 ReciprocalEstimate(__m128 a) { return _mm_rcp_ps(a); }
#if defined(__AVX512F__) || defined(ZKERNEL_AVX512_EMULATED)
  static __m512 ReciprocalEstimate(__m512 a) { return _mm512_rcp14_ps(a); }
#endif

  // n/(c*c + 1) with c = P*e.
  template <class V>
  static V Quotient(const Splats<V>& w, V n, V e) {
    const V c = Mul(w.P, e);
    const V den = Fma(c, c, w.one);
    const V r = ReciprocalEstimate(den);
    const V q0 = Mul(n, r);
    return approx::Fnma(approx::Fms(den, q0, n), r, q0);
  }
  static float Quotient(const Fields& f, float n, float e) {
    const float c = f.P * e;
    return n / fmaf(c, c, 1.0f);
  }

  template <class V>
  static V Scaled(const Splats<V>& w, V e) {
    return Quotient(w, Mul(w.G, e), e);
  }
  static float Scaled(const Fields& f, float e) { return Quotient(f, f.G * e, e); }
  template <class V>
  static V Raised(const Splats<V>& w, V e) {
    return Add(w.T, Quotient(w, e, e));
  }
  static float Raised(const Fields& f, float e) { return f.T + Quotient(f, e, e); }

  static constexpr double k = 1.0;
  static double Curve(double u) { return u / (1.0 + u * u); }
  static double Outside(double c) { return 0.5 * fabs(c) - 0.15342640972002736; }
  template <class W>
  static typename W::D OutsideLanes(typename W::D c) {
    return W::Sub(W::Mul(W::Splat(0.5), W::Magnitude(c)), W::Splat(0.15342640972002736));
  }
  static void Arguments(double c, double& p, double&) { p = 1.0 + c * c; }
  static void Maths(double* p, double*, int32_t n) { zvmath::Log(p, p, n); }
  static double Inside(double, double logarithm, double) { return 0.5 * logarithm; }
  template <class W>
  static void ArgumentLanes(typename W::D c, typename W::D& p, typename W::D&) {
    p = W::Add(W::Splat(1.0), W::Mul(c, c));
  }
  template <class W>
  static typename W::D InsideLanes(typename W::D, typename W::D logarithm, typename W::D) {
    return W::Mul(W::Splat(0.5), logarithm);
  }
};

}  // namespace shaper_frame
