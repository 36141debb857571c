// Polynomial coefficients of one curve segment from its end points.
//
// The envelope point types, the envelope editor's ready-made shapes and the
// wavetable shaping fill these records once per segment; their segment
// classes evaluate them at any x. Each function is a handful of arithmetic
// operations: no allocation, no lock, no throw (usable on the audio thread).
#pragma once

#include <cstdint>

struct ZCurvePoint {
  double x;
  double y;
};

// y(x) = c3·x³ + c2·x² + c1·x + c0 in absolute x.
struct ZCubicSegment {
  double c3;
  double c2;
  double c1;
  double c0;
};

// A quadratic Bezier curve as y(t) = (a·t + b)·t + c. When `linear` is set,
// x is linear in t and a, b, c are the polynomial in absolute x instead:
// y = (a·x + b)·x + c. Otherwise t = p + √(q + k·x)·kInverse.
struct ZBezierSegment {
  double a;
  double b;
  double c;
  int32_t linear;
  double p;
  double q;
  double k;
  double kInverse;
};

// A normalised shape s(t) = c4·t⁴ + c3·t³ + c2·t² + c1·t + c0 over t in
// [0, 1] on input; on output the segment's y in u = x + offset.
struct ZShapeSegment {
  double offset;
  double c4;
  double c3;
  double c2;
  double c1;
  double c0;
};

// The cubic Hermite segment through both points with the given slopes;
// returns start.x. Points at the same x give the flat segment y = start.y.
double ComputeCubicSegment(ZCubicSegment& segment, const ZCurvePoint& start, double startSlope,
                           const ZCurvePoint& end, double endSlope);

// The quadratic Bezier curve of start, control and end. When x is linear in
// t and start and end share their x, the flat segment y = start.y.
void ComputeBezierSegment(ZBezierSegment& segment, const ZCurvePoint& start, const ZCurvePoint& control,
                          const ZCurvePoint& end);

// Stretches the record's shape onto the segment, y(u) = y0 + (y1 − y0)·s(u/w)
// with w the width (at least 1e-5), and moves both points so that the
// segment starts at x = 0.
void ComputeShapeSegment(ZShapeSegment& segment, ZCurvePoint& start, ZCurvePoint& end);
