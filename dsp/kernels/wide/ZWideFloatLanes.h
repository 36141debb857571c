// Float lane operations shared by both wide builds: 8 and 4 float lanes and
// one float, overloaded so that a kernel writes its formula once and every
// group width computes it in the same order. No namespace and no include
// guard of its own: avx2/ZAvx2Lanes.h and avx512/ZAvx512Lanes.h include it
// inside their build's anonymous namespace (the AVX-512 header then adds
// its 16-lane forms), so each build keeps its own copy, compiled for its
// own instructions.
//
// Nothing here fuses a product into a sum except NegMulAdd itself.

inline __m256 Splat(__m256, float v) { return _mm256_set1_ps(v); }
inline __m128 Splat(__m128, float v) { return _mm_set1_ps(v); }
inline float Splat(float, float v) { return v; }

inline __m256 Add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
inline __m128 Add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
inline float Add(float a, float b) { return a + b; }
inline __m256 Sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
inline __m128 Sub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
inline float Sub(float a, float b) { return a - b; }
inline __m256 Mul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
inline __m128 Mul(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
inline float Mul(float a, float b) { return a * b; }
inline __m256 Div(__m256 a, __m256 b) { return _mm256_div_ps(a, b); }
inline __m128 Div(__m128 a, __m128 b) { return _mm_div_ps(a, b); }
inline float Div(float a, float b) { return a / b; }
// a where b is not zero (a NaN b included), else 0.
inline __m256 ZeroWhereZero(__m256 a, __m256 b) {
  return _mm256_andnot_ps(_mm256_cmp_ps(b, _mm256_setzero_ps(), _CMP_EQ_OQ), a);
}
inline __m128 ZeroWhereZero(__m128 a, __m128 b) { return _mm_andnot_ps(_mm_cmpeq_ps(b, _mm_setzero_ps()), a); }
inline float ZeroWhereZero(float a, float b) { return b == 0.0f ? 0.0f : a; }
// The SSE minimum and maximum: a < b ? a : b and a > b ? a : b, so the
// second operand wins when either is NaN, at every width.
inline __m256 Min(__m256 a, __m256 b) { return _mm256_min_ps(a, b); }
inline __m128 Min(__m128 a, __m128 b) { return _mm_min_ps(a, b); }
inline float Min(float a, float b) { return a < b ? a : b; }
inline __m256 Max(__m256 a, __m256 b) { return _mm256_max_ps(a, b); }
inline __m128 Max(__m128 a, __m128 b) { return _mm_max_ps(a, b); }
inline float Max(float a, float b) { return a > b ? a : b; }
// The correctly rounded square root (a negative argument gives the
// default NaN) at every width.
inline __m256 Sqrt(__m256 a) { return _mm256_sqrt_ps(a); }
inline __m128 Sqrt(__m128 a) { return _mm_sqrt_ps(a); }
inline float Sqrt(float a) { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(a))); }
inline __m256 Floor(__m256 a) { return _mm256_floor_ps(a); }
inline __m128 Floor(__m128 a) { return _mm_floor_ps(a); }
inline float Floor(float a) { return floorf(a); }
inline __m256 FlipSign(__m256 a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
inline __m128 FlipSign(__m128 a) { return _mm_xor_ps(a, _mm_set1_ps(-0.0f)); }
inline float FlipSign(float a) {
  uint32_t bits;
  memcpy(&bits, &a, sizeof bits);
  bits ^= 0x80000000u;
  memcpy(&a, &bits, sizeof a);
  return a;
}

inline __m256 Load8(const float* p) { return _mm256_loadu_ps(p); }
inline __m128 Load4(const float* p) { return _mm_loadu_ps(p); }

// Interleaved complex lanes (re, im, re, im, ...): each pair's real part
// twice, its imaginary part twice, the pair swapped, the odd lanes negated.
inline __m256 DuplicateEven(__m256 a) { return _mm256_moveldup_ps(a); }
inline __m128 DuplicateEven(__m128 a) { return _mm_moveldup_ps(a); }
inline __m256 DuplicateOdd(__m256 a) { return _mm256_movehdup_ps(a); }
inline __m128 DuplicateOdd(__m128 a) { return _mm_movehdup_ps(a); }
inline __m256 SwapPairs(__m256 a) { return _mm256_permute_ps(a, 0xB1); }
inline __m128 SwapPairs(__m128 a) { return _mm_permute_ps(a, 0xB1); }
inline __m256 FlipOddSigns(__m256 a) { return _mm256_xor_ps(a, _mm256_setr_ps(0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f)); }
inline __m128 FlipOddSigns(__m128 a) { return _mm_xor_ps(a, _mm_setr_ps(0.0f, -0.0f, 0.0f, -0.0f)); }

template <class V>
inline V LoadAs(const float* p);
template <>
inline __m256 LoadAs<__m256>(const float* p) { return _mm256_loadu_ps(p); }
template <>
inline __m128 LoadAs<__m128>(const float* p) { return _mm_loadu_ps(p); }
template <>
inline float LoadAs<float>(const float* p) { return *p; }
inline void Store(float* p, __m256 v) { _mm256_storeu_ps(p, v); }
inline void Store(float* p, __m128 v) { _mm_storeu_ps(p, v); }
inline void Store(float* p, float v) { *p = v; }

// |a| by clearing the sign bit (NaN stays NaN).
inline float Abs(float a) { return fabsf(a); }
inline __m256 Abs(__m256 a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
inline __m128 Abs(__m128 a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a); }

// Lane masks of a < 0 (false for NaN) and mask ? yes : no, lane by lane.
inline __m256 LessThanZero(__m256 a) { return _mm256_cmp_ps(a, _mm256_setzero_ps(), _CMP_LT_OS); }
inline __m128 LessThanZero(__m128 a) { return _mm_cmplt_ps(a, _mm_setzero_ps()); }
inline __m256 Select(__m256 mask, __m256 yes, __m256 no) { return _mm256_blendv_ps(no, yes, mask); }
inline __m128 Select(__m128 mask, __m128 yes, __m128 no) { return _mm_blendv_ps(no, yes, mask); }

// Two groups as one twice as wide, the first in the low lanes.
inline __m256 Join(__m128 low, __m128 high) { return _mm256_set_m128(high, low); }
// The half of a group type, as decltype(HalfOf(V{})).
inline __m128 HalfOf(__m256) { return _mm_setzero_ps(); }

// c - a * b rounded once, for the kernels whose formulas fuse; the single
// value fuses too, so a group and the rest one at a time agree.
inline __m256 NegMulAdd(__m256 a, __m256 b, __m256 c) { return _mm256_fnmadd_ps(a, b, c); }
inline __m128 NegMulAdd(__m128 a, __m128 b, __m128 c) { return _mm_fnmadd_ps(a, b, c); }
inline float NegMulAdd(float a, float b, float c) { return fmaf(-a, b, c); }
