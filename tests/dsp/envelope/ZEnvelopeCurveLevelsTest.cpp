// A compiled envelope with one segment of every shape gives the same curve
// at kernel levels 7 (SSE), 8 (AVX2) and 9 (AVX-512), within the bounds of
// the wide curve-segment kernels, both when its segments render their runs
// and when EvaluateArray maps an array of x.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "dsp/envelope/ZEnvelope.h"
#include "dsp/envelope/ZEnvelopeCurve.h"
#include "dsp/kernels/ZCpuFeatureLevel.h"
#include "dsp/kernels/ZCurveSegmentKernels.h"
#include "dsp/kernels/ZVectorKernelTable.h"
#include "tests/dsp/ZKernelTestSupport.h"
#include "tests/support/ZUlps.h"

namespace envelope_curve_levels_test {

namespace {

constexpr int32_t kPoints = 4096;
constexpr double kStep = 1.0 / (kPoints - 1);

// Fourteen points over 0..1; the segment from each point has that point's
// type, so there is one segment of every shape.
void BuildEveryShape(ZEnvelope& envelope) {
  struct Spec {
    int32_t type;
    double c;
    double cx;
  };
  const Spec specs[] = {
      {kPointMode2, 0, 0},        // linear
      {kPointMode1, 0.5, 0},      // quadratic
      {kPointMode2, 0.6, 0},      // quartic
      {kPointMode3, 0.4, 0},      // power
      {kPointFree1, 0.5, 0.3},    // Bezier
      {kPointDouble1, 0.5, 0},    // two-piece quartic
      {kPointDouble2, 0.4, 0},    // two-piece power
      {kPointSmooth2, 0, 0},      // cubic
      {kPointStairs, 0.5, 0},     // 16 steps
      {kPointPulses, 0.4, 0},     // 10 pulses
      {kPointSaw, 0.3, 0},        // 6 teeth
      {kPointTriangles, 0.5, 0},  // 16 triangles
      {kPointSines, 0.6, 0},      // 23 waves
      {kPointMode2, 0, 0},        // the end point
  };
  const int32_t count = static_cast<int32_t>(std::size(specs));
  for (int32_t i = 0; i < count; ++i) {
    ZEnvelopePoint point(i / (count - 1.0), 0.1 + 0.2 * ((i * 3) % 5), specs[i].c);
    point.Type = specs[i].type;
    point.cx = specs[i].cx;
    envelope.AddPoint(point);
  }
  envelope.ChangeCounter = (envelope.ChangeCounter & 0xFFFF) + 1;
}

// The bound of a segment's kernels against the SSE build, in float ulps of
// the envelope's range 0..1 (ZCurveSegmentAvx2.h).
double BoundOf(ZCurveSegment::Kind kind) {
  switch (kind) {
    case ZCurveSegment::kPower:
    case ZCurveSegment::kSplitPower:
      return 256;
    case ZCurveSegment::kQuadratic:
    case ZCurveSegment::kSines:
      return 2;
    default:
      return 1;
  }
}

// The curve from x = 0 at kStep over kPoints values, segment by segment:
// each renders the values up to its end, the last all that remain.
std::vector<float> RenderRange(const ZEnvelopeCurve& curve) {
  std::vector<float> out(kPoints);
  const auto& segments = curve.Segments();
  int32_t done = 0;
  double x = 0.0;
  for (int32_t s = 0; s < segments.Count() && done < kPoints; ++s) {
    const ZCurveSegment& segment = segments[s];
    const bool last = s == segments.Count() - 1;
    const double reach = std::ceil((segment.EndX() - x) / kStep);
    const int32_t count =
        last ? kPoints - done : static_cast<int32_t>(std::fmin(std::fmax(reach, 0.0), kPoints - done));
    segment.RenderFloat(out.data() + done, x, kStep, count);
    done += count;
    x += count * kStep;
  }
  return out;
}

// The kind of the segment that holds each x.
std::vector<ZCurveSegment::Kind> KindsAt(const ZEnvelopeCurve& curve, const std::vector<float>& xs) {
  std::vector<ZCurveSegment::Kind> kinds;
  const auto& segments = curve.Segments();
  int32_t s = 0;
  for (const float x : xs) {
    while (s < segments.Count() - 1 && !(x < segments[s].EndX())) ++s;
    kinds.push_back(segments[s].GetKind());
  }
  return kinds;
}

class EnvelopeCurveLevels : public ::testing::Test {
 protected:
  void TearDown() override { kerneltest::UseLevel(-1); }
  static void UseLevel(int32_t level) { kerneltest::UseLevel(level); }
  static std::vector<int32_t> Levels() {
    std::vector<int32_t> levels;
    for (const int32_t level : {7, 8, 9})
      if (kerneltest::ProgramRunsLevel(level)) levels.push_back(level);
    return levels;
  }
};

TEST_F(EnvelopeCurveLevels, EveryShapeAgreesAtEachLevelRenderedAndEvaluated) {
  ZEnvelope envelope;
  BuildEveryShape(envelope);
  ZEnvelopeCurve curve;
  curve.Compile(envelope, false, false);
  std::set<ZCurveSegment::Kind> kinds;
  for (const ZCurveSegment& segment : curve.Segments()) {
    kinds.insert(segment.GetKind());
    if (segment.GetKind() == ZCurveSegment::kBezier) {
      EXPECT_FALSE(segment.IsPolynomialBezier());
    }
  }
  EXPECT_EQ(kinds.size(), 14u) << "every shape and the constant ends";

  std::vector<float> xs(kPoints);
  for (int32_t i = 0; i < kPoints; ++i) xs[i] = static_cast<float>(i * kStep);
  const std::vector<ZCurveSegment::Kind> kindAt = KindsAt(curve, xs);

  std::vector<float> rendered7, evaluated7;
  for (const int32_t level : Levels()) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    UseLevel(level);
    const std::vector<float> rendered = RenderRange(curve);
    std::vector<float> evaluated(kPoints);
    curve.EvaluateArray(evaluated.data(), xs.data(), kPoints);
    if (level == 7) {
      rendered7 = rendered;
      evaluated7 = evaluated;
      continue;
    }
    for (int32_t i = 0; i < kPoints; ++i) {
      const double bound = BoundOf(kindAt[i]);
      EXPECT_LE(testsupport::UlpsAtScale(rendered[i], rendered7[i], 1.0), bound) << "rendered at " << i;
      EXPECT_LE(testsupport::UlpsAtScale(evaluated[i], evaluated7[i], 1.0), bound) << "evaluated at " << i;
    }
  }
}

// The two-piece segments render their first piece up to the last x before
// the split and the second from there, at every level: the segment's
// render equals the one-piece kernel of that level called for each piece,
// split at the element the segment's arithmetic chooses.
TEST_F(EnvelopeCurveLevels, TwoPieceSegmentsSplitAtTheSameElementAtEachLevel) {
  ZEnvelope envelope;
  BuildEveryShape(envelope);
  ZEnvelopeCurve curve;
  curve.Compile(envelope, false, false);
  int32_t found = 0;
  for (const ZCurveSegment& segment : curve.Segments()) {
    const ZCurveSegment::Kind kind = segment.GetKind();
    if (kind != ZCurveSegment::kSplitQuartic && kind != ZCurveSegment::kSplitPower) continue;
    ++found;
    const double* record = segment.Record();
    const double split = record[12];
    // A run from just after the segment's start (half a segment back from
    // the split) to its end.
    const double x0 = split - 0.5 / 13 + 0.3 * kStep;
    const int32_t n = static_cast<int32_t>((segment.EndX() - x0) / kStep);
    const int32_t first = static_cast<int32_t>((split - x0) / kStep) + 1;
    ASSERT_GT(first, 8);
    ASSERT_LT(first, n - 8);
    EXPECT_LT(x0 + (first - 1) * kStep, split);
    EXPECT_GE(x0 + first * kStep, split);
    const auto& render =
        kind == ZCurveSegment::kSplitQuartic ? zkernel::RenderQuarticSegment : zkernel::RenderPowerSegment;
    for (const int32_t level : Levels()) {
      SCOPED_TRACE(testing::Message() << (kind == ZCurveSegment::kSplitQuartic ? "quartic" : "power") << " level "
                                      << level);
      UseLevel(level);
      std::vector<float> out(n), expected(n);
      segment.RenderFloat(out.data(), x0, kStep, n);
      render(record, expected.data(), x0, kStep, first);
      render(record + 6, expected.data() + first, x0 + first * kStep, kStep, n - first);
      EXPECT_EQ(out, expected);
    }
  }
  EXPECT_EQ(found, 2);
}

}  // namespace

}  // namespace envelope_curve_levels_test
