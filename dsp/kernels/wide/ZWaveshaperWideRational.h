// The rational curve's waveshaper renderers (type 3) of the wide builds,
// written once over the lane types: f(c) = c/(1 + c^2) on 0 <= c <= 1.
// SetType makes P*Q = 1, so the shaped value G*Q*f(P*e) is G*e/(1 + (P*e)^2)
// and Q is never read. No namespace and no include guard of its own: the
// wide waveshaper files include it inside their build's anonymous
// namespace, after ZWaveshaperWideSine.h and ZWaveshaperWidePolynomialFrame.h,
// whose frame it uses.
//
// The block forms divide a numerator n by den = c*c + 1 (fused), c = P*e,
// e the form's input-side quantity (a, its fold, a - T, or the folded
// excess scaled back by 1 - T as the frame forms it):
//   plain             s = (G*a)/den, L from 1 on
//   folded            s = (G*b)/den, b the fold of a
//   threshold         s = G*(T + e/den), G*a below T, L from 1 on
//   folded threshold  the same without the clamp at 1
// In lanes the quotient comes from the processor's reciprocal estimate r
// (12 bits in 8 and 4 lanes, 14 in AVX-512's 16) and one Newton step on
// the quotient: q0 = n*r, q = q0 - (den*q0 - n)*r, both lines fused, within
// about 1 ulp of n/den; one at a time it is a true division. The
// antiderivative form is the frame's divided difference with
// F = 0.5 ln(1 + c^2) inside full scale, the logarithm from the SSE
// build's SLEEF pass, and 0.5|c| - 0.15342640972002736 beyond.

namespace shaper_frame::rational {

using approx::Fms;
using approx::Fnma;

inline __m256 ReciprocalEstimate(__m256 a) { return _mm256_rcp_ps(a); }
inline __m128 ReciprocalEstimate(__m128 a) { return _mm_rcp_ps(a); }
#ifdef __AVX512F__
inline __m512 ReciprocalEstimate(__m512 a) { return _mm512_rcp14_ps(a); }
#endif

// n/(c*c + 1) with c = P*e.
template <class V>
inline V Quotient(const Splats<V>& w, V n, V e) {
  const V c = Mul(w.P, e);
  const V den = Fma(c, c, w.one);
  const V r = ReciprocalEstimate(den);
  const V q0 = Mul(n, r);
  return Fnma(Fms(den, q0, n), r, q0);
}
inline float Quotient(const Fields& f, float n, float e) {
  const float c = f.P * e;
  return n / fmaf(c, c, 1.0f);
}

// G*(T + e/den).
template <class V>
inline V Above(const Splats<V>& w, V e) {
  return Mul(w.G, Add(w.T, Quotient(w, e, e)));
}
inline float Above(const Fields& f, float e) { return f.G * (f.T + Quotient(f, e, e)); }

struct Plain {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    return Select(approx::GreaterEqual(a, w.one), w.L, Quotient(w, Mul(w.G, a), a));
  }
  static float Shape(const Fields& f, float a) { return a >= 1.0f ? f.L : Quotient(f, f.G * a, a); }
};

struct Folded {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    const V b = Select(approx::LessEqual(a, w.one), a, Fold(a));
    return Quotient(w, Mul(w.G, b), b);
  }
  static float Shape(const Fields& f, float a) {
    const float b = a <= 1.0f ? a : Fold(a);
    return Quotient(f, f.G * b, b);
  }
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

// The antiderivative form's curve, in the SSE build's double operations
// and its logarithm pass.
struct Antiderivative {
  static constexpr double k = 1.0;
  static constexpr bool kPass = true;
  static double Curve(double u) { return u / (1.0 + u * u); }
  static double Argument(double c) { return 1.0 + c * c; }
  static void Pass(const double* in, double* out, int32_t n) { zvmath::Log(in, out, n); }
  static double Inside(double, double logarithm) { return 0.5 * logarithm; }
  static double Outside(double c) { return 0.5 * fabs(c) - 0.15342640972002736; }
  template <class W>
  static typename W::D ArgumentLanes(typename W::D c) {
    return W::Add(W::Splat(1.0), W::Mul(c, c));
  }
  template <class W>
  static typename W::D InsideLanes(typename W::D, typename W::D logarithm) {
    return W::Mul(W::Splat(0.5), logarithm);
  }
  template <class W>
  static typename W::D OutsideLanes(typename W::D c) {
    return W::Sub(W::Mul(W::Splat(0.5), W::Magnitude(c)), W::Splat(0.15342640972002736));
  }
};

}  // namespace shaper_frame::rational
