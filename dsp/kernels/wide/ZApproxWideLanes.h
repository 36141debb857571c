// The bodies of the single-precision lane approximations (ApproxSin,
// ApproxCos, ApproxExp, ApproxLog, ApproxPow), written once over a lane
// type V and the small operations below. This file has no namespace and no
// include guard of its own: ZApproxAvx2.h and ZApproxAvx512.h include it
// inside their build's anonymous namespace, after declaring the operations
// for the lane types they add (the AVX-512 header its 16-lane ones), so
// each build keeps its own copy, compiled for its own instructions. The
// 8- and 4-lane operations are declared here, since both builds use them.
//
// Every product that is summed is one fused multiply-add, so the results
// are the same at 16, 8 and 4 lanes and in either build. Accuracy and the
// special values are stated in ZApproxAvx2.h.

namespace approx {

inline __m256 Lanes(__m256, float c) { return _mm256_set1_ps(c); }
inline __m128 Lanes(__m128, float c) { return _mm_set1_ps(c); }
inline __m256i IntLanes(__m256, int32_t c) { return _mm256_set1_epi32(c); }
inline __m128i IntLanes(__m128, int32_t c) { return _mm_set1_epi32(c); }

inline __m256 Mul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
inline __m128 Mul(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
inline __m256 Add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
inline __m128 Add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
inline __m256 Sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
inline __m128 Sub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
// a*b + c, c - a*b and a*b - c, each rounded once.
inline __m256 Fma(__m256 a, __m256 b, __m256 c) { return _mm256_fmadd_ps(a, b, c); }
inline __m128 Fma(__m128 a, __m128 b, __m128 c) { return _mm_fmadd_ps(a, b, c); }
inline __m256 Fnma(__m256 a, __m256 b, __m256 c) { return _mm256_fnmadd_ps(a, b, c); }
inline __m128 Fnma(__m128 a, __m128 b, __m128 c) { return _mm_fnmadd_ps(a, b, c); }
inline __m256 Fms(__m256 a, __m256 b, __m256 c) { return _mm256_fmsub_ps(a, b, c); }
inline __m128 Fms(__m128 a, __m128 b, __m128 c) { return _mm_fmsub_ps(a, b, c); }

inline __m256i Bits(__m256 a) { return _mm256_castps_si256(a); }
inline __m128i Bits(__m128 a) { return _mm_castps_si128(a); }
inline __m256 FromBits(__m256i a) { return _mm256_castsi256_ps(a); }
inline __m128 FromBits(__m128i a) { return _mm_castsi128_ps(a); }
inline __m256i AddInt(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
inline __m128i AddInt(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
inline __m256i AndInt(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
inline __m128i AndInt(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
inline __m256i OrInt(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
inline __m128i OrInt(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
inline __m256i XorInt(__m256i a, __m256i b) { return _mm256_xor_si256(a, b); }
inline __m128i XorInt(__m128i a, __m128i b) { return _mm_xor_si128(a, b); }
template <int kShift>
inline __m256i ShiftLeft(__m256i a) { return _mm256_slli_epi32(a, kShift); }
template <int kShift>
inline __m128i ShiftLeft(__m128i a) { return _mm_slli_epi32(a, kShift); }
template <int kShift>
inline __m256i ShiftRight(__m256i a) { return _mm256_srli_epi32(a, kShift); }
template <int kShift>
inline __m128i ShiftRight(__m128i a) { return _mm_srli_epi32(a, kShift); }
// Truncation to int32 (out of range and NaN give INT32_MIN) and back.
inline __m256i Truncate(__m256 a) { return _mm256_cvttps_epi32(a); }
inline __m128i Truncate(__m128 a) { return _mm_cvttps_epi32(a); }
inline __m256 ToFloat(__m256i a) { return _mm256_cvtepi32_ps(a); }
inline __m128 ToFloat(__m128i a) { return _mm_cvtepi32_ps(a); }
// To the nearest integer, ties to even.
inline __m256 RoundEven(__m256 a) { return _mm256_round_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
inline __m128 RoundEven(__m128 a) { return _mm_round_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }

// Lane masks (ordered compares: false where either side is NaN), the
// selection mask ? yes : no, and whether any lane is set.
inline __m256 Less(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
inline __m128 Less(__m128 a, __m128 b) { return _mm_cmp_ps(a, b, _CMP_LT_OQ); }
inline __m256 LessEqual(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
inline __m128 LessEqual(__m128 a, __m128 b) { return _mm_cmp_ps(a, b, _CMP_LE_OQ); }
inline __m256 Greater(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
inline __m128 Greater(__m128 a, __m128 b) { return _mm_cmp_ps(a, b, _CMP_GT_OQ); }
inline __m256 GreaterEqual(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
inline __m128 GreaterEqual(__m128 a, __m128 b) { return _mm_cmp_ps(a, b, _CMP_GE_OQ); }
inline __m256 Unordered(__m256 a) { return _mm256_cmp_ps(a, a, _CMP_UNORD_Q); }
inline __m128 Unordered(__m128 a) { return _mm_cmp_ps(a, a, _CMP_UNORD_Q); }
inline __m256 IntNegative(__m256i a) { return _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_setzero_si256(), a)); }
inline __m128 IntNegative(__m128i a) { return _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_setzero_si128(), a)); }
inline __m256 IntNonZero(__m256i a) {
  return _mm256_castsi256_ps(_mm256_xor_si256(_mm256_cmpeq_epi32(a, _mm256_setzero_si256()), _mm256_set1_epi32(-1)));
}
inline __m128 IntNonZero(__m128i a) {
  return _mm_castsi128_ps(_mm_xor_si128(_mm_cmpeq_epi32(a, _mm_setzero_si128()), _mm_set1_epi32(-1)));
}
inline __m256 Both(__m256 a, __m256 b) { return _mm256_and_ps(a, b); }
inline __m128 Both(__m128 a, __m128 b) { return _mm_and_ps(a, b); }
inline __m256 Either(__m256 a, __m256 b) { return _mm256_or_ps(a, b); }
inline __m128 Either(__m128 a, __m128 b) { return _mm_or_ps(a, b); }
inline __m256 Select(__m256 mask, __m256 yes, __m256 no) { return _mm256_blendv_ps(no, yes, mask); }
inline __m128 Select(__m128 mask, __m128 yes, __m128 no) { return _mm_blendv_ps(no, yes, mask); }
inline bool Any(__m256 mask) { return _mm256_movemask_ps(mask) != 0; }
inline bool Any(__m128 mask) { return _mm_movemask_ps(mask) != 0; }
inline bool All(__m256 mask) { return _mm256_movemask_ps(mask) == 0xff; }
inline bool All(__m128 mask) { return _mm_movemask_ps(mask) == 0xf; }

// |a|, by clearing the sign bit.
template <class V>
inline V Magnitude(V a) {
  return FromBits(AndInt(Bits(a), IntLanes(a, 0x7fffffff)));
}

// The octant reduction and both polynomials of the sine and cosine:
// ApproxSin with kCosine false, ApproxCos with it true.
template <bool kCosine, class V>
inline V SineOrCosine(V theta) {
  const V a = Magnitude(theta);
  // j = (trunc(a*4/pi) + 1) with its lowest bit cleared: even.
  const auto j = AndInt(AddInt(Truncate(Mul(a, Lanes(a, 1.2732395f))), IntLanes(a, 1)), IntLanes(a, ~1));
  const V y = ToFloat(j);
  V r = Fnma(y, Lanes(a, 0.78515625f), a);
  r = Fnma(y, Lanes(a, 0.00024187565f), r);
  r = Fnma(y, Lanes(a, 3.774895e-8f), r);
  const V z = Mul(r, r);
  V ps = Fma(Fma(Lanes(a, -0.00019515296f), z, Lanes(a, 0.008332161f)), z, Lanes(a, -0.16666655f));
  ps = Fma(Mul(r, z), ps, r);
  V pc = Fma(Fma(Lanes(a, 0.000024433157f), z, Lanes(a, -0.0013887316f)), z, Lanes(a, 0.041666646f));
  pc = Fma(Mul(z, z), pc, Fnma(Lanes(a, 0.5f), z, Lanes(a, 1.0f)));
  // a*4/pi at or above 2^31 (a above about 1.69e9): the conversion
  // overflowed and j is negative; finite lanes there take sin 0, cos 1.
  const auto overflowed = IntNegative(j);
  if (Any(overflowed)) {
    const auto fix = Both(overflowed, Less(a, Lanes(a, __builtin_inff())));
    ps = Select(fix, Lanes(a, 0.0f), ps);
    pc = Select(fix, Lanes(a, 1.0f), pc);
  }
  // q = (j/2) mod 4. sin: Ps, Pc, -Ps, -Pc, negated with theta; cos: Pc,
  // -Ps, -Pc, Ps. The sign lands in bit 31 from bit 2 of j (sin) or of
  // j + 2 (cos).
  const auto odd = IntNonZero(AndInt(j, IntLanes(a, 2)));
  if constexpr (kCosine) {
    const V value = Select(odd, ps, pc);
    const auto sign = ShiftLeft<29>(AndInt(AddInt(j, IntLanes(a, 2)), IntLanes(a, 4)));
    return FromBits(XorInt(Bits(value), sign));
  } else {
    const V value = Select(odd, pc, ps);
    const auto sign = XorInt(AndInt(Bits(theta), IntLanes(a, static_cast<int32_t>(0x80000000u))),
                             ShiftLeft<29>(AndInt(j, IntLanes(a, 4))));
    return FromBits(XorInt(Bits(value), sign));
  }
}

// e^x.
template <class V>
inline V Exp(V x) {
  const V n = RoundEven(Mul(x, Lanes(x, 1.442695f)));
  V r = Fnma(n, Lanes(x, 0.693359375f), x);
  r = Fma(n, Lanes(x, 0.00021219444f), r);
  // e^r - 1 to degree 7: r + r^2*(1/2 + r/6 + r^2*(1/24 + r/120) +
  // r^4*(1/720 + r/5040)).
  const V r2 = Mul(r, r);
  V inner = Fma(r2, Fma(Lanes(x, 0.008333334f), r, Lanes(x, 0.041666668f)),
                Fma(Lanes(x, 0.16666667f), r, Lanes(x, 0.5f)));
  inner = Fma(Mul(r2, r2), Fma(Lanes(x, 0.0001984127f), r, Lanes(x, 0.0013888889f)), inner);
  const V excess = Fma(r2, inner, r);
  // 2^n in the exponent field: n + 2^23 + 127 holds 127 + n in its low
  // mantissa bits.
  const V scale = FromBits(ShiftLeft<23>(Bits(Add(n, Lanes(x, 8388735.0f)))));
  V result = Fma(scale, excess, scale);
  // Beyond +-87.3, infinities and NaN, only when a lane needs it.
  const auto inRange = Less(Magnitude(x), Lanes(x, 87.3f));
  if (!All(inRange)) {
    result = Select(LessEqual(x, Lanes(x, -87.3f)), Lanes(x, 0.0f), result);
    result = Select(GreaterEqual(x, Lanes(x, 87.3f)), Lanes(x, __builtin_inff()), result);
    result = Select(Unordered(x), x, result);
  }
  return result;
}

// ln(v).
template <class V>
inline V Log(V v) {
  const auto bits = Bits(v);
  // v = m * 2^(e + 1) with m in [0.5, 1); above sqrt(0.5) m is halved in
  // effect (e + 1, w = m - 1), below it w = 2m - 1.
  const V m = FromBits(OrInt(AndInt(bits, IntLanes(v, 0x007fffff)), IntLanes(v, 0x3f000000)));
  V e = ToFloat(AddInt(ShiftRight<23>(bits), IntLanes(v, -127)));
  const auto upper = Greater(m, Lanes(v, 0.70710677f));
  e = Select(upper, Add(e, Lanes(v, 1.0f)), e);
  const V w = Sub(Select(upper, m, Add(m, m)), Lanes(v, 1.0f));
  const V z = Mul(w, w);
  V p = Lanes(v, 0.070376836f);
  p = Fma(p, w, Lanes(v, -0.1151461f));
  p = Fma(p, w, Lanes(v, 0.116769984f));
  p = Fma(p, w, Lanes(v, -0.12420141f));
  p = Fma(p, w, Lanes(v, 0.14249323f));
  p = Fma(p, w, Lanes(v, -0.16668057f));
  p = Fma(p, w, Lanes(v, 0.20000714f));
  p = Fma(p, w, Lanes(v, -0.24999994f));
  p = Fma(p, w, Lanes(v, 0.3333333f));
  const V y = Mul(Mul(w, z), p);
  // w - z/2 + y + e*ln 2, ln 2 in two parts:
  // e*0.693359375 - ((z/2 - w) + (e*0.00021219444 - y)).
  V result = Fms(e, Lanes(v, 0.693359375f), Add(Fms(Lanes(v, 0.5f), z, w), Fms(e, Lanes(v, 0.00021219444f), y)));
  // Zero, subnormal, negative, infinite or NaN lanes, only when present.
  const auto normal = Both(GreaterEqual(v, Lanes(v, 1.1754944e-38f)), Less(v, Lanes(v, __builtin_inff())));
  if (!All(normal)) {
    result = Select(Less(Magnitude(v), Lanes(v, 1.1754944e-38f)), Lanes(v, -__builtin_inff()), result);
    result = Select(LessEqual(v, Lanes(v, -1.1754944e-38f)), Lanes(v, __builtin_nanf("")), result);
    result = Select(GreaterEqual(v, Lanes(v, __builtin_inff())), v, result);
    result = Select(Unordered(v), v, result);
  }
  return result;
}

}  // namespace approx

// sin(theta) and cos(theta), theta in radians.
template <class V>
inline V ApproxSin(V theta) {
  return approx::SineOrCosine<false>(theta);
}

template <class V>
inline V ApproxCos(V theta) {
  return approx::SineOrCosine<true>(theta);
}

// e^x and ln(v).
template <class V>
inline V ApproxExp(V x) {
  return approx::Exp(x);
}

template <class V>
inline V ApproxLog(V v) {
  return approx::Log(v);
}

// v^k = e^(k ln v) for v >= 0, the product rounded once.
template <class V>
inline V ApproxPow(V v, V k) {
  return ApproxExp(approx::Mul(k, ApproxLog(v)));
}
