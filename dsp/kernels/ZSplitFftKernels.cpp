/*
 * Defines the split FFT's five slots: forward and inverse transforms, singly and in pairs, and the
 * overlap-add that follows an inverse.
 */
#include "dsp/kernels/ZSplitFftKernels.h"

#include "dsp/kernels/avx2/ZSplitFftAvx2.h"
#include "dsp/kernels/avx512/ZSplitFftAvx512.h"
#include "dsp/kernels/sse/ZSplitFftSse.h"

namespace zkernel {

ZKERNEL_SLOT(SplitFftForward, sse::SplitFftForward, avx2::SplitFftForward, avx512::SplitFftForward);
ZKERNEL_SLOT(SplitFftInverseOfProducts, sse::SplitFftInverseOfProducts, avx2::SplitFftInverseOfProducts,
             avx512::SplitFftInverseOfProducts);
ZKERNEL_SLOT(SplitFftInterleaveOverlapAdd, sse::SplitFftInterleaveOverlapAdd, avx2::SplitFftInterleaveOverlapAdd,
             avx512::SplitFftInterleaveOverlapAdd);
// The pair entries need a function from every build, even from those that run one transform at a
// time.
ZKERNEL_SLOT(SplitFftForwardTwo, sse::SplitFftForwardTwo, avx2::SplitFftForwardTwo, avx512::SplitFftForwardTwo);
ZKERNEL_SLOT(SplitFftInverseTwo, sse::SplitFftInverseTwo, avx2::SplitFftInverseTwo, avx512::SplitFftInverseTwo);

}  // namespace zkernel
