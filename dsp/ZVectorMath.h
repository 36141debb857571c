// Transcendental functions over whole blocks, for the loops that would
// otherwise make one scalar libm call per sample.
//
// Each pass gives the bits of SLEEF's 1.0-ULP SSE2 entry of its function
// (never those of a dispatching name, which picks an FMA entry on
// processors that have one and rounds differently), so a pass gives the
// same bits on every x86-64 processor and in every build of the kernels.
// It runs through a slot of the kernel table (dsp/kernels/
// ZVectorMathKernels.h), which calls the widest of SLEEF's deterministic
// builds that the level runs: SSE2, AVX (at level 8) or AVX-512F (level
// 9), each of the same bits. Special values follow C99 Annex F as SLEEF
// states it (NaN in, NaN out; log(0) = -inf; log(x < 0) = NaN, the default
// NaN).
//
// out may be exactly in (or either argument of Pow); no partial overlap.
// A count of zero or less does nothing. No alignment is required. Never
// allocates, locks or throws. Cost: a direct and an indirect call, then
// two, four or eight doubles (four, eight or sixteen floats) per SLEEF
// call, about 20-40 cycles per call; the last count % lanes values go
// through one more call on a padded copy.
#pragma once

#include <cstdint>

namespace zvmath {

// Double precision.
void Cos(const double* in, double* out, int32_t count);
void Sin(const double* in, double* out, int32_t count);
void Log(const double* in, double* out, int32_t count);
void Exp(const double* in, double* out, int32_t count);
void Cosh(const double* in, double* out, int32_t count);
void Atan(const double* in, double* out, int32_t count);
void Tanh(const double* in, double* out, int32_t count);
// out[i] = base[i] ^ exponent[i].
void Pow(const double* base, const double* exponent, double* out, int32_t count);

// Single precision.
void CosF(const float* in, float* out, int32_t count);
void SinF(const float* in, float* out, int32_t count);
void LogF(const float* in, float* out, int32_t count);
void ExpF(const float* in, float* out, int32_t count);
void TanhF(const float* in, float* out, int32_t count);
void AtanF(const float* in, float* out, int32_t count);
void PowF(const float* base, const float* exponent, float* out, int32_t count);

}  // namespace zvmath
