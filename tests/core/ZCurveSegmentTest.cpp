#include <gtest/gtest.h>

#include <cmath>

#include "core/ZCurveSegment.h"

namespace curve_segment_test {

namespace {

constexpr double kTol = 1e-12;

double EvalCubic(const ZCubicSegment& s, double x) { return ((s.c3 * x + s.c2) * x + s.c1) * x + s.c0; }

double EvalCubicSlope(const ZCubicSegment& s, double x) { return (3.0 * s.c3 * x + 2.0 * s.c2) * x + s.c1; }

double EvalBezier(const ZBezierSegment& s, double x) {
  if (s.linear) return (s.a * x + s.b) * x + s.c;
  const double t = s.p + std::sqrt(s.q + s.k * x) * s.kInverse;
  return (s.a * t + s.b) * t + s.c;
}

double EvalShape(const ZShapeSegment& s, double x) {
  const double u = x + s.offset;
  return (((s.c4 * u + s.c3) * u + s.c2) * u + s.c1) * u + s.c0;
}

// The local Hermite form the absolute coefficients must reproduce.
double Hermite(double x0, double y0, double s0, double x1, double y1, double s1, double x) {
  const double h = x1 - x0;
  const double t = (x - x0) / h;
  const double t2 = t * t;
  const double t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * h * s0 + (-2 * t3 + 3 * t2) * y1 + (t3 - t2) * h * s1;
}

TEST(ZCurveSegmentCubic, StraightLineFromItsEndPoints) {
  ZCubicSegment s{};
  EXPECT_EQ(ComputeCubicSegment(s, {0, 0}, 1.0, {1, 1}, 1.0), 0.0);
  EXPECT_NEAR(s.c3, 0.0, kTol);
  EXPECT_NEAR(s.c2, 0.0, kTol);
  EXPECT_NEAR(s.c1, 1.0, kTol);
  EXPECT_NEAR(s.c0, 0.0, kTol);
}

TEST(ZCurveSegmentCubic, MatchesTheHermiteFormInAbsoluteX) {
  struct Case {
    ZCurvePoint a;
    double s0;
    ZCurvePoint b;
    double s1;
  };
  const Case cases[] = {
      {{0.0, 0.0}, 0.0, {1.0, 1.0}, 0.0},      {{0.25, 0.5}, 2.0, {0.75, -0.25}, -1.0},
      {{1.0, 2.0}, -0.5, {1.5, 0.0}, 3.0},     {{-0.5, 0.1}, 0.3, {0.0, 0.9}, 0.0},
      {{0.9, 1.0}, 0.0, {1.0, 0.0}, -10.0},
  };
  for (const Case& c : cases) {
    ZCubicSegment s{};
    EXPECT_EQ(ComputeCubicSegment(s, c.a, c.s0, c.b, c.s1), c.a.x);
    EXPECT_NEAR(EvalCubic(s, c.a.x), c.a.y, kTol);
    EXPECT_NEAR(EvalCubic(s, c.b.x), c.b.y, kTol);
    EXPECT_NEAR(EvalCubicSlope(s, c.a.x), c.s0, 1e-10);
    EXPECT_NEAR(EvalCubicSlope(s, c.b.x), c.s1, 1e-10);
    for (int i = 0; i <= 8; ++i) {
      const double x = c.a.x + (c.b.x - c.a.x) * i / 8.0;
      EXPECT_NEAR(EvalCubic(s, x), Hermite(c.a.x, c.a.y, c.s0, c.b.x, c.b.y, c.s1, x), kTol) << "x " << x;
    }
  }
}

TEST(ZCurveSegmentCubic, PointsAtOneXGiveAFlatSegment) {
  ZCubicSegment s{};
  EXPECT_EQ(ComputeCubicSegment(s, {0.5, 0.25}, 1.0, {0.5, 0.75}, 2.0), 0.5);
  EXPECT_EQ(s.c3, 0.0);
  EXPECT_EQ(s.c2, 0.0);
  EXPECT_EQ(s.c1, 0.0);
  EXPECT_EQ(s.c0, 0.25);
}

// Samples the Bezier curve by its parameter and checks the record's y at
// the curve's own x.
void ExpectBezierFollowsTheCurve(ZCurvePoint p0, ZCurvePoint p1, ZCurvePoint p2) {
  ZBezierSegment s{};
  ComputeBezierSegment(s, p0, p1, p2);
  for (int i = 0; i <= 10; ++i) {
    const double t = i / 10.0;
    const double u = 1.0 - t;
    const double x = u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x;
    const double y = u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y;
    EXPECT_NEAR(EvalBezier(s, x), y, 1e-9) << "t " << t;
  }
}

TEST(ZCurveSegmentBezier, LinearInXWhenTheControlIsHalfway) {
  ZBezierSegment s{};
  ComputeBezierSegment(s, {0, 0}, {0.5, 1}, {1, 0});
  EXPECT_TRUE(s.linear);
  EXPECT_NEAR(s.a, -2.0, kTol);
  EXPECT_NEAR(s.b, 2.0, kTol);
  EXPECT_NEAR(s.c, 0.0, kTol);
  for (double x : {0.0, 0.1, 0.25, 0.5, 0.8, 1.0}) EXPECT_NEAR(EvalBezier(s, x), -2 * x * x + 2 * x, kTol);

  // Off the origin the coefficients move into absolute x.
  ComputeBezierSegment(s, {2.0, 1.0}, {3.0, -1.0}, {4.0, 3.0});
  EXPECT_TRUE(s.linear);
  for (double x : {2.0, 2.5, 3.0, 3.75, 4.0}) {
    const double t = (x - 2.0) / 2.0;
    EXPECT_NEAR(EvalBezier(s, x), (1 - t) * (1 - t) * 1.0 + 2 * (1 - t) * t * -1.0 + t * t * 3.0, kTol);
  }
}

TEST(ZCurveSegmentBezier, QuadraticInXFollowsTheCurve) {
  ZBezierSegment s{};
  ComputeBezierSegment(s, {0, 0}, {0.8, 0.2}, {1, 1});
  EXPECT_FALSE(s.linear);
  EXPECT_NEAR(s.k, -0.6, kTol);
  EXPECT_NEAR(s.kInverse, 1.0 / -0.6, kTol);
  EXPECT_NEAR(s.p, -0.8 / -0.6, kTol);
  EXPECT_NEAR(s.q, 0.64, kTol);
  EXPECT_NEAR(s.a, 1.0 - 0.4, kTol);
  EXPECT_NEAR(s.b, 0.4, kTol);
  EXPECT_NEAR(s.c, 0.0, kTol);
  ExpectBezierFollowsTheCurve({0, 0}, {0.8, 0.2}, {1, 1});
  ExpectBezierFollowsTheCurve({0, 1}, {0.1, 0.0}, {1, 0.5});
  ExpectBezierFollowsTheCurve({1, -1}, {1.2, 2}, {3, 0});
}

TEST(ZCurveSegmentBezier, TinyCurvatureCountsAsLinear) {
  ZBezierSegment s{};
  ComputeBezierSegment(s, {0, 0}, {0.5 + 1e-12, 1}, {1, 0});
  EXPECT_TRUE(s.linear);
  ComputeBezierSegment(s, {0, 0}, {0.5 + 1e-9, 1}, {1, 0});
  EXPECT_FALSE(s.linear);
}

TEST(ZCurveSegmentBezier, AllPointsAtOneXGiveAFlatSegment) {
  ZBezierSegment s{};
  ComputeBezierSegment(s, {0.5, 0.25}, {0.5, 1.0}, {0.5, 0.75});
  EXPECT_TRUE(s.linear);
  EXPECT_EQ(s.a, 0.0);
  EXPECT_EQ(s.b, 0.0);
  EXPECT_EQ(s.c, 0.25);
}

TEST(ZCurveSegmentShape, StretchesTheShapeOntoTheSegment) {
  ZShapeSegment s{0.0, 0.9, 0.0, 0.0, 0.1, 0.0};
  ZCurvePoint a{0, 0};
  ZCurvePoint b{0.5, 0.5};
  ComputeShapeSegment(s, a, b);
  EXPECT_EQ(s.offset, 0.0);
  EXPECT_NEAR(s.c4, 7.2, kTol);
  EXPECT_EQ(s.c3, 0.0);
  EXPECT_EQ(s.c2, 0.0);
  EXPECT_NEAR(s.c1, 0.1, kTol);
  EXPECT_EQ(s.c0, 0.0);
}

TEST(ZCurveSegmentShape, MovesThePointsAndMatchesTheScaledShape) {
  const double shape[5] = {0.3, -0.2, 0.6, 0.3, 0.0};  // c4..c0, s(1) = 1
  ZShapeSegment s{123.0, shape[0], shape[1], shape[2], shape[3], shape[4]};
  ZCurvePoint a{1.5, 0.8};
  ZCurvePoint b{2.25, -0.4};
  ComputeShapeSegment(s, a, b);
  EXPECT_EQ(s.offset, -1.5);
  EXPECT_EQ(a.x, 0.0);
  EXPECT_EQ(a.y, 0.8);
  EXPECT_EQ(b.x, 0.75);
  EXPECT_EQ(b.y, -0.4);
  auto shapeAt = [&](double t) { return (((shape[0] * t + shape[1]) * t + shape[2]) * t + shape[3]) * t + shape[4]; };
  for (int i = 0; i <= 8; ++i) {
    const double x = 1.5 + 0.75 * i / 8.0;
    EXPECT_NEAR(EvalShape(s, x), 0.8 + (-1.2) * shapeAt((x - 1.5) / 0.75), kTol) << "x " << x;
  }
}

TEST(ZCurveSegmentShape, NarrowSegmentsCountAsTheMinimumWidth) {
  for (double width : {0.0, 1e-7, -0.5}) {
    ZShapeSegment s{0.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    ZCurvePoint a{2.0, 1.0};
    ZCurvePoint b{2.0 + width, 3.0};
    ComputeShapeSegment(s, a, b);
    EXPECT_NEAR(s.c1, 2.0 / 1e-5, 1e-6) << width;
    EXPECT_EQ(s.c0, 1.0);
    EXPECT_NEAR(b.x, width, 1e-15);
  }
}

}  // namespace

}  // namespace curve_segment_test
