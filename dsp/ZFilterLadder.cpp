#include "dsp/ZFilterLadder.h"

#include <cmath>

namespace {

bool PositiveZero(double v) { return v == 0.0 && !std::signbit(v); }

// The first-order form leaves out the b2 and p2 terms (see the SSE build's
// BroadcastLane for why that is exact under these conditions).
bool FirstOrderShape(const ZFilterSection& s) {
  return PositiveZero(s.b2) && PositiveZero(s.p2) && s.p1 > 1e-150 && s.p1 < 1e150 && std::isfinite(s.b0) &&
         std::isfinite(s.b1);
}

}  // namespace

void ZFilterLadderSplit::Design(const ZFilterSection& low, const ZFilterSection& high) {
  // Lane 0 (y[n]) and lane 1 (y[n+1]) of one section at k[term][half].
  const auto put = [this](const ZFilterSection& s, int32_t half) {
    const double b0 = s.b0, b1 = s.b1, b2 = s.b2, a1 = s.p1, a2 = s.p2;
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
