// The entry points that every build of the double and complex-double kernels
// declares (see ZDoubleKernels.h for what each computes), one list for all
// three: included by sse/ZDoubleSse.h, avx2/ZDoubleAvx2.h and
// avx512/ZDoubleAvx512.h inside their build's namespace, each of which may add
// entries of its own. Declarations only, with no include guard: each build's
// header includes it once, in its own namespace.

double FillRampDouble(double* out, int32_t n, double start, double step);
void ClampDouble(double* dst, const double* src, int32_t n, double low, double high);
void OffsetScaleDouble(double* dst, const double* src, int32_t n, double offset, double scale);
void ScaleOffsetDouble(double* dst, const double* src, int32_t n, double scale, double offset);
void NormalizeComplexDouble(double* dst, const double* src, int32_t n);
void MultiplyComplexByIDouble(double* dst, const double* src, int32_t n);
void CubeDouble(double* dst, const double* src, int32_t n);
void FourthPowerDouble(double* dst, const double* src, int32_t n);
