/*
 * Hands each block function straight to its kernel pass with pointers and count unchanged and
 * checks nothing itself, so the in-place and count rules promised to callers have to be kept by
 * the passes.
 */
#include "dsp/ZVectorMath.h"

#include "dsp/kernels/ZVectorMathKernels.h"

namespace zvmath {

void Cos(const double* in, double* out, int32_t count) { zkernel::CosPass(in, out, count); }
void Sin(const double* in, double* out, int32_t count) { zkernel::SinPass(in, out, count); }
void Log(const double* in, double* out, int32_t count) { zkernel::LogPass(in, out, count); }
void Exp(const double* in, double* out, int32_t count) { zkernel::ExpPass(in, out, count); }
void Cosh(const double* in, double* out, int32_t count) { zkernel::CoshPass(in, out, count); }
void Atan(const double* in, double* out, int32_t count) { zkernel::AtanPass(in, out, count); }
void Tanh(const double* in, double* out, int32_t count) { zkernel::TanhPass(in, out, count); }
// Base and exponent have the same type, so swapping them here would still compile and quietly
// compute exponent ^ base.
void Pow(const double* base, const double* exponent, double* out, int32_t count) {
  zkernel::PowPass(base, exponent, out, count);
}

// The float functions have passes of their own and do not go through the double ones, so a change
// to a double pass does not carry over here.
void CosF(const float* in, float* out, int32_t count) { zkernel::CosFPass(in, out, count); }
void SinF(const float* in, float* out, int32_t count) { zkernel::SinFPass(in, out, count); }
void LogF(const float* in, float* out, int32_t count) { zkernel::LogFPass(in, out, count); }
void ExpF(const float* in, float* out, int32_t count) { zkernel::ExpFPass(in, out, count); }
void TanhF(const float* in, float* out, int32_t count) { zkernel::TanhFPass(in, out, count); }
void AtanF(const float* in, float* out, int32_t count) { zkernel::AtanFPass(in, out, count); }
void PowF(const float* base, const float* exponent, float* out, int32_t count) {
  zkernel::PowFPass(base, exponent, out, count);
}

}  // namespace zvmath
