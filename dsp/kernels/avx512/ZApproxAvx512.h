// The lane approximations of dsp/kernels/avx2/ZApproxAvx2.h (ApproxSin,
// ApproxCos, ApproxExp, ApproxLog, ApproxPow, with the accuracy and special
// values stated there) for the AVX-512 kernels, over 16 lanes as well as 8
// and 4. The same operations in the same order give the same bits at every
// width. Included by AVX-512 kernel files only (compiled with -mavx512f/vl/bw
// and -mfma): everything sits in an anonymous namespace, so each object
// keeps its own copy and no EVEX definition can serve an AVX2 caller.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace zkernel::avx512 {
namespace {
namespace approx {

// The 16-lane operations (AVX-512 F only: the float bit operations go
// through the integer ones, since DQ is not required); the 8- and 4-lane
// ones follow in the shared body.
inline __m512 Lanes(__m512, float c) { return _mm512_set1_ps(c); }
inline __m512i IntLanes(__m512, int32_t c) { return _mm512_set1_epi32(c); }
inline __m512 Mul(__m512 a, __m512 b) { return _mm512_mul_ps(a, b); }
inline __m512 Add(__m512 a, __m512 b) { return _mm512_add_ps(a, b); }
inline __m512 Sub(__m512 a, __m512 b) { return _mm512_sub_ps(a, b); }
inline __m512 Fma(__m512 a, __m512 b, __m512 c) { return _mm512_fmadd_ps(a, b, c); }
inline __m512 Fnma(__m512 a, __m512 b, __m512 c) { return _mm512_fnmadd_ps(a, b, c); }
inline __m512 Fms(__m512 a, __m512 b, __m512 c) { return _mm512_fmsub_ps(a, b, c); }
inline __m512i Bits(__m512 a) { return _mm512_castps_si512(a); }
inline __m512 FromBits(__m512i a) { return _mm512_castsi512_ps(a); }
inline __m512i AddInt(__m512i a, __m512i b) { return _mm512_add_epi32(a, b); }
inline __m512i AndInt(__m512i a, __m512i b) { return _mm512_and_si512(a, b); }
inline __m512i OrInt(__m512i a, __m512i b) { return _mm512_or_si512(a, b); }
inline __m512i XorInt(__m512i a, __m512i b) { return _mm512_xor_si512(a, b); }
template <int kShift>
inline __m512i ShiftLeft(__m512i a) { return _mm512_slli_epi32(a, kShift); }
template <int kShift>
inline __m512i ShiftRight(__m512i a) { return _mm512_srli_epi32(a, kShift); }
inline __m512i Truncate(__m512 a) { return _mm512_cvttps_epi32(a); }
inline __m512 ToFloat(__m512i a) { return _mm512_cvtepi32_ps(a); }
inline __m512 RoundEven(__m512 a) { return _mm512_roundscale_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
inline __mmask16 Less(__m512 a, __m512 b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
inline __mmask16 LessEqual(__m512 a, __m512 b) { return _mm512_cmp_ps_mask(a, b, _CMP_LE_OQ); }
inline __mmask16 Greater(__m512 a, __m512 b) { return _mm512_cmp_ps_mask(a, b, _CMP_GT_OQ); }
inline __mmask16 GreaterEqual(__m512 a, __m512 b) { return _mm512_cmp_ps_mask(a, b, _CMP_GE_OQ); }
inline __mmask16 Unordered(__m512 a) { return _mm512_cmp_ps_mask(a, a, _CMP_UNORD_Q); }
inline __mmask16 IntNegative(__m512i a) { return _mm512_cmplt_epi32_mask(a, _mm512_setzero_si512()); }
inline __mmask16 IntNonZero(__m512i a) { return _mm512_test_epi32_mask(a, a); }
inline __mmask16 Both(__mmask16 a, __mmask16 b) { return static_cast<__mmask16>(a & b); }
inline __mmask16 Either(__mmask16 a, __mmask16 b) { return static_cast<__mmask16>(a | b); }
inline __m512 Select(__mmask16 mask, __m512 yes, __m512 no) { return _mm512_mask_blend_ps(mask, no, yes); }
inline bool Any(__mmask16 mask) { return mask != 0; }
inline bool All(__mmask16 mask) { return mask == 0xffff; }

}  // namespace approx

#include "dsp/kernels/wide/ZApproxWideLanes.h"

// ApproxTanh and ApproxAtan, with their bounds and special values.
#include "dsp/kernels/wide/ZApproxWideTanhAtan.h"

}  // namespace
}  // namespace zkernel::avx512

// ---- Double precision: ApproxLogDouble, ApproxExpDouble, ApproxPowDouble
// and ApproxSinDouble (accuracy and special values in ZApproxAvx2.h) over 8
// lanes as well as 4 and 2, the same bits at every width.
namespace zkernel::avx512 {
namespace {
namespace approx_double {

inline __m512d Lanes(__m512d, double c) { return _mm512_set1_pd(c); }
inline __m512i IntLanes(__m512d, int64_t c) { return _mm512_set1_epi64(c); }
inline __m512d Mul(__m512d a, __m512d b) { return _mm512_mul_pd(a, b); }
inline __m512d Add(__m512d a, __m512d b) { return _mm512_add_pd(a, b); }
inline __m512d Sub(__m512d a, __m512d b) { return _mm512_sub_pd(a, b); }
inline __m512d Div(__m512d a, __m512d b) { return _mm512_div_pd(a, b); }
inline __m512d Fma(__m512d a, __m512d b, __m512d c) { return _mm512_fmadd_pd(a, b, c); }
inline __m512d Fnma(__m512d a, __m512d b, __m512d c) { return _mm512_fnmadd_pd(a, b, c); }
inline __m512d Fms(__m512d a, __m512d b, __m512d c) { return _mm512_fmsub_pd(a, b, c); }
inline __m512i Bits(__m512d a) { return _mm512_castpd_si512(a); }
inline __m512d FromBits(__m512i a) { return _mm512_castsi512_pd(a); }
template <int kShift>
inline __m512i ShiftLeft(__m512i a) { return _mm512_slli_epi64(a, kShift); }
template <int kShift>
inline __m512i ShiftRight(__m512i a) { return _mm512_srli_epi64(a, kShift); }
inline __m512d RoundEven(__m512d a) { return _mm512_roundscale_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
inline __m256i TruncateInt32(__m512d a) { return _mm512_cvttpd_epi32(a); }
inline __m256i AddInt32(__m256i a, int32_t c) { return _mm256_add_epi32(a, _mm256_set1_epi32(c)); }
inline __m256i AndInt32(__m256i a, int32_t c) { return _mm256_and_si256(a, _mm256_set1_epi32(c)); }
inline __m512d Int32ToDouble(__m512d, __m256i a) { return _mm512_cvtepi32_pd(a); }
inline __m512i Int32To64(__m512d, __m256i a) { return _mm512_cvtepi32_epi64(a); }
inline __mmask8 Less(__m512d a, __m512d b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
inline __mmask8 LessEqual(__m512d a, __m512d b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
inline __mmask8 Greater(__m512d a, __m512d b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
inline __mmask8 GreaterEqual(__m512d a, __m512d b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
inline __mmask8 Unordered(__m512d a) { return _mm512_cmp_pd_mask(a, a, _CMP_UNORD_Q); }
inline __mmask8 IntNegative(__m512d, __m512i a) { return _mm512_cmplt_epi64_mask(a, _mm512_setzero_si512()); }
inline __mmask8 IntNonZero(__m512d, __m512i a) { return _mm512_test_epi64_mask(a, a); }
inline __mmask8 Both(__mmask8 a, __mmask8 b) { return static_cast<__mmask8>(a & b); }
inline __m512d Select(__mmask8 mask, __m512d yes, __m512d no) { return _mm512_mask_blend_pd(mask, no, yes); }
inline bool Any(__mmask8 mask) { return mask != 0; }
inline bool All(__mmask8 mask) { return mask == 0xff; }

}  // namespace approx_double

#include "dsp/kernels/wide/ZApproxWideDoubleLanes.h"

}  // namespace
}  // namespace zkernel::avx512
