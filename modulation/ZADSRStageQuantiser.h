// Stage times of the envelope modulators snapped to the host tempo.
//
// With the beat b = 60 / tempo seconds, a stage time a becomes:
//   Off                     a
//   1/16, 1/8, 1/4          the next multiple of the grid b/4, b/2, b
//   Straight                the smallest b * 2^k not below a - 1e-10
//                           (0 stays 0)
//   Straight & Triplets (n) the triplet length t = b * 4/3, 2/3, 1/3 for
//                           n = 4, 8, 16: a above t + 1e-10 goes the
//                           Straight way; a above t/2 becomes t; smaller
//                           times become the smallest t/2 * 2^k not below
//                           a - 1e-10
//
// A tempo that is not finite and positive (hosts that give none) leaves
// every time as it is, and the powers of two are searched in at most
// kMaxSteps halvings and as many doublings, so no input hangs the audio
// thread; a time that is not finite comes back as 0.
//
// Audio thread: no lock, no allocation; a few dozen multiplies for the
// times a synthesizer uses.
#pragma once

#include <cstdint>

class ZKeywordTable;

enum ZADSRStageSync : int32_t {
  kStageSyncOff = 0,
  kStageSyncStraight = 1,
  kStageSyncTriplets4 = 2,
  kStageSyncTriplets8 = 3,
  kStageSyncTriplets16 = 4,
  kStageSyncSixteenth = 5,
  kStageSyncEighth = 6,
  kStageSyncQuarter = 7,
};
inline constexpr int32_t kStageSyncCount = 8;

class ZADSRStageQuantiser {
 public:
  static constexpr int32_t kMaxSteps = 2100;

  // mode outside 0..7 counts as Off.
  static double Quantise(double seconds, int32_t mode, double tempo);

  // The stored names by index: "Off", "Straight", ..., "1/4".
  static const char* Name(int32_t mode);
  // The names as a keyword table (case ignored), for loading them.
  static const ZKeywordTable& Names();
};
