// The envelope model: points held in order and inside the ranges, the edits
// and the change counter they advance, and the labels of point shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/ZException.h"
#include "core/ZUTF8.h"
#include "dsp/envelope/ZEnvelope.h"
#include "settings/ZSettingsTree.h"

namespace envelope_model_test {

namespace {

constexpr uint8_t kFixedX = ZEnvelopePoint::kFixedX;
constexpr uint8_t kFixedY = ZEnvelopePoint::kFixedY;
constexpr uint8_t kLocked = ZEnvelopePoint::kLocked;

// extraFlags is OR'ed onto the flags the ZEnvelopePoint constructor sets, so 0 means the default
// flags and not an empty flag byte.
struct PointSpec {
  double x;
  double y;
  uint8_t extraFlags;
};

// Replaces all points with the specs, in the order given and with a curve amount of 0. It neither
// sorts nor constrains by itself, which lets the tests pass points that are out of order or out of
// range and then call the operation under test.
void Fill(ZEnvelope& envelope, const std::vector<PointSpec>& points) {
  envelope.DeletePoints();
  for (const PointSpec& spec : points) {
    ZEnvelopePoint point(spec.x, spec.y, 0.0);
    point.Flags |= spec.extraFlags;
    envelope.AddPoint(point);
  }
}

// Copies the x values in stored order, so a test can compare positions and point count in one
// expectation.
std::vector<double> Xs(const ZEnvelope& envelope) {
  std::vector<double> xs;
  for (int32_t i = 0; i < envelope.Count(); ++i) xs.push_back(envelope.Point(i).x);
  return xs;
}

std::vector<double> Ys(const ZEnvelope& envelope) {
  std::vector<double> ys;
  for (int32_t i = 0; i < envelope.Count(); ++i) ys.push_back(envelope.Point(i).y);
  return ys;
}

// The string is built from pointer and size, so it does not depend on a terminating zero in the
// buffer.
std::string Utf8(const ZString& text) {
  const ZBuffer bytes = ConvertToUTF8(text, false);
  return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size()));
}

}  // namespace

TEST(ZEnvelope, NewEnvelopeAndResetToLine) {
  ZEnvelope envelope;
  EXPECT_EQ(envelope.Count(), 0);
  EXPECT_NE(envelope.ChangeCounter, -1);
  EXPECT_EQ(envelope.MinX, 0.0);
  EXPECT_EQ(envelope.MaxX, 1.0);
  EXPECT_EQ(envelope.MinY, 0.0);
  EXPECT_EQ(envelope.MaxY, 1.0);
  EXPECT_EQ(envelope.EnvelopeFlags, 0x0A);
  EXPECT_TRUE(envelope.Assignable);
  EXPECT_EQ(envelope.Lock, nullptr);
  EXPECT_EQ(envelope.ParameterPoints[31].x, 0.0);
  EXPECT_EQ(envelope.ParameterPoints[31].Flags, 0x8C);

  // A new envelope starts with a drawn counter, so a known value is set first. ResetToLine then
  // advances it by two steps, not one.
  envelope.ChangeCounter = 100;
  envelope.ResetToLine(0.0, 1.0);
  ASSERT_EQ(envelope.Count(), 2);
  EXPECT_EQ(envelope.ChangeCounter, 102);
  for (int32_t i = 0; i < 2; ++i) {
    // 0x8D is the default 0x8C seen above plus bit 0, so the ends of a reset line carry one flag
    // more than a plain point.
    EXPECT_EQ(envelope.Point(i).Flags, 0x8D);
    EXPECT_EQ(envelope.Point(i).Type, kPointMode2);
    EXPECT_EQ(envelope.ParameterPoints[i].x, envelope.Point(i).x);
  }
  EXPECT_EQ(envelope.Point(0).x, 0.0);
  EXPECT_EQ(envelope.Point(1).y, 1.0);
}

TEST(ZEnvelope, CounterDrawsFromTheRandomStateAndStepsPastWrap) {
  // The draw is bits 16..47 of the next state, taken as signed; -1 becomes 0.
  const uint64_t saved = ZRandomState::Get();
  // With state 0 the next state is just the increment, 11. Bits 16..47 of 11 are all zero, so this
  // draw gives a counter of 0.
  ZRandomState::Set(0);
  const uint64_t next = (0 * ZRandomState::kMultiplier + ZRandomState::kIncrement) & ZRandomState::kMask;
  ZEnvelope drawn;
  EXPECT_EQ(drawn.ChangeCounter, static_cast<int32_t>(static_cast<uint32_t>(next >> 16)));
  // A state whose next draw is all ones: x * a + 11 = 0xFFFFFFFF << 16 (mod 2^48).
  const uint64_t target = uint64_t{0xFFFFFFFF} << 16;
  uint64_t inverse = 1;  // a^-1 mod 2^48 by Newton's iteration
  // For an odd multiplier, 1 is already the inverse modulo 2. Each round doubles the number of
  // correct low bits, 1, 2, 4 up to 64, so six rounds cover the 48 that are needed.
  for (int i = 0; i < 6; ++i) inverse = (inverse * (2 - ZRandomState::kMultiplier * inverse)) & ZRandomState::kMask;
  // The subtraction may wrap below zero, which does no harm: unsigned arithmetic is modulo 2^64, a
  // multiple of 2^48, and the mask then keeps the right residue.
  ZRandomState::Set(((target - ZRandomState::kIncrement) * inverse) & ZRandomState::kMask);
  ZEnvelope allOnes;
  EXPECT_EQ(allOnes.ChangeCounter, 0);
  // The random state is shared beyond this test, so the value saved at the start is put back.
  ZRandomState::Set(saved);

  struct Case {
    int32_t before;
    int32_t after;
  };
  // A plain increment would take -2 to -1, the value the counter must not hold, so the step lands
  // on 0. INT32_MAX wraps to INT32_MIN without signed overflow, and the next step from there goes
  // straight to 0. All three negative starts therefore end at 0.
  for (const Case& c : {Case{5, 6}, Case{-1, 0}, Case{-2, 0}, Case{INT32_MAX, INT32_MIN}, Case{INT32_MIN, 0}}) {
    drawn.ChangeCounter = c.before;
    drawn.StepChangeCounter();
    EXPECT_EQ(drawn.ChangeCounter, c.after) << c.before;
  }
}

TEST(ZEnvelope, ConstrainPointsCases) {
  struct Case {
    const char* what;
    std::vector<PointSpec> points;
    std::vector<double> xs;
  };
  // In the first case 0.2 may not lie below its predecessor and is raised to 0.5. Next to a point
  // that cannot move, the free one gives way and keeps a gap of 1e-10: 0.3 goes just above a fixed
  // 0.5, and 0.6 goes just below a locked 0.4. Two fixed points are not pushed at all; only their
  // order changes, from 0.7, 0.2 to 0.2, 0.7.
  const Case cases[] = {
      {"decrease is pushed forward, then kept by the sort", {{0.5, 0, 0}, {0.2, 0, 0}, {0.8, 0, 0}}, {0.5, 0.5, 0.8}},
      {"free point after a FixedX point", {{0.5, 0, kFixedX}, {0.3, 0, 0}}, {0.5, 0.5 + 1e-10}},
      {"free point before a Locked point", {{0.6, 0, 0}, {0.4, 0, kLocked}}, {0.4 - 1e-10, 0.4}},
      {"clamped into the X range", {{-3, 0, 0}, {7, 0, 0}}, {0.0, 1.0}},
      {"two fixed points keep their places", {{0.7, 0, kFixedX}, {0.2, 0, kFixedX}}, {0.2, 0.7}},
  };
  for (const Case& c : cases) {
    ZEnvelope envelope;
    Fill(envelope, c.points);
    envelope.ConstrainPoints();
    const std::vector<double> xs = Xs(envelope);
    ASSERT_EQ(xs.size(), c.xs.size()) << c.what;
    // EXPECT_DOUBLE_EQ allows four units in the last place, about 1e-16 each near 0.5, so the
    // 1e-10 gap is still really checked.
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_DOUBLE_EQ(xs[i], c.xs[i]) << c.what << " point " << i;
  }
}

// A NaN fails every ordered comparison, so a clamp has to be written with care to replace it. Here
// 2.0 becomes 1, and both NaN and -1.0 become 0.
TEST(ZEnvelope, ConstrainClampsYAndTurnsNaNIntoTheLowerBound) {
  ZEnvelope envelope;
  Fill(envelope, {{0.1, 2.0, 0}, {0.2, std::numeric_limits<double>::quiet_NaN(), 0}, {0.3, -1.0, 0}});
  envelope.ConstrainPoints();
  EXPECT_EQ(Ys(envelope), (std::vector<double>{1.0, 0.0, 0.0}));
  // Inverted bounds: the lower bound wins.
  envelope.MinY = 0.8;
  envelope.MaxY = 0.2;
  envelope.ConstrainPoints();
  EXPECT_EQ(Ys(envelope), (std::vector<double>{0.8, 0.8, 0.8}));
}

// ParameterPoints[0].x is set apart from the point's own x. A resync on every call would overwrite
// that 0.9, so the first call must leave it alone. The second call clamps x from -1 to 0, and that
// move is what copies the point over.
TEST(ZEnvelope, ConstrainResyncsPublishedPointsOnlyWhenXMoved) {
  ZEnvelope envelope;
  envelope.EnvelopeFlags |= ZEnvelope::kPointsPublished;
  Fill(envelope, {{0.2, 0.5, 0}, {0.4, 0.5, 0}});
  envelope.ParameterPoints[0].x = 0.9;  // a parameter's own value
  envelope.ConstrainPoints();           // nothing moves
  EXPECT_EQ(envelope.ParameterPoints[0].x, 0.9);
  envelope.Point(0).x = -1.0;
  envelope.ConstrainPoints();
  EXPECT_EQ(envelope.ParameterPoints[0].x, 0.0);
}

TEST(ZEnvelope, SortKeepsEqualPointsInOrderAndPutsFullyFixedFirst) {
  ZEnvelope envelope;
  // The y values act as labels. The point at 0.1 comes first; of the three at 0.3, the one with
  // both fixed flags (0.2) leads, and the free ones, 0.1 and 0.3, stay in the order they were
  // added.
  Fill(envelope, {{0.3, 0.1, 0}, {0.3, 0.2, kFixedX | kFixedY}, {0.3, 0.3, 0}, {0.1, 0.4, 0}});
  envelope.SortPoints();
  EXPECT_EQ(Ys(envelope), (std::vector<double>{0.4, 0.2, 0.1, 0.3}));

  // Enough points for the pooled scratch, in reverse order.
  std::vector<PointSpec> many;
  // The x values fall from 1 in steps of 1/3000 and are all different, so the strict comparison
  // below also fails if the sort writes a point twice.
  for (int i = 0; i < 3000; ++i) many.push_back({1.0 - i / 3000.0, static_cast<double>(i), 0});
  Fill(envelope, many);
  envelope.SortPoints();
  for (int32_t i = 1; i < envelope.Count(); ++i) ASSERT_LT(envelope.Point(i - 1).x, envelope.Point(i).x);
}

TEST(ZEnvelope, RemovalOperations) {
  ZEnvelope envelope;
  Fill(envelope, {{0, 0, 0}, {0.5, 0.5, 0}});
  // With two points, -1 and 2 are the nearest indices outside the valid range 0..1. ADD_FAILURE is
  // reached only when no exception is thrown, and the count afterwards shows that a refused
  // removal changes nothing.
  for (int32_t bad : {-1, 2}) {
    try {
      envelope.RemovePoint(bad, false, true);
      ADD_FAILURE() << bad;
    } catch (const ZException& e) {
      EXPECT_EQ(Utf8(e.Message()), "Index out of range.");
    }
  }
  EXPECT_EQ(envelope.Count(), 2);

  Fill(envelope, {{0, 0, 0}, {0.2, 0, ZEnvelopePoint::kSelected | kFixedY}, {0.4, 0, ZEnvelopePoint::kSelected},
                  {0.6, 0, ZEnvelopePoint::kSelected | kFixedX}, {0.8, 0, 0}});
  EXPECT_EQ(envelope.CountSelectedPoints(), 3);
  // Three points are selected, but only the one at 0.4 goes: either fixed flag alone, FixedY at
  // 0.2 or FixedX at 0.6, protects a point from removal.
  envelope.RemoveSelectedPoints();
  EXPECT_EQ(Xs(envelope), (std::vector<double>{0, 0.2, 0.6, 0.8}));
  envelope.SelectAll();
  EXPECT_EQ(envelope.CountSelectedPoints(), 4);
  envelope.DeselectAll();
  EXPECT_EQ(envelope.CountSelectedPoints(), 0);

  Fill(envelope, {{0, 0, 0}, {0, 5e-11, 0}, {0, 0, 0}, {0.5, 0, 0}, {0.5, 1, 0}});
  // The first three points lie within 5e-11 of each other with equal y and collapse into the
  // first. The two at x = 0.5 differ in y, which makes a vertical jump, so both must stay.
  envelope.RemoveDuplicatePoints();
  EXPECT_EQ(Xs(envelope), (std::vector<double>{0, 0.5, 0.5}));

  // Storage follows the count after removals with shrink.
  std::vector<PointSpec> twenty(20, PointSpec{0.5, 0.5, 0});
  Fill(envelope, twenty);
  // Twenty points added one by one leave room for 32. The shrinking removals then bring the
  // capacity down to exactly the three points left.
  EXPECT_EQ(envelope.Points.Capacity(), 32);
  while (envelope.Count() > 3) envelope.RemovePoint(0, false, true);
  EXPECT_EQ(envelope.Points.Capacity(), 3);
}

TEST(ZEnvelope, FitY) {
  struct Case {
    double minY, maxY;
    std::vector<double> ys;
    bool keepFirst;
    std::vector<double> expected;
  };
  // Without keepFirst the lowest and highest y move to MinY and MaxY. With it the first point
  // stays put: for 0, 0.25, 0.5 in the range -1..1, the middle value lies halfway up the data and
  // ends halfway up the range, at 0. Equal values have no height to stretch, so they are left as
  // they are.
  const Case cases[] = {
      {0, 1, {0.25, 0.5}, false, {0, 1}},
      {0, 1, {0.25, 0.5}, true, {0.25, 1}},
      // A range that does not start at 0: the later points land inside it.
      {-1, 1, {0, 0.5}, true, {0, 1}},
      {-1, 1, {0, 0.25, 0.5}, true, {0, 0, 1}},
      {0, 1, {0.3, 0.3}, false, {0.3, 0.3}},  // flat: nothing
      {0, 1, {0.3}, false, {0.3}},            // one point: nothing
  };
  for (const Case& c : cases) {
    ZEnvelope envelope;
    envelope.MinY = c.minY;
    envelope.MaxY = c.maxY;
    std::vector<PointSpec> points;
    for (size_t i = 0; i < c.ys.size(); ++i) points.push_back({0.1 * static_cast<double>(i), c.ys[i], 0});
    Fill(envelope, points);
    const int32_t counter = envelope.ChangeCounter;
    envelope.FitY(c.keepFirst);
    const std::vector<double> ys = Ys(envelope);
    for (size_t i = 0; i < ys.size(); ++i) EXPECT_DOUBLE_EQ(ys[i], c.expected[i]) << i;
    // FitY moves points without stepping the counter, so the call alone does not show up as a
    // change to code that watches it.
    EXPECT_EQ(envelope.ChangeCounter, counter);
  }
}

TEST(ZEnvelope, FindPointBeforeAndAllPointsAtY) {
  ZEnvelope envelope;
  // An empty envelope gives 0 here, although there is no point 0, so a caller must check the count
  // before using the index.
  EXPECT_EQ(envelope.FindPointBefore(0.5), 0);
  EXPECT_TRUE(envelope.AllPointsAtY(0.3));
  Fill(envelope, {{0, 0.5, 0}, {0.5, 0.5, 0}, {1, 0.5 + 5e-11, 0}});
  // An exact hit returns that point, so 0.5 gives 1. Before the first point the result is -1; from
  // the last point on it is Count(), here 3. Neither of these is a valid index.
  const std::pair<double, int32_t> cases[] = {{0.25, 0}, {0.5, 1}, {-1, -1}, {1, 3}, {2, 3}};
  for (const auto& [x, index] : cases) EXPECT_EQ(envelope.FindPointBefore(x), index) << x;
  EXPECT_TRUE(envelope.AllPointsAtY(0.5));
  EXPECT_FALSE(envelope.AllPointsAtY(0.6));
}

TEST(ZEnvelope, ScaleAndOffset) {
  ZEnvelope envelope;
  Fill(envelope, {{0.25, 0.5, 0}, {0.5, 0.25, 0}});
  envelope.ChangeCounter = 50;
  const int32_t counter = envelope.ChangeCounter;
  // The last argument decides whether the bounds move with the points. With true, MaxX doubles to
  // 2; with false only the points do, and the second one lands exactly on that bound.
  envelope.ScaleX(2, true);
  EXPECT_EQ(envelope.MaxX, 2.0);
  EXPECT_EQ(Xs(envelope), (std::vector<double>{0.5, 1.0}));
  envelope.ScaleX(2, false);
  EXPECT_EQ(envelope.MaxX, 2.0);
  EXPECT_EQ(Xs(envelope), (std::vector<double>{1.0, 2.0}));
  envelope.ScaleY(2, false);
  EXPECT_EQ(Ys(envelope), (std::vector<double>{1.0, 0.5}));
  envelope.Offset(0.5, -1, true);
  EXPECT_EQ(envelope.MinX, 0.5);
  EXPECT_EQ(envelope.MinY, -1.0);
  EXPECT_EQ(Xs(envelope), (std::vector<double>{1.5, 2.5}));
  EXPECT_EQ(envelope.ParameterPoints[1].y, -0.5);
  // Each of the four edits above steps the counter once.
  EXPECT_EQ(envelope.ChangeCounter, counter + 4);
}

TEST(ZEnvelope, AssignCopiesPointsAndOptionsAndDrawsANewCounter) {
  ZEnvelope source;
  Fill(source, {{0, 0, 0}, {0.3, 0.6, 0}, {1, 1, 0}});
  source.EnvelopeFlags = 0x0F;
  source.Assignable = false;
  source.MaxY = 4;
  source.Tempo = 120;
  source.SnapToGridY = true;
  source.ParameterPoints[5].y = 0.75;
  ZEnvelope copy;
  // Opposite nibbles show which bits Assign takes. The result 0xFE has bits 1 to 3 from the
  // source, while bit 0 and the upper nibble are the target's own.
  copy.EnvelopeFlags = 0xF0;
  const uint64_t state = ZRandomState::Get();
  copy.Assign(source);
  // Rewinding to the state saved before Assign makes the next constructor repeat the same draw, so
  // equal counters prove that Assign drew a new one instead of copying the source's.
  ZRandomState::Set(state);
  ZEnvelope fresh;  // the same draw
  EXPECT_EQ(copy.ChangeCounter, fresh.ChangeCounter);
  EXPECT_EQ(copy.EnvelopeFlags, 0xFE);
  // The source has false here: Assignable belongs to the target and is not copied.
  EXPECT_TRUE(copy.Assignable);
  EXPECT_EQ(copy.MaxY, 4.0);
  EXPECT_EQ(copy.Tempo, 120.0);
  EXPECT_TRUE(copy.SnapToGridY);
  EXPECT_EQ(copy.ParameterPoints[5].y, 0.75);
  EXPECT_EQ(Xs(copy), Xs(source));
  EXPECT_NE(&copy.Point(1), &source.Point(1));
  EXPECT_EQ(copy.Points.Capacity(), 3);
}

TEST(ZEnvelopePoint, CopyStyleTakesTypeAndStyleBits) {
  ZEnvelopePoint from(0, 0, 0);
  from.Type = kPointSaw;
  from.SmoothingType = kSmoothingMode2;
  from.Flags = ZEnvelopePoint::kWholeRepeats | kFixedY;
  ZEnvelopePoint to(0.5, 0.5, 0.2);
  to.Flags = ZEnvelopePoint::kSymmetricSmoothing | ZEnvelopePoint::kSelected | kFixedX;
  to.CopyStyle(from);
  EXPECT_EQ(to.Type, kPointSaw);
  EXPECT_EQ(to.SmoothingType, kSmoothingMode2);
  // The two style bits are replaced, not merged: SymmetricSmoothing is cleared because the source
  // lacks it. Selected and FixedX stay with the target, and the source's FixedY is not taken over.
  EXPECT_EQ(to.Flags, ZEnvelopePoint::kWholeRepeats | ZEnvelopePoint::kSelected | kFixedX);
  EXPECT_EQ(to.c, 0.2);
}

TEST(ZEnvelopePoint, GetCurveText) {
  struct Case {
    int32_t type;
    double c;
    double cx;
    bool wholeRepeats;
    const char* text;
  };
  // The repeat counts in these cases fit n = 64·c²: 0.25 gives 4, 0.5 gives 16 and 0.2 gives 2.56,
  // shown as 3. Free shapes show cx before c. Smooth shapes and the unknown type 20 give an empty
  // text.
  const Case cases[] = {
      {kPointMode2, 0.5, 0, true, "50%"},
      {kPointMode1, -0.35, 0, true, "-35%"},
      {kPointDouble2, 0.125, 0, true, "12%"},  // ties to even
      {kPointFree1, 0.1, -0.25, true, "-25% x 10%"},
      {kPointStairs, 0.25, 0, true, "4 stairs"},
      {kPointSaw, 0.1, 0, true, "1 tooth"},
      {kPointPulses, 0.5, 0, true, "16 pulses"},
      {kPointTriangles, 0.05, 0, false, "1 triangle"},  // n = 0.16, at least 0.5
      {kPointSines, 0.2, 0, false, "3 waves"},          // n = 2.56
      {kPointSaw, 0.2, 0, true, "3 teeth"},
      {kPointSmooth1, 0.5, 0, true, ""},
      {kPointSmooth2, 0.5, 0, true, ""},
      {20, 0.5, 0, true, ""},
  };
  for (const Case& c : cases) {
    ZEnvelopePoint point(0, 0, c.c);
    point.Type = c.type;
    point.cx = c.cx;
    if (!c.wholeRepeats) point.Flags &= static_cast<uint8_t>(~ZEnvelopePoint::kWholeRepeats);
    EXPECT_EQ(Utf8(point.GetCurveText()), c.text) << c.type << " " << c.c;
  }
}

TEST(ZEnvelope, IsFlatAtAsksEveryPointForOneLevel) {
  struct Case {
    std::vector<double> ys;
    double level;
    bool flat;
  };
  // No points count as flat, 5e-11 is inside the tolerance and 2e-10 outside. Equal points are not
  // enough: three at 6 are not flat at 0. A NaN must make the answer false, which needs a test for
  // "within" rather than "not beyond".
  const Case cases[] = {
      {{}, 0.0, true},          {{0.0, 0.0}, 0.0, true},           {{0.0, 5e-11}, 0.0, true},
      {{0.0, 2e-10}, 0.0, false}, {{6.0, 6.0, 6.0}, 6.0, true},    {{6.0, 6.0, 6.0}, 0.0, false},
      {{std::nan(""), 0.0}, 0.0, false},
  };
  for (const Case& c : cases) {
    ZEnvelope envelope;
    envelope.MinY = -100.0;
    envelope.MaxY = 100.0;
    double x = 0.0;
    // y is written again through the reference AddPoint returns, so the stored value is the case's
    // own, NaN included.
    for (const double y : c.ys) envelope.AddPoint(ZEnvelopePoint(x += 0.1, y, 0.0)).y = y;
    EXPECT_EQ(envelope.IsFlatAt(c.level, 1e-10), c.flat) << c.ys.size() << " points at " << c.level;
  }
}

}  // namespace envelope_model_test
