// The AVX2 build of the block passes of transcendental maths (see
// dsp/kernels/ZVectorMathKernels.h): SLEEF's deterministic 1.0-ULP AVX
// entries ("cinz": no fused multiply-add), four doubles or eight floats a
// call, which give the SSE2 entries' bits for every argument.
#include <immintrin.h>
#include <sleef.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zkernel::avx2 {

#include "dsp/kernels/ZVectorMathBuild.h"

namespace {

struct Entry {
  static constexpr auto kLog = Sleef_cinz_logd4_u10avx;
  static constexpr auto kExp = Sleef_cinz_expd4_u10avx;
  static constexpr auto kCosh = Sleef_cinz_coshd4_u10avx;
  static constexpr auto kAtan = Sleef_cinz_atand4_u10avx;
  static constexpr auto kTanh = Sleef_cinz_tanhd4_u10avx;
  static constexpr auto kPow = Sleef_cinz_powd4_u10avx;
  static constexpr auto kLogF = Sleef_cinz_logf8_u10avx;
  static constexpr auto kExpF = Sleef_cinz_expf8_u10avx;
  static constexpr auto kTanhF = Sleef_cinz_tanhf8_u10avx;
  static constexpr auto kAtanF = Sleef_cinz_atanf8_u10avx;
  static constexpr auto kPowF = Sleef_cinz_powf8_u10avx;
};

}  // namespace

#include "dsp/kernels/ZVectorMathPasses.h"

}  // namespace zkernel::avx2
