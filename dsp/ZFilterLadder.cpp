/*
 * Derives the coefficients of the ladder's two-sample step and converts section histories to and
 * from its four-lane layout. Design fills one split from its two sections; Load fills a channel's
 * lanes from the state records, and Store writes them back.
 */
#include "dsp/ZFilterLadder.h"

#include <cmath>

namespace {

// -0.0 == 0.0 holds, so the sign bit needs a test of its own.
bool PositiveZero(double v) { return v == 0.0 && !std::signbit(v); }

// The first-order form leaves out the b2 and p2 terms (see the SSE build's
// BroadcastLane for why that is exact under these conditions).
bool FirstOrderShape(const ZFilterSection& s) {
  // Within these bounds p1 squared stays between 1e-300 and 1e300, so it neither underflows nor
  // overflows; a NaN p1 fails the comparisons.
  return PositiveZero(s.b2) && PositiveZero(s.p2) && s.p1 > 1e-150 && s.p1 < 1e150 && std::isfinite(s.b0) &&
         std::isfinite(s.b1);
}

}  // namespace

void ZFilterLadderSplit::Design(const ZFilterSection& low, const ZFilterSection& high) {
  // Lane 0 (y[n]) and lane 1 (y[n+1]) of one section at k[term][half].
  const auto put = [this](const ZFilterSection& s, int32_t half) {
    const double b0 = s.b0, b1 = s.b1, b2 = s.b2, a1 = s.p1, a2 = s.p2;
    // Rows follow Term. With b0 = 0.5, b1 = 0.25 and a1 = 0.5, the x[n] coefficient of y[n+1] is
    // 0.25 + 0.5 * 0.5 = 0.5.
    const double lanes[kTerms][2] = {
        {0.0, b0}, {b0, b1 + a1 * b0}, {b1, b2 + a1 * b1}, {b2, a1 * b2}, {a1, a1 * a1 + a2}, {a2, a1 * a2},
    };
    for (int32_t t = 0; t < kTerms; ++t) {
      k[t][half] = lanes[t][0];
      k[t][half + 1] = lanes[t][1];
    }
  };
  put(low, 0);
  put(high, 2);
  firstOrder = FirstOrderShape(low) && FirstOrderShape(high);
}

void ZFilterLadderLanes::Load(const ZFilterSectionState* const* low, const ZFilterSectionState* const* high,
                              int32_t splits) {
  firstOrder = true;
  for (int32_t j = 0; j < splits && j < kMaxSplits; ++j) {
    const ZFilterSectionState& ls = *low[j];
    const ZFilterSectionState& hs = *high[j];
    ZFilterLadderLane& lane = split[j];
    for (int32_t k = 0; k < 2; ++k) {
      lane.x1[k] = ls.x1, lane.x1[2 + k] = hs.x1;
      lane.x2[k] = ls.x2, lane.x2[2 + k] = hs.x2;
    }
    // Older output first: y2 = 0.25 and y1 = 0.5 load as 0.25, 0.5.
    lane.y[0] = ls.y2, lane.y[1] = ls.y1, lane.y[2] = hs.y2, lane.y[3] = hs.y1;
    // One failing section clears the flag for the whole channel.
    firstOrder = firstOrder && ZLadderStateFirstOrder(ls) && ZLadderStateFirstOrder(hs);
  }
}

void ZFilterLadderLanes::Store(ZFilterSectionState* const* low, ZFilterSectionState* const* high,
                               int32_t splits) const {
  for (int32_t j = 0; j < splits && j < kMaxSplits; ++j) {
    // x1 and x2 are held twice per section, so the first lane of each half is enough.
    const ZFilterLadderLane& lane = split[j];
    *low[j] = ZFilterSectionState{lane.y[1], lane.x1[0], lane.y[0], lane.x2[0]};
    *high[j] = ZFilterSectionState{lane.y[3], lane.x1[2], lane.y[2], lane.x2[2]};
  }
}
