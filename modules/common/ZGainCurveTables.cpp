/*
 * Evaluates a piecewise gain curve from the segment used last, so that nearby levels are found in
 * few steps.
 */
#include "modules/common/ZGainCurveTables.h"

double ZGainCurve::Evaluate(double x) {
  const int32_t count = Segments.Count();
  if (count == 0) return 1.0;  // no curve compiled: no gain change
  // A cached index beyond a curve that has become shorter falls back to the last segment.
  int32_t i = CachedIndex < count ? CachedIndex : count - 1;
  if (x < LastX)
    while (i > 0 && Segments[i].start > x) --i;
  while (i + 1 < count && Segments[i + 1].start <= x) ++i;
  CachedIndex = i;
  LastX = x;
  const ZGainCurveSegment& s = Segments[i];
  return s.evaluate(s, x) / x;
}

void ZGainCurve::Release() {
  Segments.Free();
  CachedIndex = 0;
  LastX = 0.0;
}

void ZGainCurveTables::Release() {
  Second.Release();
  First.Release();
}
