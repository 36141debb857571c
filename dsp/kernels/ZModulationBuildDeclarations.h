// The entry points that every build of the modulation combines declares (see
// ZModulationKernels.h for what each computes), one list for all three:
// included by sse/ZModulationSse.h, avx2/ZModulationAvx2.h and
// avx512/ZModulationAvx512.h inside their build's namespace, each of which may
// add entries of its own. Declarations only, with no include guard: each
// build's header includes it once, in its own namespace.

void ModAddConstant(float* x, int32_t n, float value, float amount);
void ModSubtractConstant(float* x, int32_t n, float value, float amount);
void ModMaxConstant(float* x, int32_t n, float value, float amount);
void ModMinConstant(float* x, int32_t n, float value, float amount);

void ModMultiply(float* x, const float* src, int32_t n, float amount);
void ModSubtract(float* x, const float* src, int32_t n, float amount);
void ModMax(float* x, const float* src, int32_t n, float amount);
void ModMin(float* x, const float* src, int32_t n, float amount);
