// The bodies of the double-precision lane approximations (ApproxLogDouble,
// ApproxExpDouble, ApproxPowDouble, ApproxSinDouble), written once over a
// lane type V and the small operations of `approx_double` below. No
// namespace and no include guard of its own: ZApproxAvx2.h and
// ZApproxAvx512.h include it inside their build's anonymous namespace,
// after declaring the operations for the lane types they add (the AVX-512
// header its 8-lane ones), so each build keeps its own copy, compiled for
// its own instructions. The 4- and 2-lane operations are declared here,
// since both builds use them.
//
// Every product that is summed is one fused multiply-add, so the results
// are the same at 8, 4 and 2 lanes and in either build. Accuracy and the
// special values are stated in ZApproxAvx2.h.

namespace approx_double {

inline __m256d Lanes(__m256d, double c) { return _mm256_set1_pd(c); }
inline __m128d Lanes(__m128d, double c) { return _mm_set1_pd(c); }
inline __m256i IntLanes(__m256d, int64_t c) { return _mm256_set1_epi64x(c); }
inline __m128i IntLanes(__m128d, int64_t c) { return _mm_set1_epi64x(c); }

inline __m256d Mul(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
inline __m128d Mul(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }
inline __m256d Add(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
inline __m128d Add(__m128d a, __m128d b) { return _mm_add_pd(a, b); }
inline __m256d Sub(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }
inline __m128d Sub(__m128d a, __m128d b) { return _mm_sub_pd(a, b); }
inline __m256d Div(__m256d a, __m256d b) { return _mm256_div_pd(a, b); }
inline __m128d Div(__m128d a, __m128d b) { return _mm_div_pd(a, b); }
// a*b + c, c - a*b and a*b - c, each rounded once.
inline __m256d Fma(__m256d a, __m256d b, __m256d c) { return _mm256_fmadd_pd(a, b, c); }
inline __m128d Fma(__m128d a, __m128d b, __m128d c) { return _mm_fmadd_pd(a, b, c); }
inline __m256d Fnma(__m256d a, __m256d b, __m256d c) { return _mm256_fnmadd_pd(a, b, c); }
inline __m128d Fnma(__m128d a, __m128d b, __m128d c) { return _mm_fnmadd_pd(a, b, c); }
inline __m256d Fms(__m256d a, __m256d b, __m256d c) { return _mm256_fmsub_pd(a, b, c); }
inline __m128d Fms(__m128d a, __m128d b, __m128d c) { return _mm_fmsub_pd(a, b, c); }

// The bit patterns as 64-bit integers, and back.
inline __m256i Bits(__m256d a) { return _mm256_castpd_si256(a); }
inline __m128i Bits(__m128d a) { return _mm_castpd_si128(a); }
inline __m256d FromBits(__m256i a) { return _mm256_castsi256_pd(a); }
inline __m128d FromBits(__m128i a) { return _mm_castsi128_pd(a); }
// The bitwise operations do not see what the lanes hold: the float
// approximations' (ZApproxWideLanes.h, which the build header includes
// first) serve at every width.
using approx::AndInt;
using approx::OrInt;
using approx::XorInt;
template <int kShift>
inline __m256i ShiftLeft(__m256i a) { return _mm256_slli_epi64(a, kShift); }
template <int kShift>
inline __m128i ShiftLeft(__m128i a) { return _mm_slli_epi64(a, kShift); }
template <int kShift>
inline __m256i ShiftRight(__m256i a) { return _mm256_srli_epi64(a, kShift); }
template <int kShift>
inline __m128i ShiftRight(__m128i a) { return _mm_srli_epi64(a, kShift); }
// To the nearest integer, ties to even.
inline __m256d RoundEven(__m256d a) { return _mm256_round_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
inline __m128d RoundEven(__m128d a) { return _mm_round_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }

// The sine's octant: truncation to 32-bit integers (out of range and NaN
// give INT32_MIN), their small arithmetic, and their conversion to double
// and to 64-bit lanes of the group type V.
inline __m128i TruncateInt32(__m256d a) { return _mm256_cvttpd_epi32(a); }
inline __m128i TruncateInt32(__m128d a) { return _mm_cvttpd_epi32(a); }
inline __m128i AddInt32(__m128i a, int32_t c) { return _mm_add_epi32(a, _mm_set1_epi32(c)); }
inline __m128i AndInt32(__m128i a, int32_t c) { return _mm_and_si128(a, _mm_set1_epi32(c)); }
inline __m256d Int32ToDouble(__m256d, __m128i a) { return _mm256_cvtepi32_pd(a); }
inline __m128d Int32ToDouble(__m128d, __m128i a) { return _mm_cvtepi32_pd(a); }
inline __m256i Int32To64(__m256d, __m128i a) { return _mm256_cvtepi32_epi64(a); }
inline __m128i Int32To64(__m128d, __m128i a) { return _mm_cvtepi32_epi64(a); }

// Lane masks (ordered compares: false where either side is NaN), the
// selection mask ? yes : no, and whether any or all lanes are set.
inline __m256d Less(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
inline __m128d Less(__m128d a, __m128d b) { return _mm_cmp_pd(a, b, _CMP_LT_OQ); }
inline __m256d LessEqual(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
inline __m128d LessEqual(__m128d a, __m128d b) { return _mm_cmp_pd(a, b, _CMP_LE_OQ); }
inline __m256d Greater(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
inline __m128d Greater(__m128d a, __m128d b) { return _mm_cmp_pd(a, b, _CMP_GT_OQ); }
inline __m256d GreaterEqual(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
inline __m128d GreaterEqual(__m128d a, __m128d b) { return _mm_cmp_pd(a, b, _CMP_GE_OQ); }
inline __m256d Unordered(__m256d a) { return _mm256_cmp_pd(a, a, _CMP_UNORD_Q); }
inline __m128d Unordered(__m128d a) { return _mm_cmp_pd(a, a, _CMP_UNORD_Q); }
inline __m256d IntNegative(__m256d, __m256i a) {
  return _mm256_castsi256_pd(_mm256_cmpgt_epi64(_mm256_setzero_si256(), a));
}
inline __m128d IntNegative(__m128d, __m128i a) { return _mm_castsi128_pd(_mm_cmpgt_epi64(_mm_setzero_si128(), a)); }
inline __m256d IntNonZero(__m256d, __m256i a) {
  return _mm256_castsi256_pd(_mm256_xor_si256(_mm256_cmpeq_epi64(a, _mm256_setzero_si256()), _mm256_set1_epi64x(-1)));
}
inline __m128d IntNonZero(__m128d, __m128i a) {
  return _mm_castsi128_pd(_mm_xor_si128(_mm_cmpeq_epi64(a, _mm_setzero_si128()), _mm_set1_epi64x(-1)));
}
inline __m256d Both(__m256d a, __m256d b) { return _mm256_and_pd(a, b); }
inline __m128d Both(__m128d a, __m128d b) { return _mm_and_pd(a, b); }
inline __m256d Select(__m256d mask, __m256d yes, __m256d no) { return _mm256_blendv_pd(no, yes, mask); }
inline __m128d Select(__m128d mask, __m128d yes, __m128d no) { return _mm_blendv_pd(no, yes, mask); }
inline bool Any(__m256d mask) { return _mm256_movemask_pd(mask) != 0; }
inline bool Any(__m128d mask) { return _mm_movemask_pd(mask) != 0; }
inline bool All(__m256d mask) { return _mm256_movemask_pd(mask) == 0xf; }
inline bool All(__m128d mask) { return _mm_movemask_pd(mask) == 0x3; }

// |a|, by clearing the sign bit.
template <class V>
inline V Magnitude(V a) {
  return FromBits(AndInt(Bits(a), IntLanes(a, INT64_MAX)));
}

inline constexpr double kSmallestNormal = 2.2250738585072014e-308;
// 2^52 + 1023: a whole number n added to it lands as 1023 + n in the low
// mantissa bits (the biased exponent of 2^n).
inline constexpr double kExponentBias = 4503599627371519.0;

}  // namespace approx_double

// ln(v).
template <class V>
inline V ApproxLogDouble(V v) {
  using namespace approx_double;
  const auto bits = Bits(v);
  // v = 2m * 2^e with m in [0.5, 1); above sqrt(0.5) m is halved in effect
  // (e + 1, w = m - 1), below it w = 2m - 1. The biased exponent field
  // becomes a double through the mantissa of 2^52.
  const V m = FromBits(OrInt(AndInt(bits, IntLanes(v, 0x000fffffffffffff)), IntLanes(v, 0x3fe0000000000000)));
  V e = Sub(FromBits(OrInt(ShiftRight<52>(bits), IntLanes(v, 0x4330000000000000))), Lanes(v, kExponentBias));
  const auto upper = Greater(m, Lanes(v, 0.7071067811865476));
  e = Select(upper, Add(e, Lanes(v, 1.0)), e);
  const V w = Sub(Select(upper, m, Add(m, m)), Lanes(v, 1.0));
  const V z = Mul(w, w);
  const V z2 = Mul(z, z);
  // ln(1 + w) = w - z/2 + w z P(w) / Q(w), P and Q of degree 5 on w, z
  // and z^2.
  const V p = Fma(z2, Fma(Lanes(v, 0.00010187566380458093), w, Lanes(v, 0.497494994976747)),
                  Fma(z, Fma(Lanes(v, 4.705791198788817), w, Lanes(v, 14.498922534161093)),
                      Fma(Lanes(v, 17.936867850781983), w, Lanes(v, 7.708387337558854))));
  const V q = Fma(z2, Add(w, Lanes(v, 11.287358718916746)),
                  Fma(z, Fma(Lanes(v, 45.227914583753225), w, Lanes(v, 82.98752669127767)),
                      Fma(Lanes(v, 71.15447506185639), w, Lanes(v, 23.125162012676533))));
  const V y = Div(Mul(Mul(w, z), p), q);
  // w - z/2 + y + e*ln 2, ln 2 in two parts:
  // e*0.693359375 - ((z/2 - w) + (e*0.00021219444005469057 - y)).
  V result = Fms(e, Lanes(v, 0.693359375),
                 Add(Fms(Lanes(v, 0.5), z, w), Fms(e, Lanes(v, 0.00021219444005469057), y)));
  // Zero, subnormal, negative, infinite or NaN lanes, only when present.
  const auto normal = Both(GreaterEqual(v, Lanes(v, kSmallestNormal)), Less(v, Lanes(v, __builtin_inf())));
  if (!All(normal)) {
    result = Select(Less(Magnitude(v), Lanes(v, kSmallestNormal)), Lanes(v, -__builtin_inf()), result);
    result = Select(LessEqual(v, Lanes(v, -kSmallestNormal)), FromBits(IntLanes(v, 0x7ff8000000000101)), result);
    result = Select(GreaterEqual(v, Lanes(v, __builtin_inf())), v, result);
    result = Select(Unordered(v), v, result);
  }
  return result;
}

// e^t.
template <class V>
inline V ApproxExpDouble(V t) {
  using namespace approx_double;
  const V n = RoundEven(Mul(t, Lanes(t, 1.4426950408889634)));
  V r = Fnma(n, Lanes(t, 0.693145751953125), t);
  r = Fnma(n, Lanes(t, 1.4286068203094173e-6), r);
  // e^r by its Taylor series to degree 13: the terms from r^3 on as a
  // polynomial of degree 10 in pairs (on r, r^2, r^4 and r^8, for a short
  // dependency chain), then the three leading terms by Horner's scheme,
  // where the rounding matters.
  const V r2 = Mul(r, r);
  const V r4 = Mul(r2, r2);
  const V r8 = Mul(r4, r4);
  const V a0 = Fma(Lanes(t, 0.041666666666666664), r, Lanes(t, 0.16666666666666666));
  const V a1 = Fma(Lanes(t, 0.001388888888888889), r, Lanes(t, 0.008333333333333333));
  const V a2 = Fma(Lanes(t, 2.48015873015873e-05), r, Lanes(t, 0.0001984126984126984));
  const V a3 = Fma(Lanes(t, 2.755731922398589e-07), r, Lanes(t, 2.7557319223985893e-06));
  const V a4 = Fma(Lanes(t, 2.08767569878681e-09), r, Lanes(t, 2.505210838544172e-08));
  const V b0 = Fma(a1, r2, a0);
  const V b1 = Fma(a3, r2, a2);
  const V b2 = Fma(Lanes(t, 1.6059043836821613e-10), r2, a4);
  const V tail = Fma(b2, r8, Fma(b1, r4, b0));
  V p = Fma(tail, r, Lanes(t, 0.5));
  p = Fma(p, r, Lanes(t, 1.0));
  p = Fma(p, r, Lanes(t, 1.0));
  // 2^n in the exponent field.
  const V scale = FromBits(ShiftLeft<52>(Bits(Add(n, Lanes(t, kExponentBias)))));
  V result = Mul(scale, p);
  // Beyond +-708.39 (below the overflow at 709.78, so 2^n stays normal),
  // infinities and NaN, only when a lane needs it.
  if (!All(Less(Magnitude(t), Lanes(t, 708.39)))) {
    result = Select(LessEqual(t, Lanes(t, -708.39)), Lanes(t, 0.0), result);
    result = Select(GreaterEqual(t, Lanes(t, 708.39)), Lanes(t, __builtin_inf()), result);
    result = Select(Unordered(t), t, result);
  }
  return result;
}

// v^k = e^(k ln v) for v >= 0, the product rounded once.
template <class V>
inline V ApproxPowDouble(V v, V k) {
  return ApproxExpDouble(approx_double::Mul(k, ApproxLogDouble(v)));
}

// sin(t), t in radians.
template <class V>
inline V ApproxSinDouble(V t) {
  using namespace approx_double;
  const V a = Magnitude(t);
  // j = (trunc(a*4/pi) + 1) with its lowest bit cleared: even.
  const auto j = AndInt32(AddInt32(TruncateInt32(Mul(a, Lanes(t, 1.2732395447351628))), 1), ~1);
  const V y = Int32ToDouble(t, j);
  // r = a - y*pi/4, pi/4 in three parts.
  V r = Fnma(y, Lanes(t, 0.7853981554508209), a);
  r = Fnma(y, Lanes(t, 7.946627356147928e-9), r);
  r = Fnma(y, Lanes(t, 3.061616997868383e-17), r);
  const V z = Mul(r, r);
  V s = Lanes(t, 1.5896230157654656e-10);
  s = Fma(s, z, Lanes(t, -2.5050747762857807e-8));
  s = Fma(s, z, Lanes(t, 2.7557313621385722e-6));
  s = Fma(s, z, Lanes(t, -0.0001984126982958954));
  s = Fma(s, z, Lanes(t, 0.008333333333322118));
  s = Fma(s, z, Lanes(t, -0.1666666666666663));
  V ps = Fma(Mul(r, z), s, r);
  V c = Lanes(t, -1.1358536521387682e-11);
  c = Fma(c, z, Lanes(t, 2.087570084197473e-9));
  c = Fma(c, z, Lanes(t, -2.755731417929674e-7));
  c = Fma(c, z, Lanes(t, 2.4801587288851704e-5));
  c = Fma(c, z, Lanes(t, -0.0013888888888873056));
  c = Fma(c, z, Lanes(t, 0.041666666666666595));
  V pc = Fma(Mul(z, z), c, Fnma(Lanes(t, 0.5), z, Lanes(t, 1.0)));
  // a*4/pi at or above 2^31: the conversion overflowed and j is negative;
  // finite lanes there take sin 0, cos 1, the others NaN.
  const auto j64 = Int32To64(t, j);
  const auto overflowed = IntNegative(t, j64);
  if (Any(overflowed)) {
    const auto finite = Less(a, Lanes(t, __builtin_inf()));
    ps = Select(Both(overflowed, finite), Lanes(t, 0.0), ps);
    pc = Select(Both(overflowed, finite), Lanes(t, 1.0), pc);
    ps = Select(finite, ps, Sub(t, t));
    pc = Select(finite, pc, Sub(t, t));
  }
  // (j/2) mod 4 gives Ps, Pc, -Ps, -Pc; the sign lands in bit 63 from bit 2
  // of j, exclusive-or the sign of t.
  const V value = Select(IntNonZero(t, AndInt(j64, IntLanes(t, 2))), pc, ps);
  const auto sign = XorInt(AndInt(Bits(t), IntLanes(t, INT64_MIN)), ShiftLeft<61>(AndInt(j64, IntLanes(t, 4))));
  return FromBits(XorInt(Bits(value), sign));
}
