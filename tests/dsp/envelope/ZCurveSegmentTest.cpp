// The segment classes: each point type's segment from two points, its value,
// its renders and maps through the kernels, and its slopes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "dsp/envelope/ZCurveSegment.h"
#include "dsp/envelope/ZEnvelopePoint.h"

namespace curve_segment_test {

namespace {

// The segment of a pair from (x0, y0) to (x1, y1) with p0's type and amounts.
ZCurveSegment Pair(int32_t type, double c, double x0 = 0, double y0 = 0, double x1 = 1, double y1 = 1,
                   double cx = 0, bool wholeRepeats = true) {
  ZEnvelopePoint p0(x0, y0, c);
  p0.Type = type;
  p0.cx = cx;
  if (!wholeRepeats) p0.Flags &= static_cast<uint8_t>(~ZEnvelopePoint::kWholeRepeats);
  const ZEnvelopePoint p1(x1, y1, 0);
  ZCurveSegment segment;
  EXPECT_TRUE(segment.InitFromPair(p0, p1));
  return segment;
}

}  // namespace

TEST(ZCurveSegment, ShapesFromZeroToOne) {
  struct Case {
    const char* what;
    int32_t type;
    double c;
    double cx;
    ZCurveSegment::Kind kind;
    std::vector<std::pair<double, double>> values;  // x, y
    double tolerance;
  };
  const Case cases[] = {
      {"Mode 1", kPointMode1, 0.5, 0, ZCurveSegment::kQuadratic, {{0.5, 0.375}, {1, 1}}, 1e-15},
      {"Mode 2 c 1", kPointMode2, 1, 0, ZCurveSegment::kQuartic, {{0.5, 0.0625}, {1, 1}}, 1e-15},
      {"Mode 2 c -1", kPointMode2, -1, 0, ZCurveSegment::kQuartic, {{0.5, 0.9375}, {1, 1}}, 1e-15},
      {"Mode 2 c 0.5", kPointMode2, 0.5, 0, ZCurveSegment::kQuartic, {{0.5, 0.28125}, {1, 1}}, 1e-15},
      {"Mode 2 c -0.5", kPointMode2, -0.5, 0, ZCurveSegment::kQuartic, {{0.5, 0.71875}, {1, 1}}, 1e-15},
      {"Mode 3", kPointMode3, 1.0 / 3.0, 0, ZCurveSegment::kPower, {{0.5, 0.0588}, {1, 1}}, 1e-4},
      {"Double 1", kPointDouble1, 1, 0, ZCurveSegment::kSplitQuartic, {{0.25, 0.03125}, {0.5, 0.5}, {0.75, 0.96875}}, 1e-15},
      {"Double 2", kPointDouble2, 0.5, 0, ZCurveSegment::kSplitPower, {{0.25, 0.0415}, {0.75, 0.9571}}, 1e-4},
      {"Free 1 straight", kPointFree1, 0, 0, ZCurveSegment::kLinear, {{0.5, 0.5}}, 1e-15},
      {"Free 1 corner", kPointFree1, -1, 1, ZCurveSegment::kBezier, {{0.5, 0.0858}, {1, 1}}, 1e-4},
      {"zero amount", kPointMode3, 0, 0, ZCurveSegment::kLinear, {{0.25, 0.25}}, 1e-15},
      {"Sines", kPointSines, 0.25, 0, ZCurveSegment::kSines, {{0, 0}, {1, 1}}, 1e-12},
      {"Sines reversed", kPointSines, -0.25, 0, ZCurveSegment::kSines, {{0, 1}, {1, 0}}, 1e-12},
      {"Saw", kPointSaw, 0.25, 0, ZCurveSegment::kSaw, {{0, 0}, {0.125, 0.5}, {0.25, 0}}, 1e-12},
      {"Triangles", kPointTriangles, 0.25, 0, ZCurveSegment::kTriangles, {{0, 0}, {1, 1}}, 1e-12},
  };
  for (const Case& c : cases) {
    const ZCurveSegment segment = Pair(c.type, c.c, 0, 0, 1, 1, c.cx);
    EXPECT_EQ(segment.GetKind(), c.kind) << c.what;
    EXPECT_EQ(segment.EndX(), 1.0) << c.what;
    for (const auto& [x, y] : c.values) EXPECT_NEAR(segment.Evaluate(x), y, c.tolerance) << c.what << " at " << x;
  }
}

TEST(ZCurveSegment, ParametersOfTheSpecialShapes) {
  const ZCurveSegment quadratic = Pair(kPointMode1, 0.5);
  EXPECT_EQ(quadratic.P(0), 0.5);
  EXPECT_EQ(quadratic.P(1), 0.5);
  EXPECT_EQ(quadratic.P(2), 0.0);

  const ZCurveSegment split = Pair(kPointDouble2, 0.5);
  EXPECT_NEAR(split.P(4), 2.4094, 1e-4);
  EXPECT_NEAR(split.P(10), 0.5, 1e-15);
  EXPECT_EQ(split.P(12), 0.5);
  // c = 1: the first half's exponent is infinite and the half stays at y0.
  const ZCurveSegment flat = Pair(kPointDouble2, 1);
  EXPECT_TRUE(std::isinf(flat.P(4)));
  EXPECT_EQ(flat.P(5), 0.0);
  EXPECT_EQ(flat.Evaluate(0.25), 0.0);

  // "Free 1" at the centre is the straight line in polynomial Bezier form;
  // the pair rule makes it linear before that, so build the rule directly.
  ZCurveSegment bezier;
  bezier.InitFree({0, 0}, {1, 1}, 0, 0);
  EXPECT_TRUE(bezier.IsPolynomialBezier());
  EXPECT_EQ(bezier.P(0), 0.0);
  EXPECT_EQ(bezier.P(1), 1.0);
  EXPECT_EQ(bezier.P(2), 0.0);
  const ZCurveSegment corner = Pair(kPointFree1, -1, 0, 0, 1, 1, 1);
  EXPECT_FALSE(corner.IsPolynomialBezier());
  EXPECT_EQ(corner.Evaluate(1.0), 1.0);

  ZCurveSegment hermite;
  hermite.InitHermite({0, 0}, 0, {1, 1}, 0);
  EXPECT_EQ(hermite.P(0), -2.0);
  EXPECT_EQ(hermite.P(1), 3.0);
  EXPECT_EQ(hermite.P(2), 0.0);
  EXPECT_EQ(hermite.P(3), 0.0);
  EXPECT_EQ(hermite.Evaluate(0.25), 0.15625);
}

TEST(ZCurveSegment, RepeatTypes) {
  // 16 stairs of 1/16.
  const ZCurveSegment stairs = Pair(kPointStairs, 0.5);
  EXPECT_EQ(stairs.GetKind(), ZCurveSegment::kStairs);
  EXPECT_EQ(stairs.Evaluate(0.99), 15.0 / 16.0);
  EXPECT_EQ(stairs.Evaluate(1.0 / 16.0), 1.0 / 16.0);
  EXPECT_EQ(Pair(kPointStairs, 0.1).GetKind(), ZCurveSegment::kConstant);  // n' = 1
  const ZCurveSegment partial = Pair(kPointStairs, 0.2, 0, 0, 1, 1, 0, false);  // 2.56 stairs
  EXPECT_NEAR(partial.P(3), 1 / 2.56, 1e-15);
  EXPECT_NEAR(partial.Evaluate(0.99), 2 / 2.56, 1e-15);
  const ZCurveSegment level = Pair(kPointStairs, 0.5, 0, 0.3, 1, 0.3);
  EXPECT_EQ(level.GetKind(), ZCurveSegment::kStairs);
  EXPECT_EQ(level.P(5), 0.0);

  // Pulses: n' = 4, half period 0.125.
  const ZCurveSegment pulses = Pair(kPointPulses, 0.25);
  EXPECT_EQ(pulses.P(4), 0.125);
  const double expectedHigh[] = {1, 0, 1, 0, 1, 0, 1, 0};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(pulses.Evaluate(0.0625 + 0.125 * k), expectedHigh[k]) << k;
  const ZCurveSegment inverted = Pair(kPointPulses, -0.25);
  EXPECT_EQ(inverted.Evaluate(0.0625), 0.0);
  EXPECT_EQ(inverted.Evaluate(0.9375), 1.0);
}

TEST(ZCurveSegment, PairRulesBeforeTheType) {
  // Coincident x: a constant for every type, the smooth types included.
  for (int32_t type = 0; type < kEnvelopePointTypeCount; ++type) {
    const ZCurveSegment segment = Pair(type, 0.5, 0.5, 0.2, 0.5 + 1e-9, 0.9);
    EXPECT_EQ(segment.GetKind(), ZCurveSegment::kConstant) << type;
    EXPECT_EQ(segment.Evaluate(0.5), 0.2) << type;
  }
  EXPECT_EQ(Pair(kPointMode3, 0.5, 0, 0.4, 1, 0.4).GetKind(), ZCurveSegment::kConstant);
  EXPECT_EQ(Pair(20, 0, 0, 0, 1, 1).GetKind(), ZCurveSegment::kLinear);
  EXPECT_EQ(Pair(20, 0.5, 0, 0.4, 1, 0.4).GetKind(), ZCurveSegment::kConstant);

  ZEnvelopePoint p0(0, 0, 0.5);
  p0.Type = 20;
  ZCurveSegment segment;
  try {
    segment.InitFromPair(p0, ZEnvelopePoint(1, 1, 0));
    ADD_FAILURE() << "no exception";
  } catch (const ZException& e) {
    const std::u16string message = e.Message().ToU16();
    EXPECT_EQ(std::string(message.begin(), message.end()), "Invalid control point type.");
    EXPECT_EQ(e.Code(), 0);
  }

  p0.Type = kPointSmooth2;
  EXPECT_FALSE(segment.InitFromPair(p0, ZEnvelopePoint(1, 1, 0)));
  EXPECT_EQ(segment.EndX(), ZCurveSegment::kUnbuiltEndX);
}

// Evaluate, both renders and both maps give the same values for every
// shape, on a segment that does not start at 0.
TEST(ZCurveSegment, EvaluateRenderAndMapAgree) {
  struct Shape {
    int32_t type;
    double c;
    double cx;
  };
  const Shape shapes[] = {
      {kPointMode1, 0.6, 0},     {kPointMode2, -0.7, 0},   {kPointMode3, 0.4, 0},    {kPointFree1, 0.3, 0.8},
      {kPointFree1, 0.4, 0},     {kPointDouble1, 0.6, 0},  {kPointDouble2, -0.3, 0}, {kPointMode2, 0, 0},
      {kPointStairs, 0.4, 0},    {kPointPulses, 0.45, 0},  {kPointSaw, 0.35, 0},     {kPointTriangles, -0.3, 0},
      {kPointSines, 0.25, 0},    {kPointMode1, 0.5, 0},
  };
  constexpr int32_t kCount = 37;
  const double x0 = 0.25, x1 = 1.75, dx = (x1 - x0) / (kCount - 1);
  std::vector<ZCurveSegment> segments;
  for (const Shape& s : shapes) segments.push_back(Pair(s.type, s.c, x0, -0.5, x1, 1.5, s.cx));
  segments.push_back(ZCurveSegment::Constant(x1, 0.3));
  ZCurveSegment cubic;
  cubic.InitHermite({x0, -0.5}, 2, {x1, 1.5}, -1);
  segments.push_back(cubic);
  ZCurveSegment bezier;
  bezier.InitBezier({x0, -0.5}, {1.5, 1.2}, {x1, 1.5});
  segments.push_back(bezier);

  for (const ZCurveSegment& segment : segments) {
    std::vector<float> renderedF(kCount), mappedF(kCount), xsF(kCount);
    std::vector<double> renderedD(kCount), mappedD(kCount), xsD(kCount);
    // Values away from the steps' edges, where float and double may differ.
    for (int32_t k = 0; k < kCount; ++k) {
      xsD[k] = x0 + k * dx;
      xsF[k] = static_cast<float>(xsD[k]);
    }
    segment.RenderFloat(renderedF.data(), x0, dx, kCount);
    segment.RenderDouble(renderedD.data(), x0, dx, kCount);
    segment.MapFloat(mappedF.data(), xsF.data(), kCount);
    segment.MapDouble(mappedD.data(), xsD.data(), kCount);
    // Float forms round x and the parameters to float: allow 1e-6 of the
    // value's size, times the number of periods the phase runs through for
    // the periodic shapes. Step edges and near-vertical ends are skipped,
    // where a rounded x lands on the other side.
    const bool periodic = segment.GetKind() >= ZCurveSegment::kStairs;
    const double rate = periodic ? std::fmax(std::fabs(segment.P(4)), std::fabs(segment.P(5))) : 0.0;
    const double phaseScale = 1.0 + rate * (x1 - x0);
    for (int32_t k = 0; k < kCount; ++k) {
      const double x = xsD[k];
      const double y = segment.Evaluate(x);
      if (std::fabs(segment.Evaluate(x + 1e-6) - segment.Evaluate(x - 1e-6)) > 1e-3) continue;
      // A render forms its positions by stepping: allow the change of the
      // curve over a few rounding steps of x (large only at a power
      // curve's vertical end).
      const auto spread = [&](double h) { return std::fabs(segment.Evaluate(x + h) - segment.Evaluate(x - h)); };
      const double scaleX = std::fmax(1.0, std::fabs(x));
      EXPECT_NEAR(renderedD[k], y, 1e-12 + spread(1e-14 * scaleX)) << segment.GetKind() << " render double at " << x;
      EXPECT_NEAR(mappedD[k], y, 1e-12) << segment.GetKind() << " map double at " << x;
      const double tolerance = 1e-6 * std::fmax(1.0, std::fabs(y)) * phaseScale;
      EXPECT_NEAR(renderedF[k], y, tolerance + spread(2e-7 * scaleX)) << segment.GetKind() << " render float at " << x;
      EXPECT_NEAR(mappedF[k], segment.Evaluate(xsF[k]), tolerance) << segment.GetKind() << " map float at " << x;
    }
    // In place.
    segment.MapDouble(xsD.data(), xsD.data(), kCount);
    EXPECT_EQ(xsD, mappedD);
  }
}

TEST(ZCurveSegment, SplitRenderTakesTheSplitValueFromTheFirstHalf) {
  // Values 0 to 2 of x0 = 0, dx = 0.25 from the first half (0.5 included),
  // 3 and 4 from the second: each equals its own half's curve.
  ZCurveSegment split = Pair(kPointDouble1, 1);
  ZCurveSegment firstOnly = Pair(kPointMode2, 1, 0, 0, 0.5, 0.5);
  ZCurveSegment secondOnly = Pair(kPointMode2, -1, 0.5, 0.5, 1, 1);
  float out[5];
  split.RenderFloat(out, 0, 0.25, 5);
  const float expected[] = {static_cast<float>(firstOnly.Evaluate(0)), static_cast<float>(firstOnly.Evaluate(0.25)),
                            static_cast<float>(firstOnly.Evaluate(0.5)), static_cast<float>(secondOnly.Evaluate(0.75)),
                            static_cast<float>(secondOnly.Evaluate(1))};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(out[k], expected[k], 1e-7) << k;
  EXPECT_NEAR(out[1], 0.03125, 1e-7);
  EXPECT_NEAR(out[3], 0.96875, 1e-7);

  // A run that starts at the split comes from the second half only, and a
  // run without steps from the first.
  double d[3];
  split.RenderDouble(d, 0.5, 0.25, 3);
  EXPECT_EQ(d[1], secondOnly.Evaluate(0.75));
  split.RenderDouble(d, 0.25, 0, 3);
  EXPECT_EQ(d[2], firstOnly.Evaluate(0.25));
}

TEST(ZCurveSegment, Slopes) {
  struct Case {
    ZCurveSegment segment;
    double x;
    double slope;
    double tolerance;
  };
  ZCurveSegment hermite;
  hermite.InitHermite({0, 0}, 0.5, {1, 1}, 2);
  const Case cases[] = {
      {Pair(kPointMode2, 0, 0, 0, 2, 1), 0.7, 0.5, 1e-15},   // linear
      {Pair(kPointMode1, 0.5), 0.0, 0.5, 1e-12},             // (1 - c) dy/dx at x0
      {Pair(kPointMode1, 0.5), 1.0, 1.5, 1e-12},             // (1 + c) dy/dx at x1
      {Pair(kPointMode2, 1), 1.0, 4.0, 1e-12},               // c u^4: 4 at the end
      {hermite, 0.0, 0.5, 1e-12},
      {hermite, 1.0, 2.0, 1e-12},
      {Pair(kPointStairs, 0.5), 0.3, 0.0, 0},
      {Pair(kPointMode3, 0.2), 0.5, 1.0, 0.5},               // numeric, about the secant
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.segment.SlopeBefore(c.x), c.slope, c.tolerance) << c.segment.GetKind();
    EXPECT_NEAR(c.segment.SlopeAfter(c.x), c.slope, c.tolerance) << c.segment.GetKind();
  }
  // Numeric slopes of a power curve agree with its difference quotient.
  const ZCurveSegment power = Pair(kPointMode3, 0.3);
  EXPECT_NEAR(power.SlopeAfter(0.5), (power.Evaluate(0.5 + 1e-6) - power.Evaluate(0.5)) * 1e6, 1e-3);
}

}  // namespace curve_segment_test
