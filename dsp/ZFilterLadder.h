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
// on either road. The SSE2 form serves every processor; no kernel slot.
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

namespace zfilter {

// splits splits over count samples of channelCount (1 or 2) channels, the
// sections shared by the channels. A band block may be its channel's
// input; no other two blocks may overlap. splits 0 copies the input to the
// only band. Audio thread, no allocation. Cost per sample and channel:
// about 13 vector operations per split in the first-order form, 18 in the
// full one, bound by the vector units (the recursions overlap); plus, at
// the first-order form, one scan of the input for infinities. For the
// five first-order bands of a stereo pair about 14 ns per frame against
// 21 for the same sections run two channels at a time (512-sample blocks,
// this machine).
void ProcessLadder(const ZFilterSection* const* low, const ZFilterSection* const* high, int32_t splits,
                   const ZFilterLadderChannel* channels, int32_t channelCount, int32_t count);

}  // namespace zfilter
