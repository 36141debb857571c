/*
 * Defines the slots through which callers reach the strided transfers' three builds.
 */
#include "dsp/kernels/ZStridedKernels.h"

#include "dsp/kernels/avx2/ZStridedAvx2.h"
#include "dsp/kernels/avx512/ZStridedAvx512.h"
#include "dsp/kernels/sse/ZStridedSse.h"

namespace zkernel {

ZKERNEL_SLOT(DeinterleaveStereo, sse::DeinterleaveStereo, avx2::DeinterleaveStereo, avx512::DeinterleaveStereo);
// Same signature as AccumulateStrided below: crossing their builds would compile, yet add where it
// should store.
ZKERNEL_SLOT(ExtractStrided, sse::ExtractStrided, avx2::ExtractStrided, avx512::ExtractStrided);
ZKERNEL_SLOT(AccumulateStrided, sse::AccumulateStrided, avx2::AccumulateStrided, avx512::AccumulateStrided);

}  // namespace zkernel
