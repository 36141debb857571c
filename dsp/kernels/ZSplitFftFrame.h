// The split FFT's entries on its passes (ZSplitFftPasses.h), one text for
// the builds that run one transform at a time. Included inside an anonymous
// namespace of each build's namespace (sse/ZSplitFftSse.cpp,
// avx2/ZSplitFftAvx2.cpp, avx512/ZSplitFftAvx512.cpp), after the build's
// register form (see ZSplitFftPasses.h; these entries use also StoreU(p, v),
// any address, and Interleave(a, b, lo, hi): a[0], b[0] .. a[3], b[3] into
// lo, the rest into hi). No include guard: each build file includes it once.

#include "dsp/kernels/ZSplitFftPasses.h"

void SplitFftForwardFrame(float* spectrum, const float* re, const float* im, int32_t phases, int32_t phase,
                          int32_t count) {
  const bool half = count == 256;
  if (phases == 2) {
    if (phase == 0)
      half ? ForwardOf<0, true>(spectrum, re, im) : ForwardOf<0, false>(spectrum, re, im);
    else
      half ? ForwardOf<1, true>(spectrum, re, im) : ForwardOf<1, false>(spectrum, re, im);
  } else {
    half ? ForwardOf<-1, true>(spectrum, re, im) : ForwardOf<-1, false>(spectrum, re, im);
  }
}

// SplitFftInterleaveOverlapAdd, 8 values of each part at a time. The
// second half's two overlapping parts are summed before they are
// interleaved: the same sums, with half the interleaving.
void SplitFftInterleaveOverlapAddFrame(const float* even, const float* odd, float* tail, float* head, float* rest,
                                       int32_t per) {
  const float* evenIm = even + 2 * per;
  const float* oddIm = odd + 2 * per;
  int32_t j = 0;
  for (; j + 8 <= per; j += 8) {
    float* was = tail + 2 * j;
    V low, high;
    Interleave(LoadU(even + j), LoadU(odd + j), low, high);
    StoreU(head + 2 * j, Add(low, LoadU(was)));
    StoreU(head + 2 * j + 8, Add(high, LoadU(was + 8)));
    Interleave(Add(LoadU(evenIm + j), LoadU(even + per + j)), Add(LoadU(oddIm + j), LoadU(odd + per + j)), low,
               high);
    StoreU(rest + 2 * j, low);
    StoreU(rest + 2 * j + 8, high);
    Interleave(LoadU(evenIm + per + j), LoadU(oddIm + per + j), low, high);
    StoreU(was, low);
    StoreU(was + 8, high);
  }
  for (; j < per; ++j) {
    head[2 * j] = even[j] + tail[2 * j];
    head[2 * j + 1] = odd[j] + tail[2 * j + 1];
    rest[2 * j] = evenIm[j] + even[per + j];
    rest[2 * j + 1] = oddIm[j] + odd[per + j];
    tail[2 * j] = evenIm[per + j];
    tail[2 * j + 1] = oddIm[per + j];
  }
}

void SplitFftInverseOfProductsFrame(float* outRe, float* outIm, const float* a, const float* h, const float* b,
                                    const float* g) {
  if (b != nullptr)
    InverseGroups<true>(outRe, outIm, a, h, b, g);
  else
    InverseGroups<false>(outRe, outIm, a, h, b, g);
  InverseRows(outRe, outIm);
}
