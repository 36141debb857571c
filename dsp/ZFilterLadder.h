// A ladder of splits: the chained form of a band split whose bands follow
// one another. From w_0 = the input, split j gives band j = low_j(w_j) and
// carries w_(j+1) = high_j(w_j), rounded to float, to the next split; the
// last band is w_splits. Each split's two sections and each channel of a
// stereo pair are independent recursions, so the whole ladder runs in one
// loop over the block (successive splits skewed by one step, so that every
// recursion of a step is independent) instead of one latency-bound loop per
// section and band. Every band and every state comes out bit for bit what
// zkernel::ProcessFilterSectionFloat gives, called section by section
// through float blocks (low_0, high_0, low_1, ...); a NaN stays a NaN at
// the same samples, though which NaN the compiler's operand order decides
// on either road. The ladder is a kernel slot (zkernel::ProcessFilterLadder,
// dsp/kernels/ZFilterKernels.h); its wide builds compute every lane with
// the SSE build's operations in its order, unfused, so all builds give
// these bits.
#pragma once

#include <cstdint>

#include "dsp/ZFilterSection.h"

// One channel of a ladder: its input, splits + 1 band blocks and the states
// of split j's low and high section.
struct ZFilterLadderChannel {
  const float* in;
  float* const* bands;
  ZFilterSectionState* const* low;
  ZFilterSectionState* const* high;
};
