// The AVX-512 intrinsics in portable code, for the emulated build of the
// AVX-512 kernels that the tests run on processors without AVX-512: SIMDe's
// (its native aliases map each _mm512_... name onto its own code), and the
// few that the Debian 12 release of SIMDe (0.7.4) lacks or gets wrong,
// here. Force-included (-include) before each AVX-512 source; the sources
// are compiled for AVX2 and FMA, so a 512-bit operation is two 256-bit ones.
//
// Every form below gives the instruction's own bits (the same conversions
// on each half, the same rounding), with one exception the instruction set
// leaves open: the 14-bit reciprocal estimates are exact quotients here.
// Intel fixes their bits only by a table of its own; a kernel that refines
// an estimate therefore matches the real build within its stated bound, not
// bit for bit.
#pragma once

#include <simde/x86/avx512.h>

#include <cstdint>

namespace zkernel_avx512_emulation {

inline simde__m512 Join(__m256 low, __m256 high) {
  simde__m512_private r;
  r.m256[0] = low;
  r.m256[1] = high;
  return simde__m512_from_private(r);
}
inline simde__m512i JoinInt(__m256i low, __m256i high) {
  simde__m512i_private r;
  r.m256i[0] = low;
  r.m256i[1] = high;
  return simde__m512i_from_private(r);
}
inline simde__m512d JoinDouble(__m256d low, __m256d high) {
  simde__m512d_private r;
  r.m256d[0] = low;
  r.m256d[1] = high;
  return simde__m512d_from_private(r);
}
inline __m256 Half(simde__m512 a, int i) { return simde__m512_to_private(a).m256[i]; }
inline __m256i HalfInt(simde__m512i a, int i) { return simde__m512i_to_private(a).m256i[i]; }
inline __m256d HalfDouble(simde__m512d a, int i) { return simde__m512d_to_private(a).m256d[i]; }

// vcvtdq2ps, vcvttps2dq: as their 256-bit forms on each half (round to
// nearest; 0x80000000 for NaN and out-of-range values).
inline simde__m512 cvtepi32_ps(simde__m512i a) {
  return Join(_mm256_cvtepi32_ps(HalfInt(a, 0)), _mm256_cvtepi32_ps(HalfInt(a, 1)));
}
inline simde__m512i cvttps_epi32(simde__m512 a) {
  return JoinInt(_mm256_cvttps_epi32(Half(a, 0)), _mm256_cvttps_epi32(Half(a, 1)));
}

// vcvtudq2ps, correctly rounded. (SIMDe's halves the value, converts and
// doubles, which rounds twice, and its alias carries a wrong name.)
inline simde__m512 cvtepu32_ps(simde__m512i a) {
  const simde__m512i_private in = simde__m512i_to_private(a);
  simde__m512_private r;
  for (int i = 0; i < 16; ++i) r.f32[i] = static_cast<float>(in.u32[i]);
  return simde__m512_from_private(r);
}

// vcvtdq2pd from eight integers, vcvttpd2dq to eight (exact, truncating).
inline simde__m512d cvtepi32_pd(__m256i a) {
  return JoinDouble(_mm256_cvtepi32_pd(_mm256_castsi256_si128(a)), _mm256_cvtepi32_pd(_mm256_extracti128_si256(a, 1)));
}
inline __m256i cvttpd_epi32(simde__m512d a) {
  return _mm256_set_m128i(_mm256_cvttpd_epi32(HalfDouble(a, 1)), _mm256_cvttpd_epi32(HalfDouble(a, 0)));
}

// vcvtudq2pd (exact), vcvtpd2ps (round to nearest), vpmovsxdq.
inline simde__m512d cvtepu32_pd(__m256i a) {
  alignas(32) uint32_t in[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(in), a);
  simde__m512d_private r;
  for (int i = 0; i < 8; ++i) r.f64[i] = static_cast<double>(in[i]);
  return simde__m512d_from_private(r);
}
inline __m256 cvtpd_ps(simde__m512d a) {
  return _mm256_set_m128(_mm256_cvtpd_ps(HalfDouble(a, 1)), _mm256_cvtpd_ps(HalfDouble(a, 0)));
}
inline simde__m512d cvtps_pd(__m256 a) {
  return JoinDouble(_mm256_cvtps_pd(_mm256_castps256_ps128(a)), _mm256_cvtps_pd(_mm256_extractf128_ps(a, 1)));
}
inline simde__m512i cvtepi32_epi64(__m256i a) {
  return JoinInt(_mm256_cvtepi32_epi64(_mm256_castsi256_si128(a)),
                 _mm256_cvtepi32_epi64(_mm256_extracti128_si256(a, 1)));
}

// vpcmpd (less than, signed) into a mask.
inline simde__mmask16 cmplt_epi32_mask(simde__m512i a, simde__m512i b) {
  const int low = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(HalfInt(b, 0), HalfInt(a, 0))));
  const int high = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(HalfInt(b, 1), HalfInt(a, 1))));
  return static_cast<simde__mmask16>(low | (high << 8));
}

// vpcmpq (less than, signed) into a mask.
inline simde__mmask8 cmplt_epi64_mask(simde__m512i a, simde__m512i b) {
  const int low = _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(HalfInt(b, 0), HalfInt(a, 0))));
  const int high = _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(HalfInt(b, 1), HalfInt(a, 1))));
  return static_cast<simde__mmask8>(low | (high << 4));
}

// vmovsldup, vmovshdup: each even (odd) lane copied into its pair.
inline simde__m512 moveldup_ps(simde__m512 a) {
  return Join(_mm256_moveldup_ps(Half(a, 0)), _mm256_moveldup_ps(Half(a, 1)));
}
inline simde__m512 movehdup_ps(simde__m512 a) {
  return Join(_mm256_movehdup_ps(Half(a, 0)), _mm256_movehdup_ps(Half(a, 1)));
}

// vrcp14ps: exact quotients (see above).
inline simde__m512 rcp14_ps(simde__m512 a) {
  return Join(_mm256_div_ps(_mm256_set1_ps(1.0f), Half(a, 0)), _mm256_div_ps(_mm256_set1_ps(1.0f), Half(a, 1)));
}
inline __m256 rcp14_ps(__m256 a) { return _mm256_div_ps(_mm256_set1_ps(1.0f), a); }
inline __m128 rcp14_ps(__m128 a) { return _mm_div_ps(_mm_set1_ps(1.0f), a); }

}  // namespace zkernel_avx512_emulation

#undef _mm512_cvtepi32_ps
#define _mm512_cvtepi32_ps(a) zkernel_avx512_emulation::cvtepi32_ps(a)
#undef _mm512_cvttps_epi32
#define _mm512_cvttps_epi32(a) zkernel_avx512_emulation::cvttps_epi32(a)
#undef _mm512_cvtepu32_ps
#define _mm512_cvtepu32_ps(a) zkernel_avx512_emulation::cvtepu32_ps(a)
#undef _mm512_cvtepi32_pd
#define _mm512_cvtepi32_pd(a) zkernel_avx512_emulation::cvtepi32_pd(a)
#undef _mm512_cvttpd_epi32
#define _mm512_cvttpd_epi32(a) zkernel_avx512_emulation::cvttpd_epi32(a)
#undef _mm512_cvtepu32_pd
#define _mm512_cvtepu32_pd(a) zkernel_avx512_emulation::cvtepu32_pd(a)
#undef _mm512_cvtpd_ps
#define _mm512_cvtpd_ps(a) zkernel_avx512_emulation::cvtpd_ps(a)
#undef _mm512_cvtepi32_epi64
#define _mm512_cvtepi32_epi64(a) zkernel_avx512_emulation::cvtepi32_epi64(a)
#undef _mm512_cmplt_epi32_mask
#define _mm512_cmplt_epi32_mask(a, b) zkernel_avx512_emulation::cmplt_epi32_mask(a, b)
#undef _mm512_movehdup_ps
#define _mm512_movehdup_ps(a) zkernel_avx512_emulation::movehdup_ps(a)
// vpermilpd with an immediate: four selector bits for each 256-bit half.
#undef _mm512_permute_pd
#define _mm512_permute_pd(a, imm)                                              \
  zkernel_avx512_emulation::JoinDouble(                                        \
      _mm256_permute_pd(zkernel_avx512_emulation::HalfDouble(a, 0), (imm)&15), \
      _mm256_permute_pd(zkernel_avx512_emulation::HalfDouble(a, 1), ((imm) >> 4) & 15))
#undef _mm512_cvtps_pd
#define _mm512_cvtps_pd(a) zkernel_avx512_emulation::cvtps_pd(a)
#undef _mm512_cmplt_epi64_mask
#define _mm512_cmplt_epi64_mask(a, b) zkernel_avx512_emulation::cmplt_epi64_mask(a, b)
// vpermilps with an immediate: the same selector in every 128-bit lane.
#undef _mm512_permute_ps
#define _mm512_permute_ps(a, imm)                                                              \
  zkernel_avx512_emulation::Join(_mm256_permute_ps(zkernel_avx512_emulation::Half(a, 0), imm), \
                                 _mm256_permute_ps(zkernel_avx512_emulation::Half(a, 1), imm))
// vgatherdps: the AVX2 gather on each half (AVX-512 names the index first).
#undef _mm512_i32gather_ps
#define _mm512_i32gather_ps(index, base, scale)                                                                 \
  zkernel_avx512_emulation::Join(                                                                               \
      _mm256_i32gather_ps(static_cast<const float*>(base), zkernel_avx512_emulation::HalfInt(index, 0), scale), \
      _mm256_i32gather_ps(static_cast<const float*>(base), zkernel_avx512_emulation::HalfInt(index, 1), scale))
// vrndscaleps/pd at scale 0: the rounding of vroundps/pd on each half (the
// low four bits of the immediate mean the same to both). SIMDe's form
// misreads the exception-suppression bit as a rounding mode.
#undef _mm512_roundscale_ps
#define _mm512_roundscale_ps(a, imm)                                                              \
  zkernel_avx512_emulation::Join(_mm256_round_ps(zkernel_avx512_emulation::Half(a, 0), (imm)&15), \
                                 _mm256_round_ps(zkernel_avx512_emulation::Half(a, 1), (imm)&15))
#undef _mm512_roundscale_pd
#define _mm512_roundscale_pd(a, imm)                                                                          \
  zkernel_avx512_emulation::JoinDouble(_mm256_round_pd(zkernel_avx512_emulation::HalfDouble(a, 0), (imm)&15), \
                                       _mm256_round_pd(zkernel_avx512_emulation::HalfDouble(a, 1), (imm)&15))
#undef _mm512_moveldup_ps
#define _mm512_moveldup_ps(a) zkernel_avx512_emulation::moveldup_ps(a)
#undef _mm512_rcp14_ps
#define _mm512_rcp14_ps(a) zkernel_avx512_emulation::rcp14_ps(a)
#undef _mm256_rcp14_ps
#define _mm256_rcp14_ps(a) zkernel_avx512_emulation::rcp14_ps(a)
#undef _mm_rcp14_ps
#define _mm_rcp14_ps(a) zkernel_avx512_emulation::rcp14_ps(a)
