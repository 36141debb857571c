// The envelope modulators' stage envelope: boundaries and points from the
// settings, stage times snapped to the tempo, and settings or tempos a host
// or a damaged document can give that must still build a finite envelope.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/envelope/ZEnvelope.h"
#include "modulation/ZADSRStageEnvelope.h"
#include "modulation/ZADSRStageQuantiser.h"

namespace ZADSRStageEnvelopeTest {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Members are in the order of the brace lists below. The curve c belongs to the segment that
// starts at the point, so the last point's c shapes nothing.
struct Point {
  double x, y, c;
};

// Copies the points into plain values, so that they can be compared member by member without
// tolerance.
std::vector<Point> PointsOf(const ZEnvelope& envelope) {
  std::vector<Point> points;
  for (int32_t i = 0; i < envelope.Count(); ++i)
    points.push_back({envelope.Point(i).x, envelope.Point(i).y, envelope.Point(i).c});
  return points;
}

// Puts the boundaries in time order. The tests below rely on it: neighbours must not decrease, and
// index 3 is DecayEnd.
std::vector<double> Boundaries(const ZADSRStageTimes& t) {
  return {t.DelayEnd, t.AttackEnd, t.HoldEnd, t.DecayEnd, t.ReleaseStart, t.ReleaseEnd};
}

// The default attack and decay are 0.01 s, or 480 samples each; the sustain and the release are
// 0.05 s, or 2400 each. With no delay or hold the boundaries run 0, 480, 480, 960, 3360, 5760.
TEST(ZADSRStageEnvelope, DefaultsAt48kHzGiveTheFiveStagePointsAndACurveThatFollowsThem) {
  ZEnvelope envelope;
  const int32_t counter = envelope.ChangeCounter;
  const ZADSRStageTimes t = ZADSRStageEnvelope::Build(ZADSREnvelopeSettings{}, kStageSyncOff, 120.0, 48000.0, envelope);
  EXPECT_EQ(Boundaries(t), (std::vector<double>{0, 480, 480, 960, 3360, 5760}));
  const std::vector<Point> points = PointsOf(envelope);
  // The sustain ends 1e-10 samples before ReleaseStart, which leaves room for a separate point
  // exactly at 3360 when the release starts from another level. The first curve is -0.0 because
  // the attack shape enters negated; it compares equal to 0.
  const std::vector<Point> expected = {{0, 0, -0.0}, {480, 1, 0}, {960, 0.5, 0}, {3360 - 1e-10, 0.5, 0}, {5760, 0, 0}};
  ASSERT_EQ(points.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(points[i].x, expected[i].x) << i;
    EXPECT_EQ(points[i].y, expected[i].y) << i;
    EXPECT_EQ(points[i].c, expected[i].c) << i;
    EXPECT_EQ(envelope.Point(i).Flags & (ZEnvelopePoint::kSymmetricSmoothing | ZEnvelopePoint::kCenteredZone), 0) << i;
  }
  EXPECT_EQ(envelope.MinX, 0.0);
  EXPECT_EQ(envelope.MaxX, 5760.0);
  // Only a difference is required, so the counter may advance by more than one during a build.
  EXPECT_NE(envelope.ChangeCounter, counter);
  // Midway through the attack (240 of 480) a straight line gives 0.5; 2000 lies in the sustain;
  // 4560 is halfway from 3360 to 5760, so the release has fallen from 0.5 to 0.25.
  EXPECT_NEAR(envelope.EvaluateAt(240.0), 0.5, 1e-9);
  EXPECT_NEAR(envelope.EvaluateAt(2000.0), 0.5, 1e-9);
  EXPECT_NEAR(envelope.EvaluateAt(4560.0), 0.25, 1e-9);
}

// Each case lists the whole expected envelope, so an unwanted extra point fails on the count
// before any point is compared.
TEST(ZADSRStageEnvelope, OptionalPointsAppearOnlyWhenTheirStageExists) {
  struct Case {
    const char* name;
    ZADSREnvelopeSettings settings;
    std::vector<Point> points;
  };
  ZADSREnvelopeSettings full;
  full.Sustain = 1.0;
  // With a sustain of 0 the release would have nothing to fall from, so a second point at 3360
  // lifts the level to 0.5. The point just before it keeps the sustain itself at 0.
  ZADSREnvelopeSettings silent;
  silent.Sustain = 0.0;
  // Delay and hold add 480 samples each, so the attack runs from 480 to 960, the decay from 1440
  // to 1920 and the release from 4320 to 6720. An attack shape of 0.25 appears as curve -0.25,
  // while the decay and release shapes keep their sign.
  ZADSREnvelopeSettings delayed;
  delayed.Delay = 0.01;
  delayed.Hold = 0.01;
  delayed.HoldLevel = 0.8;
  delayed.AttackShape = 0.25;
  delayed.DecayShape = 0.5;
  delayed.ReleaseShape = -0.5;
  delayed.Smoothing = 0.3;
  const Case cases[] = {
      {"sustain and hold level 1: no decay point", full, {{0, 0, 0}, {480, 1, 0}, {3360 - 1e-10, 1, 0}, {5760, 0, 0}}},
      {"no sustain: a release from 0.5", silent,
       {{0, 0, 0}, {480, 1, 0}, {960, 0, 0}, {3360 - 1e-10, 0, 0}, {3360, 0.5, 0}, {5760, 0, 0}}},
      {"delay, hold and shapes", delayed,
       {{0, 0, -0.25}, {480, 0, -0.25}, {960, 1, 0.5}, {1440, 0.8, 0.5}, {1920, 0.5, 0}, {4320 - 1e-10, 0.5, -0.5},
        {6720, 0, 0}}},
  };
  for (const Case& c : cases) {
    ZEnvelope envelope;
    ZADSRStageEnvelope::Build(c.settings, kStageSyncOff, 120.0, 48000.0, envelope);
    const std::vector<Point> points = PointsOf(envelope);
    ASSERT_EQ(points.size(), c.points.size()) << c.name;
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(points[i].x, c.points[i].x) << c.name << " point " << i;
      EXPECT_EQ(points[i].y, c.points[i].y) << c.name << " point " << i;
      EXPECT_EQ(points[i].c, c.points[i].c) << c.name << " point " << i;
    }
  }
  ZEnvelope envelope;
  ZADSRStageEnvelope::Build(delayed, kStageSyncOff, 120.0, 48000.0, envelope);
  // Smoothing lands on the points where the attack (index 1, at 480) and the sustain (index 4, at
  // 1920) start, and only in SmoothX1; the point that opens the delay stays at 0.
  EXPECT_EQ(envelope.Point(1).SmoothX1, 0.3);
  EXPECT_EQ(envelope.Point(4).SmoothX1, 0.3);
  EXPECT_EQ(envelope.Point(4).SmoothX2, 0.0);
  EXPECT_EQ(envelope.Point(0).SmoothX1, 0.0);
}

// A hold of 1e-10 s is still within the tolerance and is dropped. One of 2e-10 s would be about
// 0.00001 samples, but is raised to a thousandth of the attack: 48000 samples give 48.
TEST(ZADSRStageEnvelope, HoldsShorterThanTheToleranceAddNothingAndTinyHoldsLastATenthOfAPercentOfTheAttack) {
  ZADSREnvelopeSettings s;
  s.Attack = 1.0;
  s.Hold = 1e-10;
  ZADSRStageTimes t = ZADSRStageEnvelope::Layout(s, kStageSyncOff, 120.0, 48000.0);
  EXPECT_EQ(t.HoldEnd, t.AttackEnd);
  s.Hold = 2e-10;
  t = ZADSRStageEnvelope::Layout(s, kStageSyncOff, 120.0, 48000.0);
  EXPECT_DOUBLE_EQ(t.HoldEnd - t.AttackEnd, 48.0);
}

TEST(ZADSRStageQuantiser, SnapsStageTimesToTheBeatAt120Bpm) {
  struct Case {
    int32_t mode;
    double seconds;
    double expected;
  };
  // At 120 BPM a beat lasts 0.5 s. Straight takes the next power-of-two multiple or fraction of it
  // that is not shorter than the time: 0.3 gives 0.5, 0.01 gives 0.5 / 32 = 0.015625 and 1.2 gives
  // 2.0, while 0.5 stays. A sixteenth lasts 0.125 s, so 0.2 becomes 0.25. A time of 0 stays 0, so
  // that an absent stage does not appear through snapping.
  const Case cases[] = {
      {kStageSyncOff, 0.3, 0.3},
      {kStageSyncStraight, 0.3, 0.5},
      {kStageSyncStraight, 0.01, 0.015625},
      {kStageSyncStraight, 0.05, 0.0625},
      {kStageSyncStraight, 0.5, 0.5},
      {kStageSyncStraight, 1.2, 2.0},
      {kStageSyncStraight, 0.0, 0.0},
      {kStageSyncTriplets8, 0.3, 1.0 / 3.0},
      {kStageSyncTriplets8, 0.1, 1.0 / 6.0},
      {kStageSyncTriplets8, 0.5, 0.5},
      {kStageSyncTriplets4, 0.5, 2.0 / 3.0},
      {kStageSyncTriplets16, 0.1, 1.0 / 6.0},
      {kStageSyncSixteenth, 0.01, 0.125},
      {kStageSyncSixteenth, 0.2, 0.25},
      {kStageSyncEighth, 0.3, 0.5},
      {kStageSyncQuarter, 0.3, 0.5},
      {kStageSyncQuarter, 0.0, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ZADSRStageQuantiser::Quantise(c.seconds, c.mode, 120.0), c.expected, 1e-12)
        << ZADSRStageQuantiser::Name(c.mode) << " " << c.seconds;

  ZADSREnvelopeSettings s;
  // The layout snaps each duration, not the absolute boundaries: the 0.01 s attack becomes 750
  // samples and the 0.05 s sustain 3000, wherever the sustain starts.
  const ZADSRStageTimes t = ZADSRStageEnvelope::Layout(s, kStageSyncStraight, 120.0, 48000.0);
  EXPECT_DOUBLE_EQ(t.AttackEnd, 0.015625 * 48000.0);
  EXPECT_DOUBLE_EQ(t.ReleaseStart - t.DecayEnd, 0.0625 * 48000.0);
}

TEST(ZADSRStageQuantiser, HasItsEightStoredNames) {
  const char* const names[] = {"Off",  "Straight", "Straight & Triplets (4)", "Straight & Triplets (8)",
                               "Straight & Triplets (16)", "1/16", "1/8", "1/4"};
  for (int32_t i = 0; i < kStageSyncCount; ++i) EXPECT_STREQ(ZADSRStageQuantiser::Name(i), names[i]);
  // Indexes just outside 0..7 fall back to the first name, so a mode number out of range still has
  // a printable name.
  EXPECT_STREQ(ZADSRStageQuantiser::Name(-1), "Off");
  EXPECT_STREQ(ZADSRStageQuantiser::Name(8), "Off");
}

// A host without a tempo gives 0 or a negative one: the beat would be
// infinite or negative, and the search for a power of two would never end.
TEST(ZADSRStageQuantiser, ATempoThatIsNotPositiveQuantisesNothingAndExtremeTimesEnd) {
  const ZADSREnvelopeSettings s;
  const std::vector<double> plain = Boundaries(ZADSRStageEnvelope::Layout(s, kStageSyncOff, 120.0, 48000.0));
  // NaN and both infinities count as no tempo too. The time then comes back unchanged in each
  // mode, and the layout equals the one with sync off.
  for (double tempo : {0.0, -1.0, kNaN, kInf, -kInf}) {
    for (int32_t mode = 0; mode < kStageSyncCount; ++mode) {
      EXPECT_EQ(ZADSRStageQuantiser::Quantise(0.3, mode, tempo), 0.3) << tempo << " " << mode;
      EXPECT_EQ(Boundaries(ZADSRStageEnvelope::Layout(s, mode, tempo, 48000.0)), plain) << tempo << " " << mode;
    }
  }
  for (int32_t mode = 0; mode < kStageSyncCount; ++mode) {
    // From the smallest subnormal double to 1e300, with negative, NaN and infinite times between.
    // The result may be infinite but not NaN, even for a NaN time; that the loop finishes shows
    // that the search for a note length ends.
    for (double seconds : {1e-300, 5e-324, 1e300, -1.0, kNaN, kInf}) {
      for (double tempo : {1e-300, 120.0, 1e300}) {
        const double q = ZADSRStageQuantiser::Quantise(seconds, mode, tempo);
        EXPECT_FALSE(std::isnan(q)) << mode << " " << seconds << " " << tempo;
      }
    }
  }
}

// One field at a time is damaged while the others keep their defaults, so a failure names the
// field that caused it.
TEST(ZADSRStageEnvelope, SettingsThatAreNotFiniteStillGiveFiniteOrderedBoundariesAndPoints) {
  struct Case {
    const char* name;
    // A pointer to member lets the table choose the field; s.*(c.field) writes it into a fresh
    // settings object.
    double ZADSREnvelopeSettings::*field;
    double value;
  };
  const Case cases[] = {
      {"Delay NaN", &ZADSREnvelopeSettings::Delay, kNaN},
      {"Attack inf", &ZADSREnvelopeSettings::Attack, kInf},
      {"Hold NaN", &ZADSREnvelopeSettings::Hold, kNaN},
      {"Decay -inf", &ZADSREnvelopeSettings::Decay, -kInf},
      {"Release NaN", &ZADSREnvelopeSettings::Release, kNaN},
      {"Release 1e300", &ZADSREnvelopeSettings::Release, 1e300},
      {"Sustain NaN", &ZADSREnvelopeSettings::Sustain, kNaN},
      {"HoldLevel inf", &ZADSREnvelopeSettings::HoldLevel, kInf},
      {"Smoothing NaN", &ZADSREnvelopeSettings::Smoothing, kNaN},
      {"AttackShape NaN", &ZADSREnvelopeSettings::AttackShape, kNaN},
      {"ReleaseShape inf", &ZADSREnvelopeSettings::ReleaseShape, kInf},
  };
  for (int32_t mode : {kStageSyncOff, kStageSyncStraight, kStageSyncTriplets8, kStageSyncQuarter}) {
    for (const Case& c : cases) {
      ZADSREnvelopeSettings s;
      s.*(c.field) = c.value;
      ZEnvelope envelope;
      const std::vector<double> b = Boundaries(ZADSRStageEnvelope::Build(s, mode, 120.0, 48000.0, envelope));
      for (size_t i = 0; i < b.size(); ++i) {
        EXPECT_TRUE(std::isfinite(b[i])) << c.name << " boundary " << i;
        // Finiteness alone would let a release of 1e300 s through, since 4.8e304 samples is still
        // a finite double; the cap is what bounds it.
        EXPECT_LE(b[i], ZADSRStageEnvelope::kMaxSamples) << c.name;
        if (i > 0) {
          EXPECT_LE(b[i - 1], b[i]) << c.name << " boundary " << i;
        }
      }
      for (const Point& p : PointsOf(envelope)) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.c)) << c.name;
      }
      // The end of the decay lies inside the envelope, so this evaluates between built points and
      // not only at its edges.
      EXPECT_TRUE(std::isfinite(envelope.EvaluateAt(b[3]))) << c.name;
    }
  }
  ZEnvelope envelope;
  // With a NaN sample rate the attack still lasts one sample and the later stages add nothing, so
  // the boundaries from the attack's end on stay at 1.
  ZADSRStageTimes t = ZADSRStageEnvelope::Build(ZADSREnvelopeSettings{}, kStageSyncOff, 120.0, kNaN, envelope);
  EXPECT_EQ(t.DecayEnd, 1.0);
  EXPECT_EQ(t.ReleaseEnd, 1.0);
}

// The drawn shapes as a new envelope modulator has them: an attack that
// rises to 1 and settles at 0.5, a release from 1 to 0.
struct DrawnShapes {
  // Both shapes are drawn over x from 0 to 1. The peak at 0.5 belongs between the line's two ends,
  // hence the sort after adding it.
  DrawnShapes() {
    attack.ResetToLine(0.0, 0.5);
    attack.AddPoint(ZEnvelopePoint(0.5, 1.0, 0.0));
    attack.SortPoints();
    release.ResetToLine(1.0, 0.0);
  }
  // Reuses the same scratch and result envelopes, so a second call also checks that the points of
  // the previous build are replaced.
  ZADSRStageTimes Build(const ZADSREnvelopeSettings& s) {
    return ZADSRStageEnvelope::BuildDrawn(s, kStageSyncOff, 120.0, 48000.0, attack, release, scratch, envelope);
  }
  ZEnvelope attack, release, scratch, envelope;
};

TEST(ZADSRStageEnvelope, DrawnShapesStretchOverTheAttackAndReleaseAndTheReleaseStartsWhereTheAttackEnds) {
  DrawnShapes shapes;
  const int32_t attackCounter = shapes.attack.ChangeCounter;
  const int32_t releaseCounter = shapes.release.ChangeCounter;
  ZADSREnvelopeSettings s;
  s.Delay = 1.0;  // none of these enter the drawn envelope
  s.Hold = 1.0;
  s.Sustain = 0.1;
  const ZADSRStageTimes t = shapes.Build(s);
  // Delay, hold and decay take no time here: after the attack's 480 samples come 2400 of sustain
  // and 2400 of release.
  EXPECT_EQ(Boundaries(t), (std::vector<double>{0, 480, 480, 480, 2880, 5280}));
  const std::vector<Point> points = PointsOf(shapes.envelope);
  // The attack's x is multiplied by 480, so its peak moves from 0.5 to 240. The release is scaled
  // to start at the attack's final level: its drawn 1 becomes 0.5 at 2880.
  const std::vector<Point> expected = {{0, 0, 0}, {240, 1, 0}, {480, 0.5, 0}, {2880, 0.5, 0}, {5280, 0, 0}};
  ASSERT_EQ(points.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_DOUBLE_EQ(points[i].x, expected[i].x) << i;
    EXPECT_DOUBLE_EQ(points[i].y, expected[i].y) << i;
  }
  EXPECT_EQ(shapes.envelope.MaxX, 5280.0);
  // Building changes the counters of the source shapes although their points stay the same, so a
  // changed counter does not prove that a shape was edited.
  EXPECT_NE(shapes.attack.ChangeCounter, attackCounter);
  EXPECT_NE(shapes.release.ChangeCounter, releaseCounter);
  // The drawn shapes themselves are left as they were.
  EXPECT_EQ(shapes.attack.Count(), 3);
  EXPECT_EQ(shapes.attack.MaxX, 1.0);
  EXPECT_EQ(shapes.release.Point(0).y, 1.0);

  // An attack that ends at 0 leaves the release at its drawn level.
  shapes.attack.ResetToLine(0.0, 0.0);
  // Scaling the release by a final level of 0 would silence it, so it keeps its drawn 1. Two
  // attack points and two release points make four, and index 2 is the start of the release.
  shapes.Build(s);
  ASSERT_EQ(shapes.envelope.Count(), 4);
  EXPECT_DOUBLE_EQ(shapes.envelope.Point(2).y, 1.0);

  // A damaged attack time still gives an attack of one sample.
  s.Attack = kNaN;
  s.Release = kInf;
  // The infinite release counts as no release at all, not as the longest one, so its end falls on
  // its start.
  const ZADSRStageTimes bad = shapes.Build(s);
  EXPECT_EQ(bad.AttackEnd, 1.0);
  EXPECT_EQ(bad.ReleaseEnd, bad.ReleaseStart);
}

}  // namespace ZADSRStageEnvelopeTest
