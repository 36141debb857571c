/*
 * Rounds a stage time up to a tempo grid or a note length, and holds the mode names used in stored
 * documents. Times are in seconds throughout.
 */
#include "modulation/ZADSRStageQuantiser.h"

#include <cmath>

#include "core/ZKeywordTable.h"

namespace {

constexpr double kStageSyncTolerance = 1e-10;

// The index is the ZADSRStageSync value, so the order must follow that enum. Documents hold the
// text, so a changed name makes those that use it load as Off.
const char* const kStageSyncNames[kStageSyncCount] = {
    "Off",
    "Straight",
    "Straight & Triplets (4)",
    "Straight & Triplets (8)",
    "Straight & Triplets (16)",
    "1/16",
    "1/8",
    "1/4",
};

// The smallest start * 2^k not below a - tolerance: halve while above a,
// then double while below. Each loop is bounded; a positive a and start
// settle in a few dozen steps.
double PowerOfTwoAtLeast(double start, double a) {
  double v = start;
  // From 0.5, a time of 0.3 halves to 0.25 and doubles back to 0.5; a time of 1.2 doubles to 2.
  for (int32_t i = 0; i < ZADSRStageQuantiser::kMaxSteps && v > a; ++i) v *= 0.5;
  for (int32_t i = 0; i < ZADSRStageQuantiser::kMaxSteps && v < a - kStageSyncTolerance; ++i) v *= 2.0;
  return v;
}

}  // namespace

double ZADSRStageQuantiser::Quantise(double a, int32_t mode, double tempo) {
  if (!std::isfinite(a)) return 0.0;
  if (mode <= kStageSyncOff || mode >= kStageSyncCount) return a;
  if (!(std::isfinite(tempo) && tempo > 0.0)) return a;
  const double beat = 60.0 / tempo;
  switch (mode) {
    case kStageSyncSixteenth:
    case kStageSyncEighth:
    case kStageSyncQuarter: {
      const double grid = beat * (mode == kStageSyncSixteenth ? 0.25 : mode == kStageSyncEighth ? 0.5 : 1.0);
      // At 120 BPM the 1/16 grid is 0.125 s, so 0.3 s becomes 0.375 s.
      return std::ceil(a / grid) * grid;
    }
    case kStageSyncStraight:
      return a <= 0.0 ? a : PowerOfTwoAtLeast(beat, a);
    default: {
      const double triplet = beat * (mode == kStageSyncTriplets4 ? 4.0 : mode == kStageSyncTriplets8 ? 2.0 : 1.0) / 3.0;
      if (a <= 0.0) return a;
      // With Triplets8 at 120 BPM the triplet is 0.333 s: 0.4 becomes 0.5, 0.2 becomes 0.333 and
      // 0.1 becomes 0.167.
      if (a > triplet + kStageSyncTolerance) return PowerOfTwoAtLeast(beat, a);
      if (a - kStageSyncTolerance > triplet * 0.5) return triplet;
      return PowerOfTwoAtLeast(triplet * 0.5, a);
    }
  }
}

const char* ZADSRStageQuantiser::Name(int32_t mode) {
  return mode >= 0 && mode < kStageSyncCount ? kStageSyncNames[mode] : kStageSyncNames[0];
}

const ZKeywordTable& ZADSRStageQuantiser::Names() {
  static const ZKeywordTable table(kStageSyncNames);
  return table;
}
