#include "core/ZCurveSegment.h"

#include <cmath>

double ComputeCubicSegment(ZCubicSegment& segment, const ZCurvePoint& start, double startSlope,
                           const ZCurvePoint& end, double endSlope) {
  const double x0 = start.x;
  const double y0 = start.y;
  const double s0 = startSlope;
  const double dx = end.x - x0;
  const double dy = end.y - y0;
  if (dx == 0.0) {
    // A segment without width has no cubic; the division below would fill
    // the record with infinities and NaNs.
    segment = {0.0, 0.0, 0.0, y0};
    return x0;
  }
  const double dx2 = dx * dx;
  const double d = (3.0 * dy - (2.0 * s0 + endSlope) * dx) / dx2;
  const double e = (dy - (d * dx2 + s0 * dx)) / (dx2 * dx);
  // Rewrite y0 + s0·(x − x0) + d·(x − x0)² + e·(x − x0)³ in absolute x.
  segment.c3 = e;
  segment.c2 = d - 3.0 * e * x0;
  segment.c1 = 3.0 * e * x0 * x0 - 2.0 * d * x0 + s0;
  segment.c0 = d * x0 * x0 + y0 - (e * x0 * x0 + s0) * x0;
  return x0;
}

void ComputeBezierSegment(ZBezierSegment& segment, const ZCurvePoint& start, const ZCurvePoint& control,
                          const ZCurvePoint& end) {
  const double x0 = start.x;
  const double x1 = control.x;
  const double x2 = end.x;
  double a = start.y - 2.0 * control.y + end.y;
  double b = 2.0 * (control.y - start.y);
  double c = start.y;
  const double k = x0 - 2.0 * x1 + x2;
  segment.p = 0.0;
  segment.q = 0.0;
  segment.k = 0.0;
  segment.kInverse = 0.0;
  if (std::fabs(k) >= 1e-10) {
    // x(t) = k·t² − 2·(x0 − x1)·t + x0, solved for t.
    segment.linear = 0;
    segment.p = (x0 - x1) / k;
    segment.q = x1 * x1 - x0 * x2;
    segment.k = k;
    segment.kInverse = 1.0 / k;
  } else {
    segment.linear = 1;
    if (x2 == x0) {
      // No width: t cannot be found from x.
      a = 0.0;
      b = 0.0;
      c = start.y;
    } else {
      // t = (x − x0)·f substituted into the y polynomial.
      const double f = 1.0 / (x2 - x0);
      const double a2 = a * f * f;
      const double b2 = 2.0 * (-x0 * a2) + b * f;
      const double c2 = c - (b * f - x0 * a2) * x0;
      a = a2;
      b = b2;
      c = c2;
    }
  }
  segment.a = a;
  segment.b = b;
  segment.c = c;
}

void ComputeShapeSegment(ZShapeSegment& segment, ZCurvePoint& start, ZCurvePoint& end) {
  segment.offset = -start.x;
  end.x += segment.offset;
  start.x = 0.0;
  const double w = end.x > 1e-5 ? end.x : 1e-5;
  const double dy = end.y - start.y;
  const double w2 = w * w;
  segment.c4 = segment.c4 * dy / (w2 * w2);
  segment.c3 = segment.c3 * dy / (w2 * w);
  segment.c2 = segment.c2 * dy / w2;
  segment.c1 = segment.c1 * dy / w;
  segment.c0 = segment.c0 * dy + start.y;
}
