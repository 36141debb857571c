// The reference build of the block passes of transcendental maths (see
// dsp/kernels/ZVectorMathKernels.h): SLEEF's 1.0-ULP SSE2 entries by name,
// two doubles or four floats a call (never a dispatching name, which picks
// an FMA entry on processors that have one and rounds differently).
#include <emmintrin.h>
#include <sleef.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zkernel::sse {

#include "dsp/kernels/ZVectorMathBuild.h"

namespace {

struct Entry {
  static constexpr auto kCos = Sleef_cosd2_u10sse2;
  static constexpr auto kSin = Sleef_sind2_u10sse2;
  static constexpr auto kLog = Sleef_logd2_u10sse2;
  static constexpr auto kExp = Sleef_expd2_u10sse2;
  static constexpr auto kCosh = Sleef_coshd2_u10sse2;
  static constexpr auto kAtan = Sleef_atand2_u10sse2;
  static constexpr auto kTanh = Sleef_tanhd2_u10sse2;
  static constexpr auto kPow = Sleef_powd2_u10sse2;
  static constexpr auto kCosF = Sleef_cosf4_u10sse2;
  static constexpr auto kSinF = Sleef_sinf4_u10sse2;
  static constexpr auto kLogF = Sleef_logf4_u10sse2;
  static constexpr auto kExpF = Sleef_expf4_u10sse2;
  static constexpr auto kTanhF = Sleef_tanhf4_u10sse2;
  static constexpr auto kAtanF = Sleef_atanf4_u10sse2;
  static constexpr auto kPowF = Sleef_powf4_u10sse2;
};

}  // namespace

#include "dsp/kernels/ZVectorMathPasses.h"

void CosPass(const double* in, double* out, int32_t count) { Over<Entry::kCos>(in, out, count); }
void SinPass(const double* in, double* out, int32_t count) { Over<Entry::kSin>(in, out, count); }
void CosFPass(const float* in, float* out, int32_t count) { Over<Entry::kCosF>(in, out, count); }
void SinFPass(const float* in, float* out, int32_t count) { Over<Entry::kSinF>(in, out, count); }

}  // namespace zkernel::sse
