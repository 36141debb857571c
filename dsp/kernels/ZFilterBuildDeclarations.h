// The entry points that every build of the filter section and cascade kernels
// declares (see ZFilterKernels.h for what each computes), one list for all
// three: included by sse/ZFilterSse.h, avx2/ZFilterAvx2.h and
// avx512/ZFilterAvx512.h inside their build's namespace, each of which may add
// entries of its own. Declarations only, with no include guard: each build's
// header includes it once, in its own namespace.

void ProcessFilterSectionDouble(ZFilterSection* section, ZFilterSectionState* state, double* in, double* out,
                                int32_t count);
void ProcessFilterSectionFloat(ZFilterSection* section, ZFilterSectionState* state, const float* in, float* out,
                               int32_t count);
double ProcessOnePoleFloat(float* out, const float* in, int32_t count, double gain, double feedback, double state);
void ProcessFilterPairDouble(ZFilterPairCoefficients* pair, double* pairState, double* data, int32_t count);
void CombineFilterSections(ZFilterPairCoefficients* out, const ZFilterSection* first, const ZFilterSection* second);
void BuildSectionBlockTable(ZFilterSection* section);
void BuildPairBlockTable(ZFilterPairCoefficients* pair);
void ProcessFilterCascade(ZFilterSection* sections, ZFilterSectionState* states, int32_t n, const float* in,
                          float* out, int32_t count, bool combine);
void ProcessFilterCascadeIndirect(ZFilterSection* const* sections, ZFilterSectionState* const* states, int32_t n,
                                  const float* in, float* out, int32_t count, bool combine);

void ProcessFilterLadder(const ZFilterLadderSplit* design, int32_t splits, const ZFilterLadderChannel* channels,
                         int32_t channelCount, int32_t count);
