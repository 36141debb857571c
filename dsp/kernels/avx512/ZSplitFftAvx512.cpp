// AVX-512 build of the split FFT: the AVX2 build's 8-float text with the 32
// registers of AVX-512 VL, so that the radix-8 steps and the transposition
// stay in registers (512-bit registers would need a 16 x 16 transposition
// that does not fit them beside a step's 16 values).
#include "dsp/kernels/avx512/ZSplitFftAvx512.h"

#include <immintrin.h>

#include "dsp/kernels/ZSplitFftKernels.h"

// A namespace of its own: the unity batches compile this file beside the
// build's other kernels, whose lane helpers have the same short names.
namespace zkernel::avx512::split_fft {
namespace {
#include "dsp/kernels/ZSplitFftYmm.h"
}  // namespace
}  // namespace zkernel::avx512::split_fft

namespace zkernel::avx512 {

#include "dsp/kernels/ZSplitFftEntries.h"

}  // namespace zkernel::avx512
