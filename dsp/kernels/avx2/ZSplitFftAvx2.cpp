// AVX2 build of the split FFT: the frame on 8-float registers. With the 16
// registers of AVX2 the radix-8 steps keep a few values on the stack; the
// AVX-512 build compiles the same text with 32.
#include "dsp/kernels/avx2/ZSplitFftAvx2.h"

#include <immintrin.h>

#include "dsp/kernels/ZSplitFftKernels.h"

// A namespace of its own: the unity batches compile this file beside the
// build's other kernels, whose lane helpers have the same short names.
namespace zkernel::avx2::split_fft {
namespace {
#include "dsp/kernels/ZSplitFftYmm.h"
}  // namespace
}  // namespace zkernel::avx2::split_fft

namespace zkernel::avx2 {

#include "dsp/kernels/ZSplitFftEntries.h"
#include "dsp/kernels/ZSplitFftTwoEntries.h"

}  // namespace zkernel::avx2
