// The compiled envelope: segments built from the points with their
// parameter override, smooth types and corner smoothing; rebuilds only after
// a change; single-value and array evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <atomic>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "dsp/envelope/ZEnvelope.h"
#include "dsp/envelope/ZEnvelopeCurve.h"
#include "platform/ZDenormals.h"
#include "system/ZReadWriteLock.h"

namespace envelope_curve_test {

namespace {

struct PointSpec {
  double x;
  double y;
  int32_t type = kPointMode2;
  double c = 0.0;
};

void Fill(ZEnvelope& envelope, const std::vector<PointSpec>& points) {
  envelope.DeletePoints();
  for (const PointSpec& spec : points) {
    ZEnvelopePoint point(spec.x, spec.y, spec.c);
    point.Type = spec.type;
    envelope.AddPoint(point);
  }
  // A new counter value, kept positive so that steps never restart at 0.
  envelope.ChangeCounter = (envelope.ChangeCounter & 0xFFFF) + 1;
}

std::vector<ZCurveSegment::Kind> Kinds(const ZEnvelopeCurve& curve) {
  std::vector<ZCurveSegment::Kind> kinds;
  for (const ZCurveSegment& segment : curve.Segments()) kinds.push_back(segment.GetKind());
  return kinds;
}

// Points (0, 0), (0.5, 1), (1, 0) with straight segments and a smoothed
// middle corner.
void Corner(ZEnvelope& envelope, int32_t smoothingType, uint8_t flags, double f1, double f2) {
  Fill(envelope, {{0, 0}, {0.5, 1}, {1, 0}});
  ZEnvelopePoint& middle = envelope.Point(1);
  middle.Flags = flags;
  middle.SmoothingType = smoothingType;
  middle.SmoothX1 = f1;
  middle.SmoothX2 = f2;
}

}  // namespace

TEST(ZEnvelopeCurve, FewPoints) {
  ZEnvelope envelope;
  ZEnvelopeCurve curve;
  EXPECT_EQ(curve.Evaluate(0.3), 0.0);  // not compiled yet: a constant, nothing read past the array
  EXPECT_TRUE(curve.Compile(envelope, false, false));
  ASSERT_EQ(curve.Segments().Count(), 1);
  EXPECT_EQ(curve.Evaluate(-4), 0.5);
  EXPECT_EQ(curve.Evaluate(9), 0.5);

  envelope.EnvelopeFlags |= ZEnvelope::kPointsPublished;
  Fill(envelope, {{0.3, 0.7}});
  envelope.ParameterPoints[0].y = 0.1;
  curve.Compile(envelope, false, false);
  EXPECT_EQ(curve.Evaluate(0), 0.7);
  EXPECT_EQ(curve.Evaluate(1), 0.7);
}

TEST(ZEnvelopeCurve, StraightLine) {
  ZEnvelope envelope;
  Fill(envelope, {{0, 0}, {1, 1}});
  ZEnvelopeCurve curve;
  curve.Compile(envelope, false, false);
  EXPECT_EQ(Kinds(curve), (std::vector<ZCurveSegment::Kind>{ZCurveSegment::kConstant, ZCurveSegment::kLinear,
                                                             ZCurveSegment::kConstant}));
  EXPECT_EQ(curve.Segments()[0].EndX(), 0.0);
  EXPECT_EQ(curve.Segments()[2].EndX(), ZCurveSegment::kLastEndX);
  const std::pair<double, double> values[] = {{-1, 0}, {0.25, 0.25}, {1, 1}, {5, 1}, {0.75, 0.75}, {-0.5, 0}};
  for (const auto& [x, y] : values) EXPECT_EQ(curve.Evaluate(x), y) << x;  // the cursor steps both ways
  EXPECT_EQ(curve.Evaluate(std::numeric_limits<double>::infinity()), 1.0);
  EXPECT_EQ(curve.Evaluate(-std::numeric_limits<double>::infinity()), 0.0);
  EXPECT_EQ(curve.Evaluate(std::numeric_limits<double>::quiet_NaN()), 0.0);
  EXPECT_EQ(envelope.EvaluateAt(0.25), 0.25);
}

TEST(ZEnvelopeCurve, VerticalStepTakesTheLaterLevel) {
  ZEnvelope envelope;
  Fill(envelope, {{0, 0}, {0.5, 0}, {0.5, 1}, {1, 1}});
  ZEnvelopeCurve curve;
  curve.Compile(envelope, false, false);
  EXPECT_EQ(curve.Evaluate(0.49), 0.0);
  EXPECT_EQ(curve.Evaluate(0.5), 1.0);
}

TEST(ZEnvelopeCurve, RebuildsOnlyAfterAChange) {
  ZEnvelope envelope;
  Fill(envelope, {{0, 0}, {1, 1}});
  ZEnvelopeCurve curve;
  EXPECT_TRUE(curve.Compile(envelope, false, false));
  EXPECT_FALSE(curve.Compile(envelope, false, false));
  envelope.Changed();
  EXPECT_TRUE(curve.Compile(envelope, false, false));
  EXPECT_TRUE(curve.Compile(envelope, false, true));
  ZEnvelope other;
  other.Assign(envelope);
  other.ChangeCounter = envelope.ChangeCounter;
  EXPECT_TRUE(curve.Compile(other, false, false));  // another envelope
  envelope.ChangeCounter = 0;
  EXPECT_TRUE(curve.Compile(envelope, false, false));
  EXPECT_TRUE(curve.Compile(envelope, false, false));  // a counter of 0 is never up to date
  envelope.ChangeCounter = 5;
  curve.Compile(envelope, false, false);

  ZEnvelopeCurve copy;
  copy.Assign(curve);
  EXPECT_EQ(copy.Segments().Count(), curve.Segments().Count());
  EXPECT_EQ(copy.Evaluate(0.25), 0.25);
  EXPECT_TRUE(copy.Compile(envelope, false, false));

  // The cursor restarts on every compile, rebuilt or not.
  curve.Evaluate(5);
  EXPECT_FALSE(curve.Compile(envelope, false, false));
  EXPECT_EQ(curve.Evaluate(0.5), 0.5);
}

TEST(ZEnvelopeCurve, ParameterOverrideIsSortedAndEachPointKeepsItsType) {
  ZEnvelope envelope;
  Fill(envelope, {{0.2, 0, kPointMode2}, {0.8, 1, kPointStairs, 0.5}, {1, 0.5}});
  envelope.EnvelopeFlags |= ZEnvelope::kPointsPublished;
  envelope.ParameterPoints[0] = envelope.Point(0);
  envelope.ParameterPoints[1] = envelope.Point(1);
  envelope.ParameterPoints[2] = envelope.Point(2);
  envelope.ParameterPoints[0].x = 0.8;
  envelope.ParameterPoints[1].x = 0.2;
  ZEnvelopeCurve curve;
  curve.Compile(envelope, false, false);
  // Work points now (0.2, 1, Stairs), (0.8, 0, Mode 2), (1, 0.5).
  EXPECT_EQ(curve.Segments()[0].EndX(), 0.2);
  EXPECT_EQ(curve.Segments()[1].GetKind(), ZCurveSegment::kStairs);
  EXPECT_EQ(curve.Segments()[2].GetKind(), ZCurveSegment::kLinear);
  EXPECT_EQ(curve.Evaluate(0.1), 1.0);

  curve.Compile(envelope, true, true);  // the stored x values
  EXPECT_EQ(curve.Segments()[1].GetKind(), ZCurveSegment::kLinear);
  EXPECT_EQ(curve.Evaluate(0.1), 0.0);
}

TEST(ZEnvelopeCurve, SmoothTypes) {
  ZEnvelope envelope;
  ZEnvelopeCurve curve;
  // "Smooth 2": the mean of the secants inside, 0 at the ends.
  Fill(envelope, {{0, 0, kPointSmooth2}, {1, 1, kPointSmooth2}, {2, 3, kPointSmooth2}});
  curve.Compile(envelope, false, false);
  ASSERT_EQ(curve.Segments().Count(), 4);
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.5), 0.3125);
  EXPECT_NEAR(curve.Segments()[1].SlopeAfter(0), 0.0, 1e-12);
  EXPECT_NEAR(curve.Segments()[1].SlopeBefore(1), 1.5, 1e-12);
  EXPECT_NEAR(curve.Segments()[2].SlopeAfter(1), 1.5, 1e-12);
  EXPECT_NEAR(curve.Segments()[2].SlopeBefore(2), 0.0, 1e-12);
  // A point at or below a neighbour's level gets slope 0.
  Fill(envelope, {{0, 1, kPointSmooth2}, {1, 0, kPointSmooth2}, {2, 1, kPointSmooth2}});
  curve.Compile(envelope, false, false);
  EXPECT_NEAR(curve.Segments()[1].SlopeBefore(1), 0.0, 1e-12);

  // "Smooth 1": the slope in which the left segment ends, 0 next to a
  // smooth segment.
  Fill(envelope, {{0, 0, kPointMode2}, {1, 1, kPointSmooth1}, {2, 1}});
  curve.Compile(envelope, false, false);
  EXPECT_NEAR(curve.Segments()[2].SlopeAfter(1), 1.0, 1e-12);
  EXPECT_NEAR(curve.Segments()[2].SlopeBefore(2), 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(curve.Evaluate(1.5), 1.125);
  Fill(envelope, {{0, 0, kPointSmooth1}, {1, 1, kPointSmooth1}, {2, 0}});
  curve.Compile(envelope, false, false);
  EXPECT_NEAR(curve.Segments()[1].SlopeBefore(1), 0.0, 1e-12);
}

TEST(ZEnvelopeCurve, CornerSmoothing) {
  using K = ZCurveSegment::Kind;
  ZEnvelope envelope;
  ZEnvelopeCurve curve;

  Corner(envelope, kSmoothingMode2, ZEnvelopePoint::kDefaultFlags, 1, 0);
  curve.Compile(envelope, false, false);
  EXPECT_EQ(Kinds(curve), (std::vector<K>{K::kConstant, K::kLinear, K::kCubic, K::kLinear, K::kConstant}));
  EXPECT_EQ(curve.Segments()[1].EndX(), 0.25);
  EXPECT_EQ(curve.Segments()[2].EndX(), 0.75);
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.5), 0.75);

  Corner(envelope, kSmoothingMode1, ZEnvelopePoint::kDefaultFlags, 1, 0);
  curve.Compile(envelope, false, false);
  ASSERT_EQ(curve.Segments()[2].GetKind(), K::kBezier);
  EXPECT_TRUE(curve.Segments()[2].IsPolynomialBezier());
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.5), 0.75);

  // Parametric corner: xa 0.25, xb 0.625, the tangents meet at the point.
  Corner(envelope, kSmoothingMode1, ZEnvelopePoint::kWholeRepeats, 1, 0.5);
  curve.Compile(envelope, false, false);
  ASSERT_EQ(curve.Segments()[2].GetKind(), K::kBezier);
  EXPECT_FALSE(curve.Segments()[2].IsPolynomialBezier());
  EXPECT_EQ(curve.Segments()[1].EndX(), 0.25);
  EXPECT_EQ(curve.Segments()[2].EndX(), 0.625);
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.25), 0.5);
  EXPECT_NEAR(curve.Evaluate(0.5), 2 * std::sqrt(2.0) - 2, 1e-12);
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.625), 0.75);

  // Both sides flat at the point's level: nothing to round.
  Fill(envelope, {{0, 0.5}, {0.5, 0.5}, {1, 0.5}});
  envelope.Point(1).SmoothX1 = 1;
  curve.Compile(envelope, false, false);
  EXPECT_EQ(curve.Segments().Count(), 4);
}

TEST(ZEnvelopeCurve, EvaluateArrayInPlace) {
  ZEnvelope envelope;
  Fill(envelope, {{0, 0}, {1, 1}});
  ZEnvelopeCurve curve;
  curve.Compile(envelope, false, false);
  float xs[] = {-1, 0.25f, 0.75f, 2, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
  curve.EvaluateArray(xs, xs, 6);
  const float expected[] = {0, 0.25f, 0.75f, 1, 0, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(xs[i], expected[i]) << i;
  curve.EvaluateArray(xs, xs, 0);
  curve.EvaluateArray(xs, xs, -3);
}

TEST(ZEnvelopeCurve, EvaluateArrayMatchesEvaluateOnAMixedEnvelope) {
  ZEnvelope envelope;
  Fill(envelope, {{0, 0.2, kPointMode1, 0.4}, {0.1, 0.9, kPointSaw, 0.3}, {0.25, 0.1, kPointSmooth2},
                  {0.4, 0.6, kPointDouble1, -0.5}, {0.6, 0.3, kPointFree1, 0.5}, {0.75, 0.8, kPointMode3, -0.6},
                  {0.9, 0.4, kPointSines, 0.25}, {1, 0.7}});
  envelope.Point(4).cx = -0.5;
  envelope.Point(5).SmoothX1 = 0.6;
  envelope.Point(5).SmoothingType = kSmoothingMode2;
  ZEnvelopeCurve curve;
  curve.Compile(envelope, false, false);
  std::vector<float> xs(301), out(301);
  for (int i = 0; i < 301; ++i) xs[i] = static_cast<float>(-0.1 + 1.2 * i / 300.0);
  std::swap(xs[10], xs[200]);  // out of order, too
  curve.EvaluateArray(out.data(), xs.data(), 301);
  for (int i = 0; i < 301; ++i) {
    const double x = xs[i];
    // Float and double arithmetic may put an x on either side of a saw edge.
    if (std::fabs(curve.Evaluate(x + 1e-5) - curve.Evaluate(x - 1e-5)) > 1e-2) continue;
    EXPECT_NEAR(out[i], curve.Evaluate(x), 2e-5) << x;
  }
}

// The array form splits the block into runs of one segment: each run must
// end exactly where a sample leaves its segment, wherever the sample sits
// in the block. Values at and beside every segment edge, in rising and
// falling order and with NaN and infinities between, give the same bits as
// each sample evaluated alone.
TEST(ZEnvelopeCurve, EvaluateArrayRunsEndAtEverySegmentEdge) {
  ZEnvelope envelope;
  // A jump at 0.5 (exact in float): there the wrong segment gives another
  // value.
  Fill(envelope, {{0, 0.2, kPointMode1, 0.4}, {0.1, 0.9, kPointMode2}, {0.25, 0.1, kPointSmooth2},
                  {0.4, 0.6, kPointDouble1, -0.5}, {0.5, 0.2}, {0.5, 0.8}, {0.6, 0.3, kPointFree1, 0.5}, {1, 0.7}});
  ZEnvelopeCurve curve;
  curve.Compile(envelope, false, false);
  ASSERT_GT(curve.Segments().Count(), 3);
  EXPECT_NE(curve.Evaluate(std::nextafter(0.5, 0.0)), curve.Evaluate(0.5));
  std::vector<float> edges;
  for (const ZCurveSegment& segment : curve.Segments()) {
    const float e = static_cast<float>(segment.EndX());
    if (std::fabs(e) > 10.0f) continue;
    const float below = std::nextafter(e, -1.0f), above = std::nextafter(e, 2.0f);
    edges.insert(edges.end(), {below, e, below, above, e, above, below});
  }
  std::vector<float> xs;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (int32_t shift = 0; shift < 3; ++shift) {  // edges at even and odd positions
    xs.insert(xs.end(), static_cast<size_t>(shift), -0.5f);
    xs.insert(xs.end(), edges.begin(), edges.end());
    xs.insert(xs.end(), {nan, 0.05f, 0.05f, inf, -inf, 0.3f});
    xs.insert(xs.end(), edges.rbegin(), edges.rend());
  }
  std::vector<float> whole(xs.size()), alone(xs.size());
  curve.EvaluateArray(whole.data(), xs.data(), static_cast<int32_t>(xs.size()));
  for (size_t i = 0; i < xs.size(); ++i) curve.EvaluateArray(&alone[i], &xs[i], 1);
  for (size_t i = 0; i < xs.size(); ++i)
    EXPECT_TRUE(std::memcmp(&whole[i], &alone[i], sizeof(float)) == 0)
        << "at " << i << " x " << xs[i] << ": " << whole[i] << " against " << alone[i];
}

// The run tests compare groups of four floats with each bound rounded up
// to a float: runs of every length up to seventeen (past a group of the
// widest processor's) into an edge from either side, at edges between two floats, on a float, at 0 and in the float
// subnormal range (where a flush of subnormal operands would read a float
// bound as 0), with that flush off and on, give the bits of each sample
// evaluated alone.
TEST(ZEnvelopeCurve, EvaluateArrayRunsOfFourEndAtEdgesBetweenFloatsAndNearZero) {
  // 0.1 and -0.7 round up to a float, 0.7 and -0.1 down.
  const double edges[] = {0.1, 0.7, -0.1, -0.7, 0.5, 0.0, 1e-39, -1e-42, 1e-300};
  for (const bool flush : {false, true}) {
    std::optional<ZScopedDenormalFlush> flushed;
    if (flush) flushed.emplace();
    for (const double edge : edges) {
      ZEnvelope envelope;
      envelope.MinX = -1.0;
      Fill(envelope, {{-1, 0.2}, {edge, 0.2}, {edge, 0.8}, {1, 0.7}});
      ZEnvelopeCurve curve;
      curve.Compile(envelope, false, false);
      std::vector<float> xs;
      for (const ZCurveSegment& segment : curve.Segments()) {
        const double end = segment.EndX();
        if (std::fabs(end) > 10.0) continue;
        const float e = static_cast<float>(end);
        const float below = std::nextafter(e, -1.0f), above = std::nextafter(e, 2.0f);
        const float farBelow = static_cast<float>(end - 0.05), farAbove = static_cast<float>(end + 0.05);
        for (int32_t length = 1; length <= 17; ++length)
          for (const float start : {farBelow, farAbove})
            for (const float x : {below, e, above}) {
              xs.push_back(start);
              xs.insert(xs.end(), static_cast<size_t>(length), x);
            }
      }
      std::vector<float> whole(xs.size()), alone(xs.size());
      curve.EvaluateArray(whole.data(), xs.data(), static_cast<int32_t>(xs.size()));
      for (size_t i = 0; i < xs.size(); ++i) curve.EvaluateArray(&alone[i], &xs[i], 1);
      for (size_t i = 0; i < xs.size(); ++i)
        ASSERT_TRUE(std::memcmp(&whole[i], &alone[i], sizeof(float)) == 0)
            << "edge " << edge << (flush ? " flushed" : "") << " at " << i << " x " << xs[i] << ": " << whole[i]
            << " against " << alone[i];
    }
  }
}

TEST(ZEnvelopeCurve, UnknownTypeLeavesAConstantAndRebuildsNextTime) {
  ZEnvelope envelope;
  envelope.MinY = -1;
  Fill(envelope, {{0, 0}, {0.5, 1, 20, 0.5}, {1, 0}});
  ZEnvelopeCurve curve;
  EXPECT_THROW(curve.Compile(envelope, false, false), ZException);
  EXPECT_EQ(curve.Segments().Count(), 1);
  EXPECT_EQ(curve.Evaluate(0.75), 0.0);
  EXPECT_EQ(curve.CompiledEnvelope(), nullptr);
  envelope.Point(1).Type = kPointMode2;
  envelope.Point(1).c = 0;
  EXPECT_TRUE(curve.Compile(envelope, false, false));  // counter unchanged, still rebuilt
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.75), 0.5);
}

TEST(ZEnvelopeCurve, TryCompileKeepsTheCurveWhileTheLockIsBusy) {
  ZReadWriteLock lock;
  ZEnvelope envelope;
  envelope.Lock = &lock;
  Fill(envelope, {{0, 0}, {1, 1}});
  ZEnvelopeCurve curve;
  EXPECT_TRUE(curve.TryCompile(envelope, false, false));
  Fill(envelope, {{0, 1}, {1, 1}});
  // An editor on another thread holds the lock while this thread tries.
  std::atomic<int> phase{0};
  std::thread editor([&] {
    lock.Lock(true, 1, false);
    phase.store(1);
    while (phase.load() != 2) std::this_thread::yield();
    lock.Unlock(1);
  });
  while (phase.load() != 1) std::this_thread::yield();
  EXPECT_FALSE(curve.TryCompile(envelope, false, false));
  phase.store(2);
  editor.join();
  EXPECT_EQ(curve.Evaluate(0.5), 0.5);
  EXPECT_TRUE(curve.TryCompile(envelope, false, false));
  EXPECT_EQ(curve.Evaluate(0.5), 1.0);
}

TEST(ZEnvelopeCurve, RebuildWithoutMorePointsDoesNotReallocate) {
  ZEnvelope envelope;
  std::vector<PointSpec> points;
  for (int i = 0; i < 20; ++i) points.push_back({i / 19.0, (i % 3) / 2.0, kPointMode1, 0.3});
  Fill(envelope, points);
  for (int i = 0; i < 20; ++i) envelope.Point(i).SmoothX1 = 0.5;
  ZEnvelopeCurve curve;
  curve.Compile(envelope, false, false);
  const ZCurveSegment* storage = curve.Segments().Data();
  envelope.RemovePoint(10, false, false);
  envelope.Changed();
  curve.Compile(envelope, false, false);
  EXPECT_EQ(curve.Segments().Data(), storage);
}

// Room reserved for 20 points holds the compile of 20 smoothed points and
// every copy of it; a copy of a smaller curve keeps the room too.
TEST(ZEnvelopeCurve, ReservedRoomHoldsCompilesAndCopiesWithoutReallocating) {
  ZEnvelope envelope;
  std::vector<PointSpec> points;
  for (int i = 0; i < 20; ++i) points.push_back({i / 19.0, (i % 3) / 2.0, kPointMode1, 0.3});
  Fill(envelope, points);
  for (int i = 0; i < 20; ++i) envelope.Point(i).SmoothX1 = 0.5;
  ZEnvelopeCurve source;
  source.ReserveFor(20);
  const ZCurveSegment* storage = source.Segments().Data();
  source.Compile(envelope, false, false);
  EXPECT_EQ(source.Segments().Data(), storage);

  ZEnvelopeCurve copy;
  copy.ReserveFor(20);
  const ZCurveSegment* copyStorage = copy.Segments().Data();
  copy.Assign(source);
  EXPECT_EQ(copy.Segments().Data(), copyStorage);
  ZEnvelope small;
  Fill(small, {{0, 0}, {1, 1}});
  ZEnvelopeCurve line;
  line.Compile(small, false, false);
  copy.Assign(line);
  EXPECT_EQ(copy.Segments().Data(), copyStorage);
  EXPECT_NEAR(copy.Evaluate(0.25), 0.25, 1e-12);
  copy.Assign(source);
  EXPECT_EQ(copy.Segments().Data(), copyStorage);
  for (double x : {0.0, 0.3, 0.77, 1.0}) EXPECT_EQ(copy.Evaluate(x), source.Evaluate(x)) << x;
}

TEST(ZEnvelopeCurve, OverrideSortOfManyPointsKeepsTheSegmentsInOrder) {
  // 60 work points: more than the stack scratch holds.
  ZEnvelope envelope;
  std::vector<PointSpec> points;
  for (int i = 0; i < 60; ++i) points.push_back({i / 59.0, i / 59.0});
  Fill(envelope, points);
  envelope.EnvelopeFlags |= ZEnvelope::kPointsPublished;
  envelope.SyncParameterPoints();
  for (int j = 0; j < 32; ++j) envelope.ParameterPoints[j].x = (31 - j) / 59.0;  // the first 32 reversed
  ZEnvelopeCurve curve;
  curve.Compile(envelope, false, false);
  const auto& segments = curve.Segments();
  for (int32_t k = 1; k < segments.Count(); ++k) ASSERT_LE(segments[k - 1].EndX(), segments[k].EndX()) << k;
  EXPECT_NEAR(curve.Evaluate(0.0), 31 / 59.0, 1e-12);  // the point now at x 0 is the old point 31
}

}  // namespace envelope_curve_test
