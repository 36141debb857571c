// The builds of the block passes of transcendental maths (see
// ZVectorMathKernels.h). No namespace and no include guard of its own:
// included inside each build's namespace (zkernel::sse, zkernel::avx2,
// zkernel::avx512) by the slot file and by the build's own source. The
// sine and cosine passes exist in the SSE build alone (ZVectorMathKernels.h
// says why).

void CosPass(const double* in, double* out, int32_t count);
void SinPass(const double* in, double* out, int32_t count);
void LogPass(const double* in, double* out, int32_t count);
void ExpPass(const double* in, double* out, int32_t count);
void CoshPass(const double* in, double* out, int32_t count);
void AtanPass(const double* in, double* out, int32_t count);
void TanhPass(const double* in, double* out, int32_t count);
void PowPass(const double* base, const double* exponent, double* out, int32_t count);
void CosFPass(const float* in, float* out, int32_t count);
void SinFPass(const float* in, float* out, int32_t count);
void LogFPass(const float* in, float* out, int32_t count);
void ExpFPass(const float* in, float* out, int32_t count);
void TanhFPass(const float* in, float* out, int32_t count);
void AtanFPass(const float* in, float* out, int32_t count);
void PowFPass(const float* base, const float* exponent, float* out, int32_t count);
