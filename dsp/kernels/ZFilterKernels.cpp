#include "dsp/kernels/ZFilterKernels.h"

#include "dsp/kernels/sse/ZFilterSse.h"

namespace zkernel {

// Only the SSE build exists so far: every tier runs it until the AVX2 and
// AVX-512 builds are written.
ZKERNEL_SLOT(ProcessFilterSectionDouble, sse::ProcessFilterSectionDouble, sse::ProcessFilterSectionDouble,
             sse::ProcessFilterSectionDouble);
ZKERNEL_SLOT(ProcessFilterSectionFloat, sse::ProcessFilterSectionFloat, sse::ProcessFilterSectionFloat,
             sse::ProcessFilterSectionFloat);
ZKERNEL_SLOT(ProcessOnePoleFloat, sse::ProcessOnePoleFloat, sse::ProcessOnePoleFloat, sse::ProcessOnePoleFloat);
ZKERNEL_SLOT(ProcessFilterPairDouble, sse::ProcessFilterPairDouble, sse::ProcessFilterPairDouble,
             sse::ProcessFilterPairDouble);
ZKERNEL_SLOT(CombineFilterSections, sse::CombineFilterSections, sse::CombineFilterSections,
             sse::CombineFilterSections);
ZKERNEL_SLOT(BuildSectionBlockTable, sse::BuildSectionBlockTable, sse::BuildSectionBlockTable,
             sse::BuildSectionBlockTable);
ZKERNEL_SLOT(BuildPairBlockTable, sse::BuildPairBlockTable, sse::BuildPairBlockTable, sse::BuildPairBlockTable);
ZKERNEL_SLOT(ProcessFilterCascade, sse::ProcessFilterCascade, sse::ProcessFilterCascade, sse::ProcessFilterCascade);
ZKERNEL_SLOT(ProcessFilterCascadeIndirect, sse::ProcessFilterCascadeIndirect, sse::ProcessFilterCascadeIndirect,
             sse::ProcessFilterCascadeIndirect);

}  // namespace zkernel
