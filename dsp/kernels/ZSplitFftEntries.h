// The split FFT's kernel entries, included inside each build's namespace
// (zkernel::sse, ::avx2, ::avx512) after that build's split_fft frame: the
// same two calls onto the frame in every build.
// No include guard: each build's file includes it once, in its own namespace.

void SplitFftForward(ZSplitSpectrum* spectrum, const float* re, const float* im, int32_t phases, int32_t phase,
                     int32_t count) {
  split_fft::SplitFftForwardFrame(spectrum->re, re, im, phases, phase, count);
}

void SplitFftInverseOfProducts(float* outRe, float* outIm, const ZSplitSpectrum* a, const ZSplitSpectrum* h,
                               const ZSplitSpectrum* b, const ZSplitSpectrum* g) {
  split_fft::SplitFftInverseOfProductsFrame(outRe, outIm, a->re, h->re, b != nullptr ? b->re : nullptr,
                                            g != nullptr ? g->re : nullptr);
}

void SplitFftInterleaveOverlapAdd(const float* even, const float* odd, float* tail, float* head, float* rest,
                                  int32_t per) {
  split_fft::SplitFftInterleaveOverlapAddFrame(even, odd, tail, head, rest, per);
}
