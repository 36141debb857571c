// The single-precision hyperbolic tangent and arctangent of the wide
// builds' lanes (ApproxTanh, ApproxAtan), written once over a lane type V
// and the operations of ZApproxWideLanes.h. No namespace and no include
// guard of its own: ZApproxAvx2.h and ZApproxAvx512.h include it inside
// their build's anonymous namespace, after ZApproxWideLanes.h.
//
// Both divide by a reciprocal estimate refined by one Newton step: the
// 12-bit estimate in the AVX2 build, the 14-bit one at every width of the
// AVX-512 build. So each build gives the same bits at all its widths, and
// the two builds differ from each other in the last bit at most.
//
//   ApproxTanh: |t| <= 0.625 an odd polynomial of degree 11; above,
//     1 - 2/(1 + e^(2|t|)), e^(2|t|) as 2^n e^r with r from ln 2 in two
//     parts and e^r - 1 by its Taylor series to degree 7; 1 where 2|t|
//     reaches 87.3; the sign of t put back.
//   ApproxAtan: |t| reduced by tan(pi/8) and tan(3pi/8) to |q| <= 0.4143
//     (t, (t - 1)/(t + 1) or -1/t), an odd polynomial of degree 9 in q,
//     plus 0, pi/4 or pi/2; the sign of t put back.
//
// Largest error measured against the double-precision C library, in units
// in the last place of the exact result rounded to float, over 1.6e7
// random arguments per range (10^6 in tests/dsp/ZLaneApproximationsTest.cpp,
// which holds the bounds in brackets); the renderers keep results whose
// arguments lie within pi (tanh) and 2 pi (atan):
//   ApproxTanh, |t| <= 4:    AVX2 1.74, AVX-512 1.32 ulp [2]
//   ApproxTanh, |t| <= 100:  AVX2 1.45, AVX-512 1.25 ulp [2] (from 9.01
//     on the result is 1)
//   ApproxAtan, |t| <= 8:    AVX2 2.42, AVX-512 1.96 ulp [3.1]
//   ApproxAtan, every finite float: AVX2 3.01, AVX-512 2.75 ulp [3.1];
//     the largest errors lie just above tan(pi/8), where pi/4 in float
//     (0.74 ulp off there) meets the reduced value of opposite sign
// Special values, exact in every lane: +-0 give +-0; tanh(+-inf) = +-1,
// atan(+-inf) = +-1.5707964 (pi/2 in float, as atanf gives); NaN gives
// NaN.
//
// Cost per lane: tanh about 20 operations where its lanes all lie on one
// side of 0.625 (a group with lanes on both sides computes both), atan
// about 25; no branch per lane.

namespace approx {

#if defined(__AVX512F__) || defined(ZKERNEL_AVX512_EMULATED)
inline __m512 ReciprocalEstimate(__m512 a) { return _mm512_rcp14_ps(a); }
inline __m256 ReciprocalEstimate(__m256 a) { return _mm256_rcp14_ps(a); }
inline __m128 ReciprocalEstimate(__m128 a) { return _mm_rcp14_ps(a); }
#else
inline __m256 ReciprocalEstimate(__m256 a) { return _mm256_rcp_ps(a); }
inline __m128 ReciprocalEstimate(__m128 a) { return _mm_rcp_ps(a); }
#endif

// The sign bit of t put on the non-negative magnitude m.
template <class V>
inline V WithSignOf(V t, V m) {
  return FromBits(XorInt(Bits(m), AndInt(Bits(t), IntLanes(t, static_cast<int32_t>(0x80000000u)))));
}

// num/den from the estimate and one Newton step: q0 = num*r0,
// q = q0 - r0*(den*q0 - num), both steps fused.
template <class V>
inline V Quotient(V num, V den) {
  const V r0 = ReciprocalEstimate(den);
  const V q0 = Mul(num, r0);
  return Fnma(r0, Fms(den, q0, num), q0);
}

// The bodies, inside this namespace so that unqualified names find its
// operations first (the build files join several kernel files in one
// translation unit).
template <class V>
inline V TanhLanes(V t) {
  const V v = Magnitude(t);
  const auto small = LessEqual(v, Lanes(v, 0.625f));
  V result = Lanes(v, 0.0f);
  if (Any(small)) {
    const V z = Mul(v, v);
    const V z2 = Mul(z, z);
    const V p = Fma(Mul(z2, z2), Lanes(v, -0.0057049887f), Fma(z, Lanes(v, 0.13331442f), Lanes(v, -0.33333281f)));
    const V q = Fma(Fma(z, Lanes(v, 0.020639088f), Lanes(v, -0.053739715f)), z2, p);
    result = Fma(Mul(v, z), q, v);
  }
  if (!All(small)) {
    // e^(2v) = 2^n e^r, n = round(2v/ln 2); NaN lanes stay NaN through r.
    const V twice = Add(v, v);
    const V n = RoundEven(Mul(v, Lanes(v, 2.885390043258667f)));
    V r = Fnma(n, Lanes(v, 0.693359375f), twice);
    r = Fma(n, Lanes(v, 0.00021219444170128554f), r);
    const V r2 = Mul(r, r);
    V inner = Fma(Fma(r, Lanes(v, 0.0001984127f), Lanes(v, 0.0013888889f)), Mul(r2, r2),
                  Fma(r, Lanes(v, 0.16666667f), Lanes(v, 0.5f)));
    inner = Fma(Fma(r, Lanes(v, 0.008333334f), Lanes(v, 0.041666668f)), r2, inner);
    const V excess = Fma(inner, r2, r);
    const V scale = FromBits(ShiftLeft<23>(Bits(Add(n, Lanes(v, 8388735.0f)))));
    const V denominator = Add(Fma(excess, scale, scale), Lanes(v, 1.0f));
    // 1 + w, w = -2/(1 + e^(2v)) from the estimate and one Newton step.
    const V r0 = ReciprocalEstimate(denominator);
    const V w0 = Mul(r0, Lanes(v, -2.0f));
    const V w = Fnma(r0, Fma(w0, denominator, Lanes(v, 2.0f)), w0);
    V large = Add(Lanes(v, 1.0f), w);
    // From 2v = 87.3 on (infinity too) e^(2v) would overflow: exactly 1.
    large = Select(GreaterEqual(twice, Lanes(v, 87.3f)), Lanes(v, 1.0f), large);
    result = Select(small, result, large);
  }
  return WithSignOf(t, result);
}

template <class V>
inline V AtanLanes(V t) {
  // Beyond 1e30 the result is pi/2 in float; the cap keeps -1/|t| finite
  // at infinity and lets NaN through.
  const V cap = Lanes(t, 1e30f);
  V v = Magnitude(t);
  v = Select(Greater(v, cap), cap, v);
  const auto above = GreaterEqual(v, Lanes(v, 0.41421357f));  // tan(pi/8) in float
  const auto below = LessEqual(v, Lanes(v, 2.4142137f));      // tan(3 pi/8) in float
  const V zero = Lanes(v, 0.0f);
  const V num = Add(Select(below, v, zero), Select(above, Lanes(v, -1.0f), zero));
  const V den = Add(Select(below, Lanes(v, 1.0f), zero), Select(above, v, zero));
  // Below tan(pi/8) the quotient is v/1: v itself, without the estimate's
  // rounding.
  const V q = Select(above, Quotient(num, den), v);
  const V z = Mul(q, q);
  const V p = Fma(Fma(z, Lanes(v, 0.080537446f), Lanes(v, -0.13877685f)), Mul(z, z),
                  Fma(z, Lanes(v, 0.19977711f), Lanes(v, -0.3333295f)));
  const V reduced = Fma(Mul(q, z), p, q);
  V offset = Select(above, Lanes(v, 0.7853981852531433f), zero);
  offset = Select(below, offset, Lanes(v, 1.5707963705062866f));
  // NaN compares neither above nor below: offset pi/2 plus a NaN quotient.
  return WithSignOf(t, Add(offset, reduced));
}

}  // namespace approx

// tanh(t) and atan(t).
template <class V>
inline V ApproxTanh(V t) {
  return approx::TanhLanes(t);
}

template <class V>
inline V ApproxAtan(V t) {
  return approx::AtanLanes(t);
}
