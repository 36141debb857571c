// Lane operations on doubles shared by both wide builds: 4 and 2 double
// lanes and one double, overloaded so that a kernel writes its formula once
// and every group width computes it in the same order. No namespace and no
// include guard of its own: avx2/ZAvx2DoubleLanes.h and
// avx512/ZAvx512DoubleLanes.h include it inside their build's anonymous
// namespace (in `doublelanes`, apart from the float lane names), so each
// build keeps its own copy, compiled for its own instructions.
//
// Nothing here fuses a product into a sum except Fma itself.

inline __m256d Splat(__m256d, double v) { return _mm256_set1_pd(v); }
inline __m128d Splat(__m128d, double v) { return _mm_set1_pd(v); }
inline double Splat(double, double v) { return v; }

// The lane numbers 0, 1, ... of a group, as doubles.
inline __m256d Iota(__m256d) { return _mm256_setr_pd(0.0, 1.0, 2.0, 3.0); }
inline __m128d Iota(__m128d) { return _mm_setr_pd(0.0, 1.0); }
inline double Iota(double) { return 0.0; }

// The element indices i, i + 1, ... of a group starting at element i, as
// doubles (exact below 2^31), through 32-bit integer lanes: no scalar
// conversion, whose merge into its register would chain the groups.
inline __m256d IndexLanes(__m256d, int32_t i) {
  return _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(i), _mm_setr_epi32(0, 1, 2, 3)));
}
inline __m128d IndexLanes(__m128d, int32_t i) {
  return _mm_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(i), _mm_setr_epi32(0, 1, 0, 0)));
}
inline double IndexLanes(double, int32_t i) { return static_cast<double>(i); }

template <class V>
inline V LoadAs(const double* p);
template <>
inline __m256d LoadAs<__m256d>(const double* p) { return _mm256_loadu_pd(p); }
template <>
inline __m128d LoadAs<__m128d>(const double* p) { return _mm_loadu_pd(p); }
template <>
inline double LoadAs<double>(const double* p) { return *p; }
inline void Store(double* p, __m256d v) { _mm256_storeu_pd(p, v); }
inline void Store(double* p, __m128d v) { _mm_storeu_pd(p, v); }
inline void Store(double* p, double v) { *p = v; }

inline __m256d Add(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
inline __m128d Add(__m128d a, __m128d b) { return _mm_add_pd(a, b); }
inline double Add(double a, double b) { return a + b; }
inline __m256d Sub(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }
inline __m128d Sub(__m128d a, __m128d b) { return _mm_sub_pd(a, b); }
inline double Sub(double a, double b) { return a - b; }
inline __m256d Mul(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
inline __m128d Mul(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }
inline double Mul(double a, double b) { return a * b; }
inline __m256d Div(__m256d a, __m256d b) { return _mm256_div_pd(a, b); }
inline __m128d Div(__m128d a, __m128d b) { return _mm_div_pd(a, b); }
inline double Div(double a, double b) { return a / b; }
// The IEEE square root (the scalar one through the instruction, so no
// library call for errno).
inline __m256d Sqrt(__m256d a) { return _mm256_sqrt_pd(a); }
inline __m128d Sqrt(__m128d a) { return _mm_sqrt_pd(a); }
inline double Sqrt(double a) { return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_set_sd(a), _mm_set_sd(a))); }
// a * b + c rounded once.
inline __m256d Fma(__m256d a, __m256d b, __m256d c) { return _mm256_fmadd_pd(a, b, c); }
inline __m128d Fma(__m128d a, __m128d b, __m128d c) { return _mm_fmadd_pd(a, b, c); }
inline double Fma(double a, double b, double c) {
  return _mm_cvtsd_f64(_mm_fmadd_sd(_mm_set_sd(a), _mm_set_sd(b), _mm_set_sd(c)));
}
// The SSE minimum and maximum: a < b ? a : b and a > b ? a : b, so the
// second operand wins when either is NaN.
inline __m256d Min(__m256d a, __m256d b) { return _mm256_min_pd(a, b); }
inline __m128d Min(__m128d a, __m128d b) { return _mm_min_pd(a, b); }
inline double Min(double a, double b) { return a < b ? a : b; }
inline __m256d Max(__m256d a, __m256d b) { return _mm256_max_pd(a, b); }
inline __m128d Max(__m128d a, __m128d b) { return _mm_max_pd(a, b); }
inline double Max(double a, double b) { return a > b ? a : b; }
inline __m256d Floor(__m256d a) { return _mm256_floor_pd(a); }
inline __m128d Floor(__m128d a) { return _mm_floor_pd(a); }
inline double Floor(double a) { return _mm_cvtsd_f64(_mm_floor_sd(_mm_set_sd(a), _mm_set_sd(a))); }
// |a| by clearing the sign bit.
inline __m256d Abs(__m256d a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
inline __m128d Abs(__m128d a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
inline double Abs(double a) { return _mm_cvtsd_f64(_mm_andnot_pd(_mm_set_sd(-0.0), _mm_set_sd(a))); }

// Toward zero to a 32-bit integer and back to double: a NaN or a value out
// of range gives the most negative integer, as the processor's conversion
// does (and the SSE build's).
inline __m256d TruncateThroughInt32(__m256d a) { return _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(a)); }
inline __m128d TruncateThroughInt32(__m128d a) { return _mm_cvtepi32_pd(_mm_cvttpd_epi32(a)); }
inline double TruncateThroughInt32(double a) { return static_cast<double>(_mm_cvttsd_si32(_mm_set_sd(a))); }
// The lowest bit of that integer, as a lane mask (scalar: 0 or 1).
inline __m256d Int32IsOdd(__m256d a) {
  const __m256i odd = _mm256_cvtepi32_epi64(_mm_and_si128(_mm256_cvttpd_epi32(a), _mm_set1_epi32(1)));
  return _mm256_castsi256_pd(_mm256_cmpeq_epi64(odd, _mm256_set1_epi64x(1)));
}
inline __m128d Int32IsOdd(__m128d a) {
  const __m128i odd = _mm_cvtepi32_epi64(_mm_and_si128(_mm_cvttpd_epi32(a), _mm_set1_epi32(1)));
  return _mm_castsi128_pd(_mm_cmpeq_epi64(odd, _mm_set1_epi64x(1)));
}
inline bool Int32IsOdd(double a) { return (_mm_cvttsd_si32(_mm_set_sd(a)) & 1) != 0; }

// Lane masks of ordered compares (false where either side is NaN), the
// selection mask ? yes : no and whether any lane is set.
inline __m256d Less(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
inline __m128d Less(__m128d a, __m128d b) { return _mm_cmp_pd(a, b, _CMP_LT_OQ); }
inline bool Less(double a, double b) { return a < b; }
inline __m256d Select(__m256d mask, __m256d yes, __m256d no) { return _mm256_blendv_pd(no, yes, mask); }
inline __m128d Select(__m128d mask, __m128d yes, __m128d no) { return _mm_blendv_pd(no, yes, mask); }
inline double Select(bool mask, double yes, double no) { return mask ? yes : no; }
inline bool Any(__m256d mask) { return _mm256_movemask_pd(mask) != 0; }
inline bool Any(__m128d mask) { return _mm_movemask_pd(mask) != 0; }
inline bool Any(bool mask) { return mask; }

// The number of lanes of a group type.
inline constexpr int32_t Width(__m256d) { return 4; }
inline constexpr int32_t Width(__m128d) { return 2; }
inline constexpr int32_t Width(double) { return 1; }

// Interleaved pairs (re, im, re, im, ...) of two groups a and b: the real
// parts and the imaginary parts, each as one group (lanes in the order of
// the unpacks), and a group of per-pair factors g spread back over a's
// pairs (Low) and b's pairs (High) in the same order.
inline __m256d EvenLanes(__m256d a, __m256d b) { return _mm256_unpacklo_pd(a, b); }
inline __m128d EvenLanes(__m128d a, __m128d b) { return _mm_unpacklo_pd(a, b); }
inline __m256d OddLanes(__m256d a, __m256d b) { return _mm256_unpackhi_pd(a, b); }
inline __m128d OddLanes(__m128d a, __m128d b) { return _mm_unpackhi_pd(a, b); }
inline __m256d SpreadLow(__m256d g) { return _mm256_unpacklo_pd(g, g); }
inline __m128d SpreadLow(__m128d g) { return _mm_unpacklo_pd(g, g); }
inline __m256d SpreadHigh(__m256d g) { return _mm256_unpackhi_pd(g, g); }
inline __m128d SpreadHigh(__m128d g) { return _mm_unpackhi_pd(g, g); }
// Each pair (re, im) as (-im, re): swapped, the new real part's sign bit
// flipped.
inline __m256d QuarterTurn(__m256d a) {
  return _mm256_xor_pd(_mm256_permute_pd(a, 0x5), _mm256_setr_pd(-0.0, 0.0, -0.0, 0.0));
}
inline __m128d QuarterTurn(__m128d a) { return _mm_xor_pd(_mm_shuffle_pd(a, a, 1), _mm_setr_pd(-0.0, 0.0)); }
