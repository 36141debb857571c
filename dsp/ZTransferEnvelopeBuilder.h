// Builds the transfer curve of a dynamics gain stage from compression and
// downward stages, so that an owner can describe the curve instead of
// drawing it.
//
// The builder works in decibels (20 log10 of the linear levels):
//   1. one knot per stage, between a knot at the -140 dB floor and one at
//      the top level on the identity line;
//   2. the knots sorted by level (stable);
//   3. one walk that fixes the output level of every knot: above a knot the
//      output rises 1/b dB per input dB; a compression stage's range ends in
//      a knot where the previous ratio resumes, a downward stage pushes the
//      levels below its knee down by its ratio until its range or the floor
//      ends it;
//   4. knots below the floor moved onto it, an optional gate, and the knots
//      turned back into linear points (0 at the floor).
//
// The saturator passes one compression stage whose threshold is a power and
// whose ratio 20 means an infinite ratio, with a top level of 20 dB.
//
// Configuration work, never on the audio thread: the knots and the points
// allocate.
#pragma once

#include <cstdint>

class ZEnvelope;

// One stage of the curve.
struct ZDynamicsStage {
  double threshold = 1.0;   // linear level of the knee
  double ratio = 1.0;       // exactly 20 (within 1e-10) stands for an infinite ratio
  double smoothing = 0.0;   // corner smoothing given to the stage's points
  double range = 96.0;      // dB from the knee: up for compression, down for a
                            // downward stage; exactly 96 reaches the floor
  bool compressAbove = true;  // true: ratio above the knee; false: below it
};

// A gate below the curve: under threshold the output sits at floor, over
// width dB below threshold it rises to the curve.
struct ZDynamicsGate {
  double threshold = 0.0;  // linear
  double smoothing = 0.0;
  double width = 0.0;      // dB
  double floor = 1e-40;    // linear, at least 1e-40
};

// The working record of the walk, in dB.
struct ZTransferKnot {
  double x;          // input level
  double a;          // -1: the ratio applies above; else a downward stage's ratio
  double b;          // ratio of the segment above: the output rises 1/b dB per dB
  double smoothing;
  double range;
  double y;          // output level, fixed by the walk
};

// Appends the curve's points to envelope (expected empty): (0, 0), the
// knots as linear points with their smoothing, optionally the last segment
// extended to 64 dB; sorted, duplicates removed, the first and the last
// point FixedX. topLevel is in dB. Returns the lowest stage threshold
// (linear), 1.7e308 without stages.
double BuildTransferEnvelope(const ZDynamicsStage* stages, int32_t stageCount, const ZDynamicsGate* gate,
                             ZEnvelope& envelope, double topLevel, bool extendTo64dB);

// Stable bottom-up merge sort by x: a knot goes before an earlier one only
// when its x is smaller by more than 1e-10.
void SortTransferKnots(ZTransferKnot* knots, int32_t count);
