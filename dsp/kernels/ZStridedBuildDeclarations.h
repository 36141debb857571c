// The entry points that every build of the strided and interleaved transfers
// declares (see ZStridedKernels.h for what each computes), one list for all
// three: included by sse/ZStridedSse.h, avx2/ZStridedAvx2.h and
// avx512/ZStridedAvx512.h inside their build's namespace, each of which may
// add entries of its own. Declarations only, with no include guard: each
// build's header includes it once, in its own namespace.

void DeinterleaveStereo(float* left, float* right, const float* interleaved, int32_t count);
void ExtractStrided(float* dst, const float* src, int32_t n, int32_t stride);
void AccumulateStrided(float* dst, const float* src, int32_t n, int32_t stride);
