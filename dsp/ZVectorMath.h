// Transcendental functions over whole blocks, for the loops that would
// otherwise make one scalar libm call per sample.
//
// Each pass runs SLEEF's 1.0-ULP SSE2 entry by name (never a dispatching
// name, which picks an FMA entry on processors that have one and rounds
// differently), so a pass gives the same bits on every x86-64 processor
// and in every build of the kernels. Special values follow C99 Annex F as
// SLEEF states it (NaN in, NaN out; log(0) = -inf; log(x < 0) = NaN).
//
// out may be exactly in (or either argument of Pow); no partial overlap.
// A count of zero or less does nothing. No alignment is required. Never
// allocates, locks or throws. Cost: two (double) or four (float) lanes per
// SLEEF call, about 20-40 cycles per call; the last count % lanes values
// go through one more call on a padded copy.
#pragma once

#include <cstdint>

namespace zvmath {

// Double precision, two lanes per call.
void Cos(const double* in, double* out, int32_t count);
void Sin(const double* in, double* out, int32_t count);
void Log(const double* in, double* out, int32_t count);
void Exp(const double* in, double* out, int32_t count);
void Cosh(const double* in, double* out, int32_t count);
void Atan(const double* in, double* out, int32_t count);
void Tanh(const double* in, double* out, int32_t count);
// out[i] = base[i] ^ exponent[i].
void Pow(const double* base, const double* exponent, double* out, int32_t count);

// Single precision, four lanes per call.
void CosF(const float* in, float* out, int32_t count);
void SinF(const float* in, float* out, int32_t count);
void LogF(const float* in, float* out, int32_t count);
void ExpF(const float* in, float* out, int32_t count);
void TanhF(const float* in, float* out, int32_t count);
void AtanF(const float* in, float* out, int32_t count);
void PowF(const float* base, const float* exponent, float* out, int32_t count);

}  // namespace zvmath
