/*
 * Defines the stereo kernels' slots, tying each one to its SSE, AVX2 and AVX-512 builds, of which
 * the slot picks one on its first call.
 */
#include "dsp/kernels/ZStereoKernels.h"

#include "dsp/kernels/avx2/ZStereoAvx2.h"
#include "dsp/kernels/avx512/ZStereoAvx512.h"
#include "dsp/kernels/sse/ZStereoSse.h"

namespace zkernel {

// Builds go in the order SSE, AVX2, AVX-512. Their signatures are identical, so two swapped names
// would still compile, and a processor could then be handed instructions it lacks.
ZKERNEL_SLOT(SumDifferenceHalf, sse::SumDifferenceHalf, avx2::SumDifferenceHalf, avx512::SumDifferenceHalf);
ZKERNEL_SLOT(SumDifference, sse::SumDifference, avx2::SumDifference, avx512::SumDifference);
ZKERNEL_SLOT(PanStereo, sse::PanStereo, avx2::PanStereo, avx512::PanStereo);
ZKERNEL_SLOT(PanStereoRamped, sse::PanStereoRamped, avx2::PanStereoRamped, avx512::PanStereoRamped);
ZKERNEL_SLOT(PanStereoLaw, sse::PanStereoLaw, avx2::PanStereoLaw, avx512::PanStereoLaw);
ZKERNEL_SLOT(PanStereoLawRamped, sse::PanStereoLawRamped, avx2::PanStereoLawRamped, avx512::PanStereoLawRamped);
ZKERNEL_SLOT(PanWidthStereo, sse::PanWidthStereo, avx2::PanWidthStereo, avx512::PanWidthStereo);
ZKERNEL_SLOT(StereoWidth, sse::StereoWidth, avx2::StereoWidth, avx512::StereoWidth);
ZKERNEL_SLOT(StereoWidthRamped, sse::StereoWidthRamped, avx2::StereoWidthRamped, avx512::StereoWidthRamped);
ZKERNEL_SLOT(SwapArrays, sse::SwapArrays, avx2::SwapArrays, avx512::SwapArrays);

}  // namespace zkernel
