// A ladder of splits: the chained form of a band split whose bands follow
// one another. From w_0 = the input, split j gives band j = low_j(w_j) and
// carries w_(j+1) = high_j(w_j), rounded to float, to the next split; the
// last band is w_splits. Each split's two sections and each channel of a
// stereo pair are independent recursions, so the whole ladder runs in one
// loop over the block (successive splits skewed by one step, so that every
// recursion of a step is independent) instead of one latency-bound loop per
// section and band. Every band and every state comes out bit for bit what
// zkernel::ProcessFilterSectionFloat gives, called section by section
// through float blocks (low_0, high_0, low_1, ...) on the sections each
// ZFilterLadderSplit was designed from; a NaN stays a NaN at the same
// samples, though which NaN the compiler's operand order decides on either
// road. The ladder is a kernel slot (zkernel::ProcessFilterLadder,
// dsp/kernels/ZFilterKernels.h); its wide builds compute every lane with
// the SSE build's operations in its order, unfused, so all builds give
// these bits.
#pragma once

#include <cstdint>

#include "dsp/ZFilterSection.h"

// What the ladder reads of one split's two sections, derived once when the
// split is designed (ZFilterLadderSplit::Design, off the audio thread or
// where the sections change) and shared by every channel and block: the
// coefficients of the two-sample step (y[n] and y[n+1] from x[n+1], x[n],
// x[n-1], x[n-2], y[n-1], y[n-2]) and whether both sections have the
// first-order form's shape. Derived in each block, per lane and channel,
// they would cost about 200 instructions a split of a stereo pair.
struct ZFilterLadderSplit {
  // The step's terms, in this order.
  enum Term : int32_t { kHead, kXn, kX1, kX2, kY1, kY2, kTerms };
  // k[term]: the low section's y[n] and y[n+1] coefficients, then the high
  // section's, as one 256-bit or two 128-bit registers load them. y[n]'s
  // are the section's own (k[kXn][0] = b0, ..., k[kY2][0] = p2); y[n+1]'s
  // are those with y[n] substituted, each a product and a sum rounded
  // apart, as every build computed them.
  double k[kTerms][4];
  // b2 and p2 of both sections exactly +0, p1 positive with p1^2 still
  // positive, b0 and b1 finite: the sections' half of the first-order test
  // (the states' half is made per block).
  bool firstOrder;

  void Design(const ZFilterSection& low, const ZFilterSection& high);
};

// One split's two sections' histories in the layout the ladder's two-sample
// step holds them: the low section in lanes 0 and 1, the high one in lanes
// 2 and 3; x1 and x2 (x[n-1], x[n-2]) each twice, y as (y[n-2], y[n-1]).
struct ZFilterLadderLane {
  alignas(32) double x1[4] = {};
  alignas(32) double x2[4] = {};
  alignas(32) double y[4] = {};
};

// A channel's ladder histories, kept from block to block in the layout the
// step runs in, so that a block neither moves them in from the sections'
// state records and back out nor tests each state for the first-order form
// (at 32 samples about a third of a four-split stereo call), with the
// states' half of that test as the last block left them. Load and Store
// move them to and from the records, for a road that reads those.
struct ZFilterLadderLanes {
  static constexpr int32_t kMaxSplits = 32;

  ZFilterLadderLane split[kMaxSplits];
  // Every history finite and no y[n-1] at -0 (a fresh, zero state passes).
  bool firstOrder = true;

  // Split j's low and high section states (splits at most kMaxSplits).
  void Load(const ZFilterSectionState* const* low, const ZFilterSectionState* const* high, int32_t splits);
  void Store(ZFilterSectionState* const* low, ZFilterSectionState* const* high, int32_t splits) const;
};

// One channel of a ladder: its input, splits + 1 band blocks and the
// histories of its splits (at most ZFilterLadderLanes::kMaxSplits).
struct ZFilterLadderChannel {
  const float* in;
  float* const* bands;
  ZFilterLadderLanes* lanes;
};

// The states' half of the first-order test (the sections' half is
// ZFilterLadderSplit::firstOrder; see the SSE build's BroadcastLane for why
// the form is exact): finite history and y1 not -0.
inline bool ZLadderStateFirstOrder(const ZFilterSectionState& state) {
  return __builtin_isfinite(state.x1) && __builtin_isfinite(state.x2) && __builtin_isfinite(state.y1) &&
         __builtin_isfinite(state.y2) && !(state.y1 == 0.0 && __builtin_signbit(state.y1));
}
