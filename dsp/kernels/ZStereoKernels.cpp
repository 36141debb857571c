#include "dsp/kernels/ZStereoKernels.h"

#include "dsp/kernels/sse/ZStereoSse.h"

namespace zkernel {

// The wider builds come later; until then every tier runs the SSE build.
ZKERNEL_SLOT(SumDifferenceHalf, sse::SumDifferenceHalf, sse::SumDifferenceHalf, sse::SumDifferenceHalf);
ZKERNEL_SLOT(SumDifference, sse::SumDifference, sse::SumDifference, sse::SumDifference);
ZKERNEL_SLOT(PanStereo, sse::PanStereo, sse::PanStereo, sse::PanStereo);
ZKERNEL_SLOT(PanStereoRamped, sse::PanStereoRamped, sse::PanStereoRamped, sse::PanStereoRamped);
ZKERNEL_SLOT(PanStereoLaw, sse::PanStereoLaw, sse::PanStereoLaw, sse::PanStereoLaw);
ZKERNEL_SLOT(PanStereoLawRamped, sse::PanStereoLawRamped, sse::PanStereoLawRamped, sse::PanStereoLawRamped);
ZKERNEL_SLOT(PanWidthStereo, sse::PanWidthStereo, sse::PanWidthStereo, sse::PanWidthStereo);
ZKERNEL_SLOT(StereoWidth, sse::StereoWidth, sse::StereoWidth, sse::StereoWidth);
ZKERNEL_SLOT(StereoWidthRamped, sse::StereoWidthRamped, sse::StereoWidthRamped, sse::StereoWidthRamped);
ZKERNEL_SLOT(SwapArrays, sse::SwapArrays, sse::SwapArrays, sse::SwapArrays);

}  // namespace zkernel
