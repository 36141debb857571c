// The entry points that every build of the ramp kernels declares (see
// ZRampKernels.h for what each computes), one list for all three: included by
// sse/ZRampSse.h, avx2/ZRampAvx2.h and avx512/ZRampAvx512.h inside their
// build's namespace, each of which may add entries of its own. Declarations
// only, with no include guard: each build's header includes it once, in its
// own namespace.

double FillRamp(float* dst, int32_t n, double start, double step);
double MultiplyByRamp(float* dst, const float* src, int32_t n, double start, double step);
void AddScaledByRamp(float* dst, const float* src, int32_t n, double start, double step);
void WeightedSumRamped(float* dst, const float* a, const float* b, int32_t n, double startA, double stepA,
                       double startB, double stepB);
