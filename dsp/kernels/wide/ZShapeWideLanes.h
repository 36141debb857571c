// Lane operations and the group frame of the wide wavetable and shape
// kernels, overloaded for 4 and 8 float lanes (and 16 where the file is
// compiled for AVX-512), so that a body in dsp/kernels/wide/ is written
// once over its lane type V. Included inside a wide build's anonymous
// namespace, after <immintrin.h> and <math.h>, by the wavetable, phase-shaper
// and shape files of that build; they share one copy per translation unit,
// hence the include guard. Everything sits in namespace shape_lanes, whose
// names hide the build's other lane helpers.
//
// Nothing here is fused: the wavetable and shape kernels compute their
// arithmetic exactly as the SSE build does (the same operations in the same
// order, two roundings for a multiply and an add), so that where a formula
// needs no estimate or approximation the wide builds give the SSE build's
// bits.
#pragma once

namespace shape_lanes {

// The widest lane type of the build that includes this, which the entry
// points of wide/*WideEntries.h run their bodies over.
#if defined(__AVX512F__) || defined(ZKERNEL_AVX512_EMULATED)
using Widest = __m512;
#else
using Widest = __m256;
#endif

// The integer lanes of a float lane type, as IntLanes<V>.
inline __m128i IntLanesOf(__m128) { return _mm_setzero_si128(); }
inline __m256i IntLanesOf(__m256) { return _mm256_setzero_si256(); }
#if defined(__AVX512F__) || defined(ZKERNEL_AVX512_EMULATED)
inline __m512i IntLanesOf(__m512) { return _mm512_setzero_si512(); }
#endif
template <class V>
using IntLanes = decltype(IntLanesOf(V{}));

template <class V>
inline V Load(const float* p);
template <>
inline __m128 Load<__m128>(const float* p) { return _mm_loadu_ps(p); }
template <>
inline __m256 Load<__m256>(const float* p) { return _mm256_loadu_ps(p); }
inline void Store(float* p, __m128 v) { _mm_storeu_ps(p, v); }
inline void Store(float* p, __m256 v) { _mm256_storeu_ps(p, v); }

template <class V>
inline V Lanes(float c);
template <>
inline __m128 Lanes<__m128>(float c) { return _mm_set1_ps(c); }
template <>
inline __m256 Lanes<__m256>(float c) { return _mm256_set1_ps(c); }
template <class V>
inline IntLanes<V> IntSplat(int32_t c);
template <>
inline __m128i IntSplat<__m128>(int32_t c) { return _mm_set1_epi32(c); }
template <>
inline __m256i IntSplat<__m256>(int32_t c) { return _mm256_set1_epi32(c); }
// 0, 1, 2, ... across the lanes.
template <class V>
inline IntLanes<V> LaneIndex();
template <>
inline __m128i LaneIndex<__m128>() { return _mm_setr_epi32(0, 1, 2, 3); }
template <>
inline __m256i LaneIndex<__m256>() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }

inline __m128 Add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
inline __m256 Add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
inline __m128 Sub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
inline __m256 Sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
inline __m128 Mul(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
inline __m256 Mul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
// The SSE minimum and maximum, a < b ? a : b and a > b ? a : b: the
// second operand wins when either is NaN.
inline __m128 Min(__m128 a, __m128 b) { return _mm_min_ps(a, b); }
inline __m256 Min(__m256 a, __m256 b) { return _mm256_min_ps(a, b); }
inline __m128 Max(__m128 a, __m128 b) { return _mm_max_ps(a, b); }
inline __m256 Max(__m256 a, __m256 b) { return _mm256_max_ps(a, b); }
inline __m128 Abs(__m128 a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a); }
inline __m256 Abs(__m256 a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
inline __m128 FlipSign(__m128 a) { return _mm_xor_ps(a, _mm_set1_ps(-0.0f)); }
inline __m256 FlipSign(__m256 a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
// The processor's reciprocal estimate (12 bits).
inline __m128 Reciprocal(__m128 a) { return _mm_rcp_ps(a); }
inline __m256 Reciprocal(__m256 a) { return _mm256_rcp_ps(a); }

// Ordered compares (false where either side is NaN), as lane masks.
inline __m128 Less(__m128 a, __m128 b) { return _mm_cmp_ps(a, b, _CMP_LT_OQ); }
inline __m256 Less(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
inline __m128 LessEqual(__m128 a, __m128 b) { return _mm_cmp_ps(a, b, _CMP_LE_OQ); }
inline __m256 LessEqual(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
inline __m128 Greater(__m128 a, __m128 b) { return _mm_cmp_ps(a, b, _CMP_GT_OQ); }
inline __m256 Greater(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
inline __m128 GreaterEqual(__m128 a, __m128 b) { return _mm_cmp_ps(a, b, _CMP_GE_OQ); }
inline __m256 GreaterEqual(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
inline __m128 Either(__m128 a, __m128 b) { return _mm_or_ps(a, b); }
inline __m256 Either(__m256 a, __m256 b) { return _mm256_or_ps(a, b); }
// mask ? yes : no, and mask ? v : 0.
inline __m128 Select(__m128 mask, __m128 yes, __m128 no) { return _mm_blendv_ps(no, yes, mask); }
inline __m256 Select(__m256 mask, __m256 yes, __m256 no) { return _mm256_blendv_ps(no, yes, mask); }
inline __m128 Keep(__m128 mask, __m128 v) { return _mm_and_ps(mask, v); }
inline __m256 Keep(__m256 mask, __m256 v) { return _mm256_and_ps(mask, v); }

inline __m128i Truncate(__m128 a) { return _mm_cvttps_epi32(a); }
inline __m256i Truncate(__m256 a) { return _mm256_cvttps_epi32(a); }
inline __m128 ToFloat(__m128i a) { return _mm_cvtepi32_ps(a); }
inline __m256 ToFloat(__m256i a) { return _mm256_cvtepi32_ps(a); }
inline __m128i AddInt(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
inline __m256i AddInt(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
inline __m128i AndInt(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
inline __m256i AndInt(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
// Every lane shifted right by the same count, filling with zeros.
inline __m128i ShiftRightBy(__m128i a, int32_t count) { return _mm_srl_epi32(a, _mm_cvtsi32_si128(count)); }
inline __m256i ShiftRightBy(__m256i a, int32_t count) { return _mm256_srl_epi32(a, _mm_cvtsi32_si128(count)); }
// k - 1 where the mask is set.
inline __m128i DecrementWhere(__m128 mask, __m128i k) { return _mm_add_epi32(k, _mm_castps_si128(mask)); }
inline __m256i DecrementWhere(__m256 mask, __m256i k) { return _mm256_add_epi32(k, _mm256_castps_si256(mask)); }

// base[index] lane by lane; every index must lie inside the caller's array.
inline __m128 Gather(const float* base, __m128i index) { return _mm_i32gather_ps(base, index, 4); }
inline __m256 Gather(const float* base, __m256i index) { return _mm256_i32gather_ps(base, index, 4); }

#if defined(__AVX512F__) || defined(ZKERNEL_AVX512_EMULATED)
// The 16-lane forms; compares give mask registers, which Select, Keep and
// DecrementWhere take as well.
template <>
inline __m512 Load<__m512>(const float* p) { return _mm512_loadu_ps(p); }
inline void Store(float* p, __m512 v) { _mm512_storeu_ps(p, v); }
template <>
inline __m512 Lanes<__m512>(float c) { return _mm512_set1_ps(c); }
template <>
inline __m512i IntSplat<__m512>(int32_t c) { return _mm512_set1_epi32(c); }
template <>
inline __m512i LaneIndex<__m512>() {
  return _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}
inline __m512 Add(__m512 a, __m512 b) { return _mm512_add_ps(a, b); }
inline __m512 Sub(__m512 a, __m512 b) { return _mm512_sub_ps(a, b); }
inline __m512 Mul(__m512 a, __m512 b) { return _mm512_mul_ps(a, b); }
inline __m512 Min(__m512 a, __m512 b) { return _mm512_min_ps(a, b); }
inline __m512 Max(__m512 a, __m512 b) { return _mm512_max_ps(a, b); }
// (The 512-bit float and/xor are DQ instructions; the integer ones are F.)
inline __m512 Abs(__m512 a) {
  return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(a), _mm512_set1_epi32(0x7FFFFFFF)));
}
inline __m512 FlipSign(__m512 a) {
  return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(a), _mm512_set1_epi32(INT32_MIN)));
}
// The 14-bit estimate of the 16-lane groups.
inline __m512 Reciprocal(__m512 a) { return _mm512_rcp14_ps(a); }
inline __mmask16 Less(__m512 a, __m512 b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
inline __mmask16 LessEqual(__m512 a, __m512 b) { return _mm512_cmp_ps_mask(a, b, _CMP_LE_OQ); }
inline __mmask16 Greater(__m512 a, __m512 b) { return _mm512_cmp_ps_mask(a, b, _CMP_GT_OQ); }
inline __mmask16 GreaterEqual(__m512 a, __m512 b) { return _mm512_cmp_ps_mask(a, b, _CMP_GE_OQ); }
inline __mmask16 Either(__mmask16 a, __mmask16 b) { return static_cast<__mmask16>(a | b); }
inline __m512 Select(__mmask16 mask, __m512 yes, __m512 no) { return _mm512_mask_blend_ps(mask, no, yes); }
inline __m512 Keep(__mmask16 mask, __m512 v) { return _mm512_maskz_mov_ps(mask, v); }
inline __m512i Truncate(__m512 a) { return _mm512_cvttps_epi32(a); }
inline __m512 ToFloat(__m512i a) { return _mm512_cvtepi32_ps(a); }
inline __m512i AddInt(__m512i a, __m512i b) { return _mm512_add_epi32(a, b); }
inline __m512i AndInt(__m512i a, __m512i b) { return _mm512_and_si512(a, b); }
inline __m512i ShiftRightBy(__m512i a, int32_t count) { return _mm512_srl_epi32(a, _mm_cvtsi32_si128(count)); }
inline __m512i DecrementWhere(__mmask16 mask, __m512i k) {
  return _mm512_mask_sub_epi32(k, mask, k, _mm512_set1_epi32(1));
}
inline __m512 Gather(const float* base, __m512i index) { return _mm512_i32gather_ps(index, base, 4); }
#endif

// num / den from the reciprocal estimate r refined once, as the SSE build
// writes it: q = num * r, then q + (num - den * q) * r, unfused.
template <class V>
inline V DivideRefined(V num, V den) {
  const V r = Reciprocal(den);
  const V q = Mul(num, r);
  return Add(q, Mul(Sub(num, Mul(den, q)), r));
}

// The shape parameters of samples first .. first + lanes - 1 of a block:
// params[(first + lane) >> shift], a plain load for shift 0, one value
// broadcast where the group shares it (shift 30, and most groups of a
// large shift), a gather otherwise: the elements the one-at-a-time road
// reads, no others.
template <class V>
inline V ParamLanes(const float* params, int32_t first, int32_t shift) {
  if (shift == 0) return Load<V>(params + first);
  const int32_t lanes = static_cast<int32_t>(sizeof(V) / sizeof(float));
  if ((first >> shift) == ((first + lanes - 1) >> shift)) return Lanes<V>(params[first >> shift]);
  return Gather(params, ShiftRightBy(AddInt(IntSplat<V>(first), LaneIndex<V>()), shift));
}

// floor(x) for |x| < 2^31 as the SSE build forms it: truncation, one down
// where it went up. Returns the floor as a float and stores the integers in
// *k; NaN and out-of-range lanes give INT32_MIN (which a table mask turns
// into a valid index) with a float floor of -2^31.
template <class V>
inline V FloorSplit(V x, IntLanes<V>* k) {
  IntLanes<V> whole = Truncate(x);
  const V wholeFloat = ToFloat(whole);
  const auto over = Greater(wholeFloat, x);
  *k = DecrementWhere(over, whole);
  return Sub(wholeFloat, Keep(over, Lanes<V>(1.0f)));
}

// floor(v) for every v: lanes of 2^23 and more are whole already, and NaN
// stays NaN (the SSE build's FloorFloat).
template <class V>
inline V FloorAnyLanes(V v) {
  IntLanes<V> unused;
  const V floored = FloorSplit(v, &unused);
  return Select(Less(Abs(v), Lanes<V>(8388608.0f)), floored, v);
}

// The standard library's std::min(a, b) = b < a ? b : a and std::max(a, b)
// = a < b ? b : a, NaN handling included, in lanes and one at a time (the
// SSE build's formulas use them).
template <class V>
inline V StdMin(V a, V b) {
  return Min(b, a);
}
template <class V>
inline V StdMax(V a, V b) {
  return Max(b, a);
}
inline float StdMinOne(float a, float b) { return b < a ? b : a; }
inline float StdMaxOne(float a, float b) { return a < b ? b : a; }

// The table reads' index mask: an index anded with it lies in the 8192
// samples of one period.
constexpr int32_t kTableMask = 8191;

// The Catmull-Rom cubic in the SSE build's order of operations.
template <class V>
inline V CubicLanes(V ym1, V y0, V y1, V y2, V t) {
  const V half = Lanes<V>(0.5f);
  const V c1 = Mul(half, Sub(y1, ym1));
  const V c2 = Sub(Add(ym1, Mul(Lanes<V>(2.0f), y1)), Mul(half, Add(Mul(Lanes<V>(5.0f), y0), y2)));
  const V c3 = Mul(half, Add(Sub(y2, ym1), Mul(Lanes<V>(3.0f), Sub(y0, y1))));
  V v = Add(Mul(c3, t), c2);
  v = Add(Mul(v, t), c1);
  return Add(Mul(v, t), y0);
}

inline float CubicOne(float ym1, float y0, float y1, float y2, float t) {
  const float c1 = 0.5f * (y1 - ym1);
  const float c2 = (ym1 + 2.0f * y1) - 0.5f * (5.0f * y0 + y2);
  const float c3 = 0.5f * ((y2 - ym1) + 3.0f * (y0 - y1));
  return ((c3 * t + c2) * t + c1) * t + y0;
}

// Table samples (index + offset) & 8191.
template <class V>
inline V TableAt(const float* table, IntLanes<V> index, int32_t offset) {
  return Gather(table, AndInt(AddInt(index, IntSplat<V>(offset)), IntSplat<V>(kTableMask)));
}

// Neighbouring table samples by rows: for each lane, one load of the two
// (s[k], s[k + 1]) or four (s[k - 1] .. s[k + 2]) samples around its index
// k, transposed into lanes. On the processors at hand this is several
// times faster than two or four hardware gathers (which issue one load per
// lane and are microcoded on some), and it reads the same samples wherever
// the neighbours do not wrap: a group that holds an index at the end of
// the table (PairsWrap, QuadsWrap) takes its neighbours modulo 8192, by
// gathers for the pairs and one by one for the quads. Every load lies
// inside the guarded table (-1 to 8193) for indices 0 to 8191.
inline __m128 PairRow(const float* s) { return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s))); }
// The pairs at s0 and s1 in one register: s0[0], s0[1], s1[0], s1[1].
inline __m128 TwoPairs(const float* s0, const float* s1) {
  return _mm_loadh_pi(PairRow(s0), reinterpret_cast<const __m64*>(s1));
}

inline void Pairs(const float* table, __m128i index, __m128* a, __m128* b) {
  alignas(16) int32_t k[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(k), index);
  const __m128 q0 = TwoPairs(table + k[0], table + k[1]);
  const __m128 q1 = TwoPairs(table + k[2], table + k[3]);
  *a = _mm_shuffle_ps(q0, q1, 0x88);
  *b = _mm_shuffle_ps(q0, q1, 0xDD);
}

inline void Pairs(const float* table, __m256i index, __m256* a, __m256* b) {
  alignas(32) int32_t k[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(k), index);
  const __m256 q0 = _mm256_set_m128(TwoPairs(table + k[4], table + k[5]), TwoPairs(table + k[0], table + k[1]));
  const __m256 q1 = _mm256_set_m128(TwoPairs(table + k[6], table + k[7]), TwoPairs(table + k[2], table + k[3]));
  *a = _mm256_shuffle_ps(q0, q1, 0x88);
  *b = _mm256_shuffle_ps(q0, q1, 0xDD);
}

// Rows r0..r3 (one per lane of a 128-bit block) transposed: element j of
// every row into out[j].
template <class V>
inline void Transpose4(V r0, V r1, V r2, V r3, V* out);
template <>
inline void Transpose4<__m128>(__m128 r0, __m128 r1, __m128 r2, __m128 r3, __m128* out) {
  const __m128 t0 = _mm_unpacklo_ps(r0, r1), t1 = _mm_unpacklo_ps(r2, r3);
  const __m128 t2 = _mm_unpackhi_ps(r0, r1), t3 = _mm_unpackhi_ps(r2, r3);
  out[0] = _mm_movelh_ps(t0, t1);
  out[1] = _mm_movehl_ps(t1, t0);
  out[2] = _mm_movelh_ps(t2, t3);
  out[3] = _mm_movehl_ps(t3, t2);
}
template <>
inline void Transpose4<__m256>(__m256 r0, __m256 r1, __m256 r2, __m256 r3, __m256* out) {
  const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpacklo_ps(r2, r3);
  const __m256 t2 = _mm256_unpackhi_ps(r0, r1), t3 = _mm256_unpackhi_ps(r2, r3);
  out[0] = _mm256_shuffle_ps(t0, t1, 0x44);
  out[1] = _mm256_shuffle_ps(t0, t1, 0xEE);
  out[2] = _mm256_shuffle_ps(t2, t3, 0x44);
  out[3] = _mm256_shuffle_ps(t2, t3, 0xEE);
}

// The four samples around index k: one load, or (kWrap) the neighbours
// taken modulo 8192 one by one, for the groups at the ends of the table.
template <bool kWrap>
inline __m128 QuadRow(const float* table, int32_t k) {
  if constexpr (kWrap) {
    // Index 0 (the phase 0 that squeezed and clamped phases hold) wraps only
    // its first neighbour.
    if (k == 0) return _mm_move_ss(_mm_loadu_ps(table - 1), _mm_set_ss(table[kTableMask]));
    if (k < kTableMask - 1) return _mm_loadu_ps(table + k - 1);
    return _mm_setr_ps(table[(k - 1) & kTableMask], table[k], table[(k + 1) & kTableMask], table[(k + 2) & kTableMask]);
  } else {
    return _mm_loadu_ps(table + k - 1);
  }
}

// out[0..3] = s[k - 1], s[k], s[k + 1], s[k + 2] of each lane's k.
template <bool kWrap>
inline void Quads(const float* table, __m128i index, __m128* out) {
  alignas(16) int32_t k[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(k), index);
  Transpose4(QuadRow<kWrap>(table, k[0]), QuadRow<kWrap>(table, k[1]), QuadRow<kWrap>(table, k[2]),
             QuadRow<kWrap>(table, k[3]), out);
}

template <bool kWrap>
inline void Quads(const float* table, __m256i index, __m256* out) {
  alignas(32) int32_t k[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(k), index);
  auto row = [&](int32_t j) { return _mm256_set_m128(QuadRow<kWrap>(table, k[j + 4]), QuadRow<kWrap>(table, k[j])); };
  Transpose4(row(0), row(1), row(2), row(3), out);
}

// Whether a lane's neighbours wrap: index 8191 for the pairs, 0 or 8190
// and above for the quads.
inline bool PairsWrap(__m128i index) {
  return _mm_movemask_epi8(_mm_cmpeq_epi32(index, _mm_set1_epi32(8191))) != 0;
}
inline bool PairsWrap(__m256i index) {
  return _mm256_movemask_epi8(_mm256_cmpeq_epi32(index, _mm256_set1_epi32(8191))) != 0;
}
inline bool QuadsWrap(__m128i index) {
  const __m128i edge = _mm_or_si128(_mm_cmpeq_epi32(index, _mm_setzero_si128()),
                                    _mm_cmpgt_epi32(index, _mm_set1_epi32(8189)));
  return _mm_movemask_epi8(edge) != 0;
}
inline bool QuadsWrap(__m256i index) {
  const __m256i edge = _mm256_or_si256(_mm256_cmpeq_epi32(index, _mm256_setzero_si256()),
                                       _mm256_cmpgt_epi32(index, _mm256_set1_epi32(8189)));
  return _mm256_movemask_epi8(edge) != 0;
}

#if defined(__AVX512F__) || defined(ZKERNEL_AVX512_EMULATED)
inline void Pairs(const float* table, __m512i index, __m512* a, __m512* b) {
  __m256 lowA, lowB, highA, highB;
  Pairs(table, _mm512_castsi512_si256(index), &lowA, &lowB);
  Pairs(table, _mm512_extracti64x4_epi64(index, 1), &highA, &highB);
  *a = _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(lowA)), _mm256_castps_pd(highA), 1));
  *b = _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(lowB)), _mm256_castps_pd(highB), 1));
}

template <>
inline void Transpose4<__m512>(__m512 r0, __m512 r1, __m512 r2, __m512 r3, __m512* out) {
  const __m512 t0 = _mm512_unpacklo_ps(r0, r1), t1 = _mm512_unpacklo_ps(r2, r3);
  const __m512 t2 = _mm512_unpackhi_ps(r0, r1), t3 = _mm512_unpackhi_ps(r2, r3);
  out[0] = _mm512_shuffle_ps(t0, t1, 0x44);
  out[1] = _mm512_shuffle_ps(t0, t1, 0xEE);
  out[2] = _mm512_shuffle_ps(t2, t3, 0x44);
  out[3] = _mm512_shuffle_ps(t2, t3, 0xEE);
}

template <bool kWrap>
inline void Quads(const float* table, __m512i index, __m512* out) {
  alignas(64) int32_t k[16];
  _mm512_store_si512(k, index);
  auto row = [&](int32_t j) {
    const __m256 low = _mm256_set_m128(QuadRow<kWrap>(table, k[j + 4]), QuadRow<kWrap>(table, k[j]));
    const __m256 high = _mm256_set_m128(QuadRow<kWrap>(table, k[j + 12]), QuadRow<kWrap>(table, k[j + 8]));
    return _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(low)), _mm256_castps_pd(high), 1));
  };
  Transpose4(row(0), row(1), row(2), row(3), out);
}

inline bool PairsWrap(__m512i index) { return _mm512_cmpeq_epi32_mask(index, _mm512_set1_epi32(8191)) != 0; }
inline bool QuadsWrap(__m512i index) {
  return (_mm512_cmpeq_epi32_mask(index, _mm512_setzero_si512()) |
          _mm512_cmpgt_epi32_mask(index, _mm512_set1_epi32(8189))) != 0;
}
#endif

// The group frame: blocks of the widest lanes W (16 or 8) while they fit,
// then one group of 8 (when W is 16) and one of 4, so that the values left
// for the one-at-a-time road are the SSE build's last n & 3. *progress
// holds the index of the first value not yet done: each stage starts
// there, stores where it stopped, and the caller finishes one at a time
// from it. step.template operator()<V>(i) handles the group at i.
template <class W, class Step>
inline void RunGroups(int32_t n, int32_t* progress, Step step) {
  int32_t i = *progress;
  if constexpr (sizeof(W) == 64) {
    for (; i + 16 <= n; i += 16) step.template operator()<W>(i);
    *progress = i;
    if (i + 8 <= n) {
      step.template operator()<__m256>(i);
      i += 8;
    }
  } else {
    for (; i + 8 <= n; i += 8) step.template operator()<__m256>(i);
  }
  *progress = i;
  if (i + 4 <= n) {
    step.template operator()<__m128>(i);
    i += 4;
  }
  *progress = i;
}

// The two calling forms of the AVX-512 shaping cores, over a step with a
// lanes and a one-at-a-time form: step(x, p) shapes a phase, step(y, x, p)
// a value y (the core rewrites out in place). The kernels of both wide
// builds run the same steps through the same frame.
// - Per-sample: element i of count takes param[i]; groups, then the last
//   count & 3 one at a time.
// - Held: element i takes param[(first + i) >> (shift & 31)]; the groups
//   run from *position and stop before end, and *position receives the
//   index of the first element not computed (at most 3 short of end; the
//   caller computes those one at a time). A position at or past end
//   computes nothing and stays.
template <class W, class Step>
inline void PhaseCorePerSample(float* out, const float* phase, const float* param, int32_t count, Step step) {
  if (count <= 0) return;
  int32_t i = 0;
  RunGroups<W>(count, &i,
               [&]<class V>(int32_t at) { Store(out + at, step(Load<V>(phase + at), Load<V>(param + at))); });
  for (; i < count; ++i) out[i] = step(phase[i], param[i]);
}

template <class W, class Step>
inline void PhaseCoreHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                          int32_t* position, int32_t end, Step step) {
  if (*position >= end) return;
  const auto s = static_cast<int32_t>(shift & 31u);
  RunGroups<W>(end, position, [&]<class V>(int32_t at) {
    Store(out + at, step(Load<V>(phase + at), ParamLanes<V>(param, first + at, s)));
  });
}

template <class W, class Step>
inline void ValueCorePerSample(float* out, const float* phase, const float* param, int32_t count, Step step) {
  if (count <= 0) return;
  int32_t i = 0;
  RunGroups<W>(count, &i, [&]<class V>(int32_t at) {
    Store(out + at, step(Load<V>(out + at), Load<V>(phase + at), Load<V>(param + at)));
  });
  for (; i < count; ++i) out[i] = step(out[i], phase[i], param[i]);
}

template <class W, class Step>
inline void ValueCoreHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                          int32_t* position, int32_t end, Step step) {
  if (*position >= end) return;
  const auto s = static_cast<int32_t>(shift & 31u);
  RunGroups<W>(end, position, [&]<class V>(int32_t at) {
    Store(out + at, step(Load<V>(out + at), Load<V>(phase + at), ParamLanes<V>(param, first + at, s)));
  });
}

}  // namespace shape_lanes
