// The transfer curves built from compression and downward stages: their
// points in linear levels, checked against the levels in dB worked out by
// hand, and the compiled curve between them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/ZTransferEnvelopeBuilder.h"
#include "dsp/envelope/ZEnvelope.h"

namespace transfer_envelope_builder_test {

namespace {

double Linear(double db) { return std::pow(10.0, db / 20.0); }

struct Point {
  double x;
  double y;
};

ZDynamicsStage Compression(double thresholdDb, double ratio, double range = 96.0) {
  ZDynamicsStage stage;
  stage.threshold = Linear(thresholdDb);
  stage.ratio = ratio;
  stage.range = range;
  stage.compressAbove = true;
  return stage;
}

ZDynamicsStage Downward(double thresholdDb, double ratio, double range = 96.0) {
  ZDynamicsStage stage = Compression(thresholdDb, ratio, range);
  stage.compressAbove = false;
  return stage;
}

std::vector<Point> Points(const ZEnvelope& envelope) {
  std::vector<Point> points;
  for (int32_t i = 0; i < envelope.Count(); ++i) points.push_back({envelope.Point(i).x, envelope.Point(i).y});
  return points;
}

// Points compared relative to their size (exact zeros stay exact).
void ExpectPoints(const ZEnvelope& envelope, const std::vector<Point>& expected) {
  const std::vector<Point> actual = Points(envelope);
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9 * expected[i].x) << "point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9 * expected[i].y) << "point " << i;
  }
}

struct Built {
  explicit Built(const std::vector<ZDynamicsStage>& stages, double topDb, bool extend = false,
                 const ZDynamicsGate* gate = nullptr) {
    minThreshold = BuildTransferEnvelope(stages.data(), static_cast<int32_t>(stages.size()), gate, envelope, topDb,
                                         extend);
  }
  ZEnvelope envelope;
  double minThreshold = 0.0;
};

}  // namespace

TEST(ZTransferEnvelopeBuilder, NoStagesIsTheIdentityUpToTheTop) {
  Built built({}, 6.0);
  ExpectPoints(built.envelope, {{0.0, 0.0}, {Linear(6.0), Linear(6.0)}});
  EXPECT_EQ(built.minThreshold, 1.7e308);
  // The ends are fixed in x, the points between them are not.
  EXPECT_TRUE(built.envelope.Point(0).Has(ZEnvelopePoint::kFixedX));
  EXPECT_TRUE(built.envelope.Point(1).Has(ZEnvelopePoint::kFixedX));
}

TEST(ZTransferEnvelopeBuilder, RatioTwentyIsFlatAboveTheKnee) {
  ZDynamicsStage stage = Compression(0.0, 20.0);
  stage.threshold = 0.5;
  stage.smoothing = 0.25;
  Built built({stage}, 20.0);
  ExpectPoints(built.envelope, {{0.0, 0.0}, {0.5, 0.5}, {10.0, 0.5}});
  const ZEnvelopePoint& knee = built.envelope.Point(1);
  EXPECT_EQ(knee.SmoothX1, 0.25);
  EXPECT_EQ(knee.SmoothX2, 0.25);
  EXPECT_FALSE(knee.Has(ZEnvelopePoint::kFixedX));
  EXPECT_NEAR(built.envelope.EvaluateAt(0.25), 0.25, 1e-9);
  EXPECT_NEAR(built.envelope.EvaluateAt(5.0), 0.5, 1e-9);
  EXPECT_EQ(built.minThreshold, 0.5);
}

TEST(ZTransferEnvelopeBuilder, RatioTwoHalvesTheRiseAboveTheKnee) {
  Built built({Compression(-20.0, 2.0)}, 0.0);
  ExpectPoints(built.envelope, {{0.0, 0.0}, {0.1, 0.1}, {1.0, Linear(-10.0)}});
  EXPECT_NEAR(built.envelope.Point(2).y, 0.3162, 1e-4);
}

TEST(ZTransferEnvelopeBuilder, ARangeEndsWhereThePreviousRatioResumes) {
  // 4:1 from -30 dB over 10 dB: -30 -> -30, -20 -> -27.5, then 1:1 again.
  Built built({Compression(-30.0, 4.0, 10.0)}, 0.0);
  ExpectPoints(built.envelope,
               {{0.0, 0.0}, {Linear(-30.0), Linear(-30.0)}, {Linear(-20.0), Linear(-27.5)}, {1.0, Linear(-7.5)}});
}

TEST(ZTransferEnvelopeBuilder, StagesAtOneThresholdKeepTheirOrder) {
  // The later stage's ratio governs above the shared knee: 4:1 from -20 dB.
  Built later({Compression(-20.0, 2.0), Compression(-20.0, 4.0)}, 0.0);
  EXPECT_NEAR(later.envelope.Point(later.envelope.Count() - 1).y, Linear(-15.0), 1e-12);
  Built swapped({Compression(-20.0, 4.0), Compression(-20.0, 2.0)}, 0.0);
  EXPECT_NEAR(swapped.envelope.Point(swapped.envelope.Count() - 1).y, Linear(-10.0), 1e-12);
}

TEST(ZTransferEnvelopeBuilder, ReturnsTheLowestThreshold) {
  Built built({Compression(-6.0, 2.0), Downward(-40.0, 2.0), Compression(-20.0, 3.0)}, 0.0);
  EXPECT_NEAR(built.minThreshold, Linear(-40.0), 1e-15);
}

TEST(ZTransferEnvelopeBuilder, DownwardStageMeetsTheFloor) {
  // 4:1 below -60 dB reaches -140 dB at an input of -80 dB; below that the
  // output is 0.
  Built built({Downward(-60.0, 4.0)}, 0.0);
  ExpectPoints(built.envelope, {{0.0, 0.0}, {Linear(-80.0), 0.0}, {Linear(-60.0), Linear(-60.0)}, {1.0, 1.0}});
  EXPECT_EQ(built.envelope.Point(1).y, 0.0);
  // Straight in linear levels between the points.
  const double x = Linear(-70.0);
  EXPECT_NEAR(built.envelope.EvaluateAt(x), (x - Linear(-80.0)) / (Linear(-60.0) - Linear(-80.0)) * Linear(-60.0),
              1e-12);
}

TEST(ZTransferEnvelopeBuilder, DownwardRangeEndsAboveTheFloor) {
  // 3:1 below -40 dB over 20 dB: -60 dB comes out at -100 dB. The levels
  // below it are lowered by 10 dB so that the segment down to the floor
  // keeps at least half the rise, and the floor is crossed at -124 dB.
  Built built({Downward(-40.0, 3.0, 20.0)}, 0.0);
  ExpectPoints(built.envelope,
               {{0.0, 0.0}, {Linear(-124.0), 0.0}, {Linear(-60.0), Linear(-100.0)}, {Linear(-40.0), Linear(-40.0)}, {1.0, 1.0}});
}

TEST(ZTransferEnvelopeBuilder, CurveWhollyBelowTheFloorIsTheFloor) {
  // A negative ratio from -160 dB drives every knot below -140 dB.
  Built built({Compression(-160.0, -0.1)}, 0.0);
  ExpectPoints(built.envelope, {{0.0, 0.0}, {Linear(-44.0), 0.0}, {1.0, 0.0}});
  for (const Point& point : Points(built.envelope)) EXPECT_EQ(point.y, 0.0);
}

TEST(ZTransferEnvelopeBuilder, GateHoldsTheFloorAndRisesOverItsWidth) {
  ZDynamicsGate gate;
  gate.threshold = Linear(-40.0);
  gate.width = 10.0;
  gate.floor = Linear(-80.0);
  gate.smoothing = 0.5;
  Built built({}, 0.0, false, &gate);
  ExpectPoints(built.envelope,
               {{0.0, 0.0}, {Linear(-50.0), Linear(-80.0)}, {Linear(-40.0), Linear(-40.0)}, {1.0, 1.0}});
  EXPECT_EQ(built.envelope.Point(1).SmoothX1, 0.5);
}

TEST(ZTransferEnvelopeBuilder, ExtendsTheLastSegmentTo64dB) {
  // Slope 1/2 above -20 dB: 64 dB in gives 22 dB out.
  Built built({Compression(-20.0, 2.0)}, 0.0, true);
  ExpectPoints(built.envelope, {{0.0, 0.0}, {0.1, 0.1}, {1.0, Linear(-10.0)}, {Linear(64.0), Linear(22.0)}});
  EXPECT_TRUE(built.envelope.Point(3).Has(ZEnvelopePoint::kFixedX));
  EXPECT_FALSE(built.envelope.Point(2).Has(ZEnvelopePoint::kFixedX));
}

TEST(ZTransferEnvelopeBuilder, SortIsStableWithinTheTolerance) {
  // The tag in a tells the knots apart; x within 1e-10 counts as equal.
  std::vector<ZTransferKnot> knots;
  const double xs[] = {2.0, 1.0, 1.0 + 4e-11, 0.0, 1.0 - 4e-11, -1.0};
  for (int i = 0; i < 6; ++i) knots.push_back({xs[i], static_cast<double>(i), 0, 0, 0, 0});
  SortTransferKnots(knots.data(), static_cast<int32_t>(knots.size()));
  std::vector<int> order;
  for (const ZTransferKnot& knot : knots) order.push_back(static_cast<int>(knot.a));
  EXPECT_EQ(order, (std::vector<int>{5, 3, 1, 2, 4, 0}));

  // More knots than the scratch keeps inline: descending pairs of equal x.
  std::vector<ZTransferKnot> many;
  for (int i = 0; i < 101; ++i) many.push_back({static_cast<double>(50 - i / 2), static_cast<double>(i), 0, 0, 0, 0});
  SortTransferKnots(many.data(), static_cast<int32_t>(many.size()));
  for (size_t i = 1; i < many.size(); ++i) {
    ASSERT_LE(many[i - 1].x, many[i].x);
    if (many[i - 1].x == many[i].x) {
      EXPECT_LT(many[i - 1].a, many[i].a);
    }
  }
}

}  // namespace transfer_envelope_builder_test
