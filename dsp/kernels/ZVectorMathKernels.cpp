/*
 * Defines the fifteen slots of the block maths passes, giving each its SSE, AVX2 and AVX-512
 * function in that order. The build list has no include guard, so each namespace above gets its
 * own set of declarations, and the qualifier on a slot's argument alone picks the build.
 */
#include "dsp/kernels/ZVectorMathKernels.h"

namespace zkernel {
namespace sse {
#include "dsp/kernels/ZVectorMathBuild.h"
}  // namespace sse
namespace avx2 {
#include "dsp/kernels/ZVectorMathBuild.h"
}  // namespace avx2
namespace avx512 {
#include "dsp/kernels/ZVectorMathBuild.h"
}  // namespace avx512

// The sine and cosine keep their SSE build at every level (see the header).
ZKERNEL_SLOT(CosPass, sse::CosPass, sse::CosPass, sse::CosPass);
ZKERNEL_SLOT(SinPass, sse::SinPass, sse::SinPass, sse::SinPass);
ZKERNEL_SLOT(LogPass, sse::LogPass, avx2::LogPass, avx512::LogPass);
ZKERNEL_SLOT(ExpPass, sse::ExpPass, avx2::ExpPass, avx512::ExpPass);
ZKERNEL_SLOT(CoshPass, sse::CoshPass, avx2::CoshPass, avx512::CoshPass);
ZKERNEL_SLOT(AtanPass, sse::AtanPass, avx2::AtanPass, avx512::AtanPass);
ZKERNEL_SLOT(TanhPass, sse::TanhPass, avx2::TanhPass, avx512::TanhPass);
ZKERNEL_SLOT(PowPass, sse::PowPass, avx2::PowPass, avx512::PowPass);
// The build list declares avx2::CosFPass and avx512::CosFPass too, but they have no body: naming
// one here would compile and then fail to link.
ZKERNEL_SLOT(CosFPass, sse::CosFPass, sse::CosFPass, sse::CosFPass);
ZKERNEL_SLOT(SinFPass, sse::SinFPass, sse::SinFPass, sse::SinFPass);
ZKERNEL_SLOT(LogFPass, sse::LogFPass, avx2::LogFPass, avx512::LogFPass);
ZKERNEL_SLOT(ExpFPass, sse::ExpFPass, avx2::ExpFPass, avx512::ExpFPass);
ZKERNEL_SLOT(TanhFPass, sse::TanhFPass, avx2::TanhFPass, avx512::TanhFPass);
ZKERNEL_SLOT(AtanFPass, sse::AtanFPass, avx2::AtanFPass, avx512::AtanFPass);
ZKERNEL_SLOT(PowFPass, sse::PowFPass, avx2::PowFPass, avx512::PowFPass);

}  // namespace zkernel
