// The compiled gain curves of the dynamics engine and their evaluators.
//
// A curve is an ordered array of segments, each with its evaluation
// function and the x where it starts (the first segment covers everything
// below its start too). The evaluator keeps the index of the segment it
// used last and the x it was asked for, so that a slowly moving detector
// level costs a compare or two per sample:
//   - x below the last x: search downward from the cached index for the
//     segment whose start is at most x (index 0 at the bottom);
//   - then move upward while the next segment's start is at most x;
//   - the segment's function at x, divided by x (the gain at level x).
// The dynamics code compiles the segments (their coefficients and function)
// on the configuration side; evaluation runs on the audio thread without
// allocation. Release frees both curves' storage (configuration side).
#pragma once

#include <cstdint>

#include "core/ZArray.h"

struct ZGainCurveSegment {
  using Function = double (*)(const ZGainCurveSegment& segment, double x);
  Function evaluate = nullptr;
  double start = 0.0;
  // The segment's own coefficients, read by its function.
  double coefficients[13] = {};
};

class ZGainCurve {
 public:
  double Evaluate(double x);
  void Release();

  ZArray<ZGainCurveSegment> Segments;
  int32_t CachedIndex = 0;
  double LastX = 0.0;
};

class ZGainCurveTables {
 public:
  double EvaluateFirst(double x) { return First.Evaluate(x); }
  double EvaluateSecond(double x) { return Second.Evaluate(x); }
  // Frees both curves, the second first.
  void Release();

  ZGainCurve First;
  ZGainCurve Second;
};
