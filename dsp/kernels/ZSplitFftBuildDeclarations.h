// The entry points that every build of the split FFT declares (see
// ZSplitFftKernels.h), one list for all three: included by sse/ZSplitFftSse.h,
// avx2/ZSplitFftAvx2.h and avx512/ZSplitFftAvx512.h inside their build's
// namespace, each of which may add entries of its own. Declarations only, with
// no include guard: each build's header includes it once, in its own
// namespace.

void SplitFftForward(ZSplitSpectrum* spectrum, const float* re, const float* im, int32_t phases, int32_t phase,
                     int32_t count);
void SplitFftInverseOfProducts(float* outRe, float* outIm, const ZSplitSpectrum* a, const ZSplitSpectrum* h,
                               const ZSplitSpectrum* b, const ZSplitSpectrum* g);
void SplitFftInterleaveOverlapAdd(const float* even, const float* odd, float* tail, float* head, float* rest,
                                  int32_t per);
void SplitFftForwardTwo(ZSplitSpectrum* first, ZSplitSpectrum* second, const float* re0, const float* im0,
                        const float* re1, const float* im1, int32_t phases, int32_t count);
void SplitFftInverseTwo(float* firstRe, float* firstIm, float* secondRe, float* secondIm, const ZSplitProducts& first,
                        const ZSplitProducts& second);
