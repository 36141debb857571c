/*
 * Ties the filter kernels' slots to their SSE, AVX2 and AVX-512 builds, in that order. The builds
 * share coefficient, state and block-matrix layouts, because the records a caller passes outlive a
 * single call.
 */
#include "dsp/kernels/ZFilterKernels.h"

#include "dsp/kernels/avx2/ZFilterAvx2.h"
#include "dsp/kernels/avx512/ZFilterAvx512.h"
#include "dsp/kernels/sse/ZFilterSse.h"

namespace zkernel {

ZKERNEL_SLOT(ProcessFilterSectionDouble, sse::ProcessFilterSectionDouble, avx2::ProcessFilterSectionDouble,
             avx512::ProcessFilterSectionDouble);
ZKERNEL_SLOT(ProcessFilterSectionFloat, sse::ProcessFilterSectionFloat, avx2::ProcessFilterSectionFloat,
             avx512::ProcessFilterSectionFloat);
ZKERNEL_SLOT(ProcessOnePoleFloat, sse::ProcessOnePoleFloat, avx2::ProcessOnePoleFloat, avx512::ProcessOnePoleFloat);
ZKERNEL_SLOT(ProcessFilterPairDouble, sse::ProcessFilterPairDouble, avx2::ProcessFilterPairDouble,
             avx512::ProcessFilterPairDouble);
ZKERNEL_SLOT(CombineFilterSections, sse::CombineFilterSections, avx2::CombineFilterSections,
             avx512::CombineFilterSections);
// With p1 = 0.5 and p2 = 0, the column for u[n] is 1, 0.5, 0.25, 0.125.
ZKERNEL_SLOT(BuildSectionBlockTable, sse::BuildSectionBlockTable, avx2::BuildSectionBlockTable,
             avx512::BuildSectionBlockTable);
ZKERNEL_SLOT(BuildPairBlockTable, sse::BuildPairBlockTable, avx2::BuildPairBlockTable,
             avx512::BuildPairBlockTable);
// With five sections combined, pairs (0, 1) and (2, 3) run first and section 4 runs alone.
ZKERNEL_SLOT(ProcessFilterCascade, sse::ProcessFilterCascade, avx2::ProcessFilterCascade,
             avx512::ProcessFilterCascade);
ZKERNEL_SLOT(ProcessFilterCascadeIndirect, sse::ProcessFilterCascadeIndirect, avx2::ProcessFilterCascadeIndirect,
             avx512::ProcessFilterCascadeIndirect);
// Five splits run as wavefronts of 3 and 2.
ZKERNEL_SLOT(ProcessFilterLadder, sse::ProcessFilterLadder, avx2::ProcessFilterLadder, avx512::ProcessFilterLadder);

}  // namespace zkernel
