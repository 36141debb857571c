// The split FFT's twiddle factors (ZSplitFftKernels.h), apart from the slot
// file, which the emulated AVX-512 tests read again.
#include <cmath>
#include <cstdint>

#include "dsp/kernels/ZSplitFftKernels.h"

namespace zkernel {

// In double, rounded once: the same factors wherever the library is built.
ZSplitFftTwiddles::ZSplitFftTwiddles() {
  const double pi = 3.14159265358979323846;
  for (int32_t j = 0; j < 8; ++j)
    for (int32_t q = 0; q < 8; ++q) {
      const double angle = -2.0 * pi * static_cast<double>(j * q) / 64.0;
      stepRe[j * 8 + q] = static_cast<float>(std::cos(angle));
      stepIm[j * 8 + q] = static_cast<float>(std::sin(angle));
    }
  // The first step leaves row 8q + k (q its output digit, k the group's
  // row) holding frequency q + 8k of the rows' transform; lane c of it
  // takes W512^(c (q + 8k)).
  for (int32_t q = 0; q < 8; ++q)
    for (int32_t k = 0; k < 8; ++k)
      for (int32_t c = 0; c < 8; ++c) {
        const int32_t at = (8 * q + k) * 8 + c;
        const double angle = -2.0 * pi * static_cast<double>(c * (q + 8 * k)) / 512.0;
        laneRe[at] = static_cast<float>(std::cos(angle));
        laneIm[at] = static_cast<float>(std::sin(angle));
      }
}

const ZSplitFftTwiddles kSplitFftTwiddles;

}  // namespace zkernel
