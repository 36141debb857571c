// One segment of a compiled envelope: the curve between two neighbouring
// points, in one of fourteen shapes, with its value at one x, over a run of
// evenly spaced x and over an array of x, and its slopes.
//
// Every segment is one fixed-size value: a kind tag, EndX (the segment is in
// force for x below EndX, from the previous segment's EndX on) and 13
// parameters. The compiled curve keeps them by value in one array and moves
// them as plain memory; no segment owns anything.
//
// Parameters are named by the positions the curve-segment kernels read
// (dsp/kernels/ZCurveSegmentKernels.h). The constant, linear and periodic
// kinds hand the kernels the record from EndX, so their P0 is EndX and P1
// the first parameter; the polynomial and power kinds hand it from the
// first parameter, which is their P0.
//
//   kind          built for                        shape
//   Constant      lead-in/out, coincident or flat  P1
//   Linear        a shape amount of 0              x·P2 + P1
//   Quadratic     "Mode 1"                         (P0·x + P1)·x + P2
//   Quartic       "Mode 2"                         quartic in t = x + P0
//   Power         "Mode 3"                         (1 - max(1 - u^P4, 0)^P5)·P3 + P2, u = (x + P0)·P1
//   Bezier        "Free 1", corner "Mode 1"        quadratic in u = √(P7·x + P6)·P8 + P5 (P3 = 0)
//                                                  or in x (P3 ≠ 0)
//   SplitQuartic  "Double 1"                       quartic P0..P5 below P12, P6..P11 from it
//   SplitPower    "Double 2"                       power P0..P5 below P12, P6..P11 from it
//   Cubic         "Smooth 1/2", corner "Mode 2"    ((P0·x + P1)·x + P2)·x + P3
//   Stairs        "Stairs"                         trunc((x - P1)·P4)·P5 + P2
//   Pulses        "Pulses"                         P2 or P3 by the parity of trunc((x - P1)·P5)
//   Saw           "Saw"                            frac((x - P1)·P4)·P3 + P2
//   Triangles     "Triangles"                      (1 - |2·frac((x - P1)·P5) - 1|)·P3 + P2
//   Sines         "Sines"                          sin((x - P1)·P5 - π/2)·P3 + P2
//
// Evaluate computes what the kernels compute, in their grouping (except
// that the Bezier square root is taken unclamped). Every operation is a
// few arithmetic steps or one kernel call (two for a split render): no
// allocation, no lock, no throw apart from building from an unknown point
// type. A built segment is a plain value: any thread may evaluate it.
#pragma once

#include <cstdint>

#include "core/ZCurveSegment.h"

struct ZEnvelopePoint;

class ZCurveSegment {
 public:
  enum Kind : int32_t {
    kConstant,
    kLinear,
    kQuadratic,
    kQuartic,
    kPower,
    kBezier,
    kSplitQuartic,
    kSplitPower,
    kCubic,
    kStairs,
    kPulses,
    kSaw,
    kTriangles,
    kSines,
  };
  static constexpr int32_t kParameterCount = 13;
  // EndX of the last segment, and of a segment still waiting to be built.
  static constexpr double kLastEndX = 1.7e308;
  static constexpr double kUnbuiltEndX = -1.7e308;

  Kind GetKind() const { return kind_; }
  double EndX() const { return record_[0]; }
  void SetEndX(double endX) { record_[0] = endX; }
  // The parameter at a kernel position of this kind's record.
  double P(int32_t position) const { return Record()[position]; }
  // The record this kind hands the kernels (from EndX or from P0), for
  // owners that call the kernels themselves.
  const double* Record() const { return UsesRecordFromEndX(kind_) ? record_ : record_ + 1; }
  // The polynomial Bezier form (x linear in the curve parameter).
  bool IsPolynomialBezier() const { return record_[4] != 0.0; }

  double Evaluate(double x) const;
  // out[k] = the segment at x0 + k·dx.
  void RenderFloat(float* out, double x0, double dx, int32_t count) const;
  void RenderDouble(double* out, double x0, double dx, int32_t count) const;
  // out[k] = the segment at xs[k]; out may be xs.
  void MapFloat(float* out, const float* xs, int32_t count) const;
  void MapDouble(double* out, const double* xs, int32_t count) const;
  // The slope at x seen from the left and from the right: closed forms for
  // the polynomials and steps, else the difference over 1e-10.
  double SlopeBefore(double x) const;
  double SlopeAfter(double x) const;

  // --- building. Each writes the whole segment; EndX is the end point's x.
  static ZCurveSegment Constant(double endX, double value);
  // A segment still waiting for its slopes (only EndX set).
  static ZCurveSegment Unbuilt();
  // Linear through both points.
  void InitLinear(const ZCurvePoint& p0, const ZCurvePoint& p1);
  // "Mode 1": the parabola with slopes (1 - c)·dy/dx at p0 and (1 + c)·dy/dx at p1.
  void InitQuadratic(const ZCurvePoint& p0, const ZCurvePoint& p1, double c);
  // "Mode 2": p0 + dy·g(u), g(u) = c·u⁴ + (1 - c)·u for c > 0, else
  // 1 - (1 - u)⁴ blended by -c; 1/dx bounded by 1e5.
  void InitQuartic(const ZCurvePoint& p0, const ZCurvePoint& p1, double c);
  // "Mode 3": the power curve with exponent e^(3c).
  void InitPower(const ZCurvePoint& p0, const ZCurvePoint& p1, double c);
  // "Double 1": "Mode 2" with c to the middle point, with -c from it.
  void InitSplitQuartic(const ZCurvePoint& p0, const ZCurvePoint& p1, double c);
  // "Double 2": two power halves whose crossings of their diagonals c moves.
  void InitSplitPower(const ZCurvePoint& p0, const ZCurvePoint& p1, double c);
  // "Free 1": the Bezier curve over the control point that cx and c place
  // in the rectangle of the two points.
  void InitFree(const ZCurvePoint& p0, const ZCurvePoint& p1, double cx, double c);
  // The quadratic Bezier curve from a over control to b, as y over x.
  void InitBezier(const ZCurvePoint& a, const ZCurvePoint& control, const ZCurvePoint& b);
  // The cubic Hermite curve from a with slope sa to b with slope sb.
  void InitHermite(const ZCurvePoint& a, double sa, const ZCurvePoint& b, double sb);
  // The repeat types; `repeats` is the point's repeat count n'.
  void InitStairs(const ZCurvePoint& p0, const ZCurvePoint& p1, double repeats);
  void InitPulses(const ZCurvePoint& p0, const ZCurvePoint& p1, double repeats, double c);
  void InitSaw(const ZCurvePoint& p0, const ZCurvePoint& p1, double repeats, double c);
  void InitTriangles(const ZCurvePoint& p0, const ZCurvePoint& p1, double repeats, double c);
  void InitSines(const ZCurvePoint& p0, const ZCurvePoint& p1, double repeats, double c);

  // The segment of the pair (p0, p1) by p0's type and amounts. Returns false
  // for "Smooth 1" and "Smooth 2", left Unbuilt for the compiled curve to
  // finish once it knows the end slopes. Raises "Invalid control point
  // type." (code 0) for an unknown type that needs a shape.
  bool InitFromPair(const ZEnvelopePoint& p0, const ZEnvelopePoint& p1);

 private:
  static bool UsesRecordFromEndX(Kind kind) {
    return kind == kConstant || kind == kLinear || kind >= kStairs;
  }
  // Starts a kind: EndX, and the parameters cleared.
  double* Begin(Kind kind, double endX);
  // Fills 6 positions of a quartic or power record from p0 to p1.
  static void FillQuartic(double* q, const ZCurvePoint& p0, const ZCurvePoint& p1, double c);
  static void FillPower(double* q, const ZCurvePoint& p0, const ZCurvePoint& p1, double exponent);
  // A split render: the first e values from the first half.
  int32_t FirstHalfCount(double x0, double dx, int32_t count) const;

  Kind kind_ = kConstant;
  double record_[1 + kParameterCount] = {};  // EndX, then the parameters
};
