// The split FFT's two-transform entries for the builds whose registers hold
// one transform (SSE, AVX2): the one-transform frame called twice, so the
// same bits as two calls of the one-transform entries. Included inside the
// build's namespace after its split_fft frame; no include guard.

void SplitFftForwardTwo(ZSplitSpectrum* first, ZSplitSpectrum* second, const float* re0, const float* im0,
                        const float* re1, const float* im1, int32_t phases, int32_t count) {
  split_fft::SplitFftForwardFrame(first->re, re0, im0, phases, 0, count);
  split_fft::SplitFftForwardFrame(second->re, re1, im1, phases, phases - 1, count);
}

void SplitFftInverseTwo(float* firstRe, float* firstIm, float* secondRe, float* secondIm, const ZSplitProducts& first,
                        const ZSplitProducts& second) {
  const auto one = [](float* re, float* im, const ZSplitProducts& p) {
    split_fft::SplitFftInverseOfProductsFrame(re, im, p.a->re, p.h->re, p.b != nullptr ? p.b->re : nullptr,
                                              p.g != nullptr ? p.g->re : nullptr);
  };
  one(firstRe, firstIm, first);
  one(secondRe, secondIm, second);
}
