// The AVX-512 build of the block passes of transcendental maths (see
// dsp/kernels/ZVectorMathKernels.h): SLEEF's deterministic 1.0-ULP
// AVX-512F entries without fused multiply-add ("cinz", "nofma"), eight
// doubles or sixteen floats a call, which give the SSE2 entries' bits for
// every argument but the NaN of a logarithm, mended here.
#include <immintrin.h>
#include <sleef.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zkernel::avx512 {

#include "dsp/kernels/ZVectorMathBuild.h"

namespace {

#if defined(ZKERNEL_AVX512_EMULATED)
// The emulated program (tests only, on processors with AVX2 alone) cannot
// call SLEEF's AVX-512 code: its wide entries are two of the 8-lane AVX
// entries, which give the same bits, so that the passes around them run
// here as in the product.
template <auto F>
__m512d DoubleHalves(__m512d x) {
  using namespace zkernel_avx512_emulation;
  return JoinDouble(F(HalfDouble(x, 0)), F(HalfDouble(x, 1)));
}
template <auto F>
__m512d DoubleHalves2(__m512d x, __m512d y) {
  using namespace zkernel_avx512_emulation;
  return JoinDouble(F(HalfDouble(x, 0), HalfDouble(y, 0)), F(HalfDouble(x, 1), HalfDouble(y, 1)));
}
template <auto F>
__m512 FloatHalves(__m512 x) {
  using namespace zkernel_avx512_emulation;
  return Join(F(Half(x, 0)), F(Half(x, 1)));
}
template <auto F>
__m512 FloatHalves2(__m512 x, __m512 y) {
  using namespace zkernel_avx512_emulation;
  return Join(F(Half(x, 0), Half(y, 0)), F(Half(x, 1), Half(y, 1)));
}
constexpr auto kSleefLogD = DoubleHalves<Sleef_cinz_logd4_u10avx>;
constexpr auto kSleefLogF = FloatHalves<Sleef_cinz_logf8_u10avx>;
#else
constexpr auto kSleefLogD = Sleef_cinz_logd8_u10avx512fnofma;
constexpr auto kSleefLogF = Sleef_cinz_logf16_u10avx512fnofma;
#endif

// SLEEF's AVX-512 logarithms return, for a negative or NaN argument, a NaN
// that carries the argument's mantissa bits; the SSE2 entry returns the
// default NaN for every NaN result (checked over every float argument and
// 2^29 double ones) and so does the pass: one compare and one masked move
// a vector.
__m512d LogDefaultNaN(__m512d x) {
  const __m512d r = kSleefLogD(x);
  return _mm512_mask_mov_pd(r, _mm512_cmp_pd_mask(r, r, _CMP_UNORD_Q),
                            _mm512_castsi512_pd(_mm512_set1_epi64(0x7FF8000000000000)));
}
__m512 LogFDefaultNaN(__m512 x) {
  const __m512 r = kSleefLogF(x);
  return _mm512_mask_mov_ps(r, _mm512_cmp_ps_mask(r, r, _CMP_UNORD_Q),
                            _mm512_castsi512_ps(_mm512_set1_epi32(0x7FC00000)));
}

#if defined(ZKERNEL_AVX512_EMULATED)
struct Entry {
  static constexpr auto kLog = LogDefaultNaN;
  static constexpr auto kExp = DoubleHalves<Sleef_cinz_expd4_u10avx>;
  static constexpr auto kCosh = DoubleHalves<Sleef_cinz_coshd4_u10avx>;
  static constexpr auto kAtan = DoubleHalves<Sleef_cinz_atand4_u10avx>;
  static constexpr auto kTanh = DoubleHalves<Sleef_cinz_tanhd4_u10avx>;
  static constexpr auto kPow = DoubleHalves2<Sleef_cinz_powd4_u10avx>;
  static constexpr auto kLogF = LogFDefaultNaN;
  static constexpr auto kExpF = FloatHalves<Sleef_cinz_expf8_u10avx>;
  static constexpr auto kTanhF = FloatHalves<Sleef_cinz_tanhf8_u10avx>;
  static constexpr auto kAtanF = FloatHalves<Sleef_cinz_atanf8_u10avx>;
  static constexpr auto kPowF = FloatHalves2<Sleef_cinz_powf8_u10avx>;
};
#else
struct Entry {
  static constexpr auto kLog = LogDefaultNaN;
  static constexpr auto kExp = Sleef_cinz_expd8_u10avx512fnofma;
  static constexpr auto kCosh = Sleef_cinz_coshd8_u10avx512fnofma;
  static constexpr auto kAtan = Sleef_cinz_atand8_u10avx512fnofma;
  static constexpr auto kTanh = Sleef_cinz_tanhd8_u10avx512fnofma;
  static constexpr auto kPow = Sleef_cinz_powd8_u10avx512fnofma;
  static constexpr auto kLogF = LogFDefaultNaN;
  static constexpr auto kExpF = Sleef_cinz_expf16_u10avx512fnofma;
  static constexpr auto kTanhF = Sleef_cinz_tanhf16_u10avx512fnofma;
  static constexpr auto kAtanF = Sleef_cinz_atanf16_u10avx512fnofma;
  static constexpr auto kPowF = Sleef_cinz_powf16_u10avx512fnofma;
};
#endif

}  // namespace

#include "dsp/kernels/ZVectorMathPasses.h"

}  // namespace zkernel::avx512
