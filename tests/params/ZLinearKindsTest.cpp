/*
 * Checks the parameter kinds built on a continuous value: the text shown at a position, the
 * position read from typed text, the number stored, and the gain ramps handed to audio blocks.
 * Tests define a kind over a range with the shared Define helper and compare tables of rows. A
 * kind joins an edited value, a processing value that audio code reads, and a mirror remembering
 * where the last ramp ended; several tests move one of these and watch the others. Value parts are
 * also tested alone, without a parameter around them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "params/ZFormattedParameters.h"
#include "params/ZFrequencyValues.h"
#include "params/ZNotifyingParameters.h"
#include "params/ZSignedValue.h"
#include "params/ZUnitParameters.h"
#include "params/ZUnitValues.h"
#include "params/ZZeroTextValues.h"
#include "tests/params/ZKindTestSupport.h"

namespace linear_kinds_test {

using kindtest::CheckParses;
using kindtest::CheckTexts;
using kindtest::Define;

namespace {

// Turns decibels into an amplitude: Db(-6) is about 0.501 and Db(0) is 1.
double Db(double d) { return std::pow(10.0, d / 20.0); }

TEST(ZLinearKindsTest, AmplitudeTable) {
  ZAmplitudeParameter p;
  Define(p, 0.0, 2.0, 1.0, "Gain");
  // Each row shows a position and then reads its text back. The last column comes from the rounded
  // text: position 0.25 is amplitude 0.5 or -6.0206 dB, and reading "-6.02 dB" gives about
  // 0.250017, outside the tolerance of 1e-9 around 0.25.
  CheckTexts(p, {
                    // "silence" holds no number: typed, it reads as 0 dB.
                    {0.0, u"silence", 0.5},
                    {0.25, u"-6.02 dB", Db(-6.02) / 2},
                    {0.5, u"0.00 dB", 0.5},
                    {1.0, u"6.02 dB", Db(6.02) / 2},
                });
  // Plain numbers are read as decibels. +40 dB is an amplitude of 100, limited to the maximum 2
  // and so to position 1; text without a number reads as 0 dB.
  CheckParses(p, {{u"-6", Db(-6) / 2}, {u"-6 dB", Db(-6) / 2}, {u"letters", 0.5}, {u"+40", 1.0}});
  // The document holds the amplitude itself, not its decibels.
  EXPECT_EQ(kindtest::StoredAt(p, 0.25), 0.5);
  EXPECT_EQ(kindtest::StoredAt(p, 0.5), std::nullopt);  // the default
}

TEST(ZLinearKindsTest, DecibelTableUsesItsPattern) {
  ZDecibelParameter p(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0));
  Define(p, -24.0, 24.0, 0.0, "Level");
  CheckTexts(p, {
                    {0.0, u"-24.00 dB", 0.0},
                    {0.5, u"0.00 dB", 0.5},
                    {0.75, u"+12.00 dB", 0.75},
                });
  // A position is (dB + 24) / 48, so 6 dB gives 30 / 48 = 0.625.
  CheckParses(p, {{u"6 dB", 0.625}, {u"-12.5 dB", 0.25 - 0.5 / 48}});
  EXPECT_EQ(kindtest::StoredAt(p, 0.75), 12.0);
}

TEST(ZLinearKindsTest, TimePhasePercentAndPanTables) {
  ZTimeParameter time(std::make_unique<ZQuarticTimeValue>());
  Define(time, 0.0, 2.0, 0.0, "Attack");
  // The value is 2 * n^4 seconds: 0.5 gives 0.125 s or 125 ms, and 0.1 gives 0.0002 s or 0.20 ms.
  CheckTexts(time, {
                       {0.0, u"0 ms", 0.0},
                       {0.1, u"0.20 ms", 0.1},
                       {0.5, u"125 ms", 0.5},
                       {1.0, u"2000 ms", 1.0},
                   });
  // Typed numbers are milliseconds, so 12 is 0.012 s and the fourth root leads back to the
  // position. Text without a number reads as 0.
  CheckParses(time, {{u"12", std::pow(0.012 / 2.0, 0.25)}, {u"abc", 0.0}});
  EXPECT_DOUBLE_EQ(*kindtest::StoredAt(time, 0.5), 0.125);

  ZPhaseParameter phase;
  Define(phase, 0.0, 1.0, 0.0, "Phase");
  // The text shows degrees and percent; reading it takes the degrees, the first number.
  CheckTexts(phase, {{0.25, u"90\u00b0 (25.0%)", 0.25}, {0.0, u"0\u00b0 (0%)", 0.0}});

  ZPercentParameter percent(std::make_unique<ZSquaredPercentValue>());
  Define(percent, 0.0, 1.0, 0.0, "Mix");
  // The square of the position is shown, so 0.05 gives 0.0025 or 0.25%.
  CheckTexts(percent, {{0.5, u"25.0%", 0.5}, {0.05, u"0.25%", 0.05}});

  ZPlainValueParameter pan;
  Define(pan, -1.0, 1.0, 0.0, "Pan");
  CheckTexts(pan, {
                      {0.5, u"center", 0.5},
                      {1.0, u"100% right", 1.0},
                      {0.25, u"50% left", 0.75},  // the number typed is read without its side
                      {0.625, u"25% right", 0.625},
                  });
  EXPECT_EQ(pan.GetValueText().ToU16(), u"center");
  EXPECT_DOUBLE_EQ(*kindtest::StoredAt(pan, 1.0), 1.0);
}

TEST(ZLinearKindsTest, GainHoldsTheSquareRootOfTheAmplitude) {
  ZGainParameter p;
  Define(p, 0.0, 2.0, 1.0, "Gain");
  // At position 0.25 the value is 0.5 and the amplitude its square, 0.25, which is -12.04 dB and
  // is shown with one decimal. Reading -12.0 back takes the square root again.
  CheckTexts(p, {
                    {0.0, u"silence", 0.5},
                    {0.25, u"-12.0 dB", std::sqrt(Db(-12.0)) / 2},
                    {0.5, u"0.00 dB", 0.5},
                });
  // Dividing by 40 instead of 20 takes the square root of the amplitude in the same step.
  CheckParses(p, {{u"0", 0.5}, {u"-6", std::pow(10.0, -6.0 / 40.0) / 2}});
  EXPECT_NEAR(std::pow(10.0, -6.0 / 40.0), 0.7079, 1e-4);
  EXPECT_EQ(p.GetValueText().ToU16(), u"0.00 dB");
}

TEST(ZLinearKindsTest, ZeroTextsAtTheLowestPosition) {
  ZAutoTimeParameter autoTime;
  Define(autoTime, 0.0, 1.0, 0.0, "Release");
  // The zero text covers a small margin above the lowest position: 1e-10 still shows it, while
  // 2e-10 shows a time that rounds to 0 ms.
  CheckTexts(autoTime, {
                           {0.0, u"Auto", 0.0},
                           {1e-10, u"Auto", 0.0},
                           {2e-10, u"0 ms", 0.0},
                           {1.0, u"1000 ms", 1.0},
                       });
  auto& autoValue = static_cast<ZAutoTimeValue&>(autoTime.Part());
  EXPECT_EQ(autoValue.GetText().ToU16(), u"Auto");
  autoValue.StoreRaw(1e-11);
  EXPECT_EQ(autoValue.GetText().ToU16(), u"Auto");

  auto tempo = std::make_unique<ZZeroTextTempoValue>();
  // The text must be set before the move below, which leaves this pointer empty.
  tempo->SetZeroText(ZString("Sync"));
  ZZeroTextParameter rate(std::move(tempo));
  Define(rate, 0.0, 240.0, 0.0, "Tempo");
  CheckTexts(rate, {{0.0, u"Sync", 0.0}, {0.5, u"120.0000 bpm", 0.5}, {1.0, u"240.0000 bpm", 1.0}});
  EXPECT_EQ(rate.GetValueText().ToU16(), u"Sync");
  EXPECT_DOUBLE_EQ(*kindtest::StoredAt(rate, 0.5), 120.0);

  ZQuarticZeroTextTempoValue curved(ZValueReference(0.0), 0.0, 100.0);
  curved.SetZeroText(ZString("Off"));
  EXPECT_EQ(curved.GetNormalizedText(0.0).ToU16(), u"Off");
  // The pattern's placeholder keeps the formatter's default four decimals.
  EXPECT_EQ(curved.GetNormalizedText(0.5).ToU16(), u"6.2500 bpm");  // 100 * 0.5^4
}

TEST(ZLinearKindsTest, SignedShowsZeroNearZero) {
  ZSignedParameter p(std::make_unique<ZSignedValue>(ZValueReference(0.0), -1.0, 1.0));
  Define(p, -1.0, 1.0, 0.0, "Balance");
  CheckTexts(p, {
                    {0.5, u"0", 0.5},
                    {0.75, u"+0.50", 0.75},
                    {0.25, u"-0.50", 0.25},
                });
  auto& v = static_cast<ZSignedValue&>(p.Part());
  // A value this close to zero is shown as a plain 0, without sign or decimals.
  v.StoreRaw(5e-11);
  EXPECT_EQ(v.GetText().ToU16(), u"0");
  v.StoreRaw(0.5);
  EXPECT_EQ(v.GetText().ToU16(), u"+0.50");
  // This is the position of 0 in -1..1, not of the 0.5 held now, which would be 0.75.
  EXPECT_DOUBLE_EQ(v.GetReferenceNormalized(), 0.5);
}

TEST(ZLinearKindsTest, ValueTypesReadTypedUnits) {
  // The value part takes the typed text directly. Each starting value differs from the expected
  // one, so the change flag must be raised in each row.
  struct Case {
    const char* what;
    std::unique_ptr<ZNumericValue> value;
    const char16_t* typed;
    double expected;
  };
  // Units follow the type: 50 is percent, 90 is degrees and 12 is milliseconds. The pan value
  // keeps a typed minus sign, giving -0.25. The word "nan" must not become a value that is not a
  // number; it gives 0, and starting at 0.5 makes that visible as a change.
  Case cases[] = {
      {"percent", std::make_unique<ZPercentValue>(ZValueReference(0.0), 0.0, 1.0), u"50", 0.5},
      {"amplitude", std::make_unique<ZAmplitudeValue>(ZValueReference(0.0), 0.0, 2.0), u"-6", Db(-6)},
      {"phase", std::make_unique<ZPhaseValue>(ZValueReference(0.0), 0.0, 1.0), u"90", 0.25},
      {"time", std::make_unique<ZTimeValue>(ZValueReference(0.0), 0.0, 1.0), u"12 ms", 0.012},
      {"gain", std::make_unique<ZGainValue>(ZValueReference(0.0), 0.0, 2.0), u"-6", std::pow(10.0, -6.0 / 40.0)},
      {"pan", std::make_unique<ZPanoramaValue>(ZValueReference(0.0), -1.0, 1.0), u"-25", -0.25},
      {"not a number", std::make_unique<ZTimeValue>(ZValueReference(0.5), 0.0, 1.0), u"nan", 0.0},
  };
  for (Case& c : cases) {
    c.value->SetFromTextChecked(ZString(std::u16string_view(c.typed)));
    EXPECT_NEAR(c.value->Value(), c.expected, 1e-12) << c.what;
    EXPECT_TRUE(c.value->TakeChanged()) << c.what;
  }
}

TEST(ZLinearKindsTest, BoundConstructionFollowsTheReference) {
  double outside = 7.0;
  ZValueReference toOutside(&outside);
  // Construction limits the value through the reference, so the caller's own variable is
  // rewritten. The default keeps the 7 found there, although it lies outside 0..5.
  ZTimeValue bound(toOutside, 0.0, 5.0);
  EXPECT_EQ(outside, 5.0);  // limited to the maximum, in the outside double
  EXPECT_TRUE(bound.IsChanged());
  EXPECT_EQ(bound.Default(), 7.0);

  ZValueReference own(0.3);
  auto db = ConstructDecibelValue(own, -1.0, 1.0);
  EXPECT_EQ(db->Value(), 0.3);
  EXPECT_EQ(db->Default(), 0.3);
  // The span of 2 gives a step of 1/4000 of it, and the largest step is ten times as much.
  EXPECT_DOUBLE_EQ(db->Inc(), 0.0005);
  EXPECT_DOUBLE_EQ(db->MaxInc(), 0.005);

  auto above = ConstructDecibelValue(ZValueReference(30.0), -24.0, 24.0);
  EXPECT_EQ(above->Value(), 24.0);
  EXPECT_TRUE(above->IsChanged());
  auto empty = ConstructDecibelValue(ZValueReference(0.0), 3.0, 3.0);
  // An empty range has no span to divide, so the steps fall back to 1 and 10 instead of 0.
  EXPECT_EQ(empty->Inc(), 1.0);
  EXPECT_EQ(empty->MaxInc(), 10.0);
}

TEST(ZLinearKindsTest, CurvedFineStepsMoveInTheNormalizedDomain) {
  ZQuarticValue q(ZValueReference(0.0), 0.0, 1.0);
  q.SetNormalized(0.5);
  EXPECT_TRUE(q.StepFine(1));
  // One fine step moves the position by 0.00025, whatever the slope of the curve there.
  EXPECT_NEAR(q.GetNormalized(), 0.50025, 1e-12);
  q.SetNormalized(1.0);
  // Clears the flag first, so the one checked below comes from the step. At the maximum the step
  // reports no movement, yet still marks the value as changed.
  q.TakeChanged();
  EXPECT_FALSE(q.StepFine(1));
  EXPECT_TRUE(q.IsChanged());
  EXPECT_EQ(q.Value(), 1.0);

  ZSquaredTimeValue s(ZValueReference(0.0), 0.0, 4.0);
  s.SetNormalized(0.5);
  EXPECT_EQ(s.Value(), 1.0);
  EXPECT_TRUE(s.StepFine(-4));
  // Four steps down are 4 * 0.00025 = 0.001.
  EXPECT_NEAR(s.GetNormalized(), 0.499, 1e-12);
}

TEST(ZLinearKindsTest, CurveArraysMatchTheCurves) {
  const double positions[] = {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0, 0.33, 0.66};
  ZQuarticTimeValue quartic(ZValueReference(0.0), 0.0, 1.0);
  ZSquaredPercentValue squared(ZValueReference(0.0), 0.0, 1.0);
  ZQuarticHertzValue hertz(ZValueReference(20.0), 20.0, 20000.0);
  const ZNumericValue* values[] = {&quartic, &squared, &hertz};
  for (const ZNumericValue* v : values) {
    double d[9];
    float f[9];
    for (int i = 0; i < 9; ++i) {
      d[i] = positions[i];
      f[i] = static_cast<float>(positions[i]);
    }
    // The arrays are converted in place: positions go in and curved values come out, hence the
    // separate list of positions to compare with.
    v->CurveArray(d, 9);
    v->CurveArrayFloat(f, 9);
    for (int i = 0; i < 9; ++i) {
      EXPECT_NEAR(d[i], v->Curve(positions[i]), 1e-15);
      // Float results get a wider tolerance, in keeping with their roughly seven decimal digits.
      EXPECT_NEAR(f[i], v->Curve(positions[i]), 1e-6);
      EXPECT_NEAR(v->CurveInverse(v->Curve(positions[i])), positions[i], 1e-12);
    }
  }
}

TEST(ZLinearKindsTest, ApplyFactor) {
  ZDecibelParameter db(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0));
  Define(db, -24.0, 24.0, 0.0);
  // Doubling the amplitude adds 20 * log10(2) = 6.0206 dB, and the processing value follows at
  // once.
  EXPECT_TRUE(db.ApplyFactor(2.0));
  EXPECT_NEAR(db.Part().Value(), 6.0206, 1e-4);
  EXPECT_EQ(db.Processing(), db.Part().Value());
  EXPECT_TRUE(db.ProcessingChanged());
  // A factor of 1000 would add 60 dB and is limited to the maximum 24.
  EXPECT_TRUE(db.ApplyFactor(1000.0));
  EXPECT_EQ(db.Part().Value(), 24.0);
  EXPECT_FALSE(db.ApplyFactor(-1.0));  // no logarithm: nothing changes
  EXPECT_EQ(db.Part().Value(), 24.0);

  ZRampedAmplitudeParameter amp;
  Define(amp, 0.0, 2.0, 0.5);
  EXPECT_TRUE(amp.ApplyFactor(3.0));
  EXPECT_EQ(amp.Part().Value(), 1.5);
  EXPECT_TRUE(amp.ApplyFactor(3.0));
  EXPECT_EQ(amp.Part().Value(), 2.0);

  ZRampedGainParameter gain;
  Define(gain, 0.0, 3.0, 1.0);
  // The factor applies to the amplitude, which is the square of the value, so 4 doubles the value.
  EXPECT_TRUE(gain.ApplyFactor(4.0));
  EXPECT_EQ(gain.Part().Value(), 2.0);
  ZRampedGainParameter low;
  Define(low, 0.0, 1.5, 1.0);
  EXPECT_TRUE(low.ApplyFactor(4.0));
  EXPECT_EQ(low.Part().Value(), 1.5);
}

TEST(ZLinearKindsTest, BlockRampsConvertTheirUnits) {
  struct Expect {
    double start, step;
  };
  ZDecibelParameter db(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0));
  Define(db, -24.0, 24.0, 0.0);
  ZRampedAmplitudeParameter amp;
  Define(amp, 0.0, 2.0, 0.5);
  ZRampedGainParameter gain;
  Define(gain, 0.0, 2.0, 0.5);
  // The processing values move to 6 dB, 1.0 and 1.5; the mirrors stay.
  db.SetProcessingNormalized(0.625);
  amp.SetProcessingNormalized(0.5);
  gain.SetProcessingNormalized(0.75);
  double start = 0, step = 0;
  // Ramps run in linear gain times the scale of 2, over 64 samples. The amplitude kind goes from
  // 0.5 to 1.0, scaled 1.0 to 2.0, a step of 1/64. The root kind squares its ends: 0.5 and 1.5
  // become 0.25 and 2.25.
  const Expect expected[] = {
      {2.0 * 1.0, (2.0 * Db(6.0) - 2.0) / 64},
      {0.5 * 2.0, 2.0 * 0.5 / 64},
      {0.25 * 2.0, (2.25 - 0.25) * 2.0 / 64},
  };
  ZValueParameter* kinds[] = {&db, &amp, &gain};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(kinds[i]->GetBlockRamp(64, &start, &step, 2.0)) << i;
    EXPECT_NEAR(start, expected[i].start, 1e-12) << i;
    EXPECT_NEAR(step, expected[i].step, 1e-12) << i;
    // The mirror reached the processing value: a second ask is flat.
    EXPECT_FALSE(kinds[i]->GetBlockRamp(64, &start, &step, 2.0)) << i;
    EXPECT_EQ(step, 0.0) << i;
  }
  // Still holds the last answer of the loop, the gain kind at rest on its new value 1.5, squared
  // and scaled.
  EXPECT_NEAR(start, 2.25 * 2.0, 1e-12);
  EXPECT_EQ(amp.Mirror(), 1.0);
}

TEST(ZLinearKindsTest, GainRampsStartFromTheValueProcessedLast) {
  double start = 0, step = 0;
  ZDecibelParameter db(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0));
  Define(db, -24.0, 24.0, -6.0);
  // This moves the processing value alone; the mirror still holds the -6 dB from Define, and the
  // ramp starts there.
  db.SetProcessingNormalized(0.5);  // -6 dB to 0 dB
  EXPECT_TRUE(db.GetBlockRamp(100, &start, &step, 1.0));
  EXPECT_NEAR(start, Db(-6.0), 1e-12);
  EXPECT_NEAR(step, (1.0 - Db(-6.0)) / 100, 1e-12);
  // The next block starts from 0 dB and stays there.
  EXPECT_FALSE(db.GetBlockRamp(100, &start, &step, 1.0));
  EXPECT_NEAR(start, 1.0, 1e-12);
  EXPECT_EQ(step, 0.0);

  // The squared kind ramps the square of its value: 0.5 to 1.0 is 0.25 to 1.
  ZRampedGainParameter volume;
  Define(volume, 0.0, 1.0, 0.5);
  volume.SetProcessingNormalized(1.0);
  EXPECT_TRUE(volume.GetBlockRamp(64, &start, &step, 1.0));
  EXPECT_NEAR(start, 0.25, 1e-12);
  // After 64 steps the ramp arrives at its target, with no jump into the next block.
  EXPECT_NEAR(start + 64 * step, 1.0, 1e-12);
}

// The inline answer for a block at rest is the block ramp's own: a twin
// asked only through GetBlockRamp gives the same bits, flag and mirror on
// every block, through moves, moves below the ramp's threshold, a value not
// a number, a mirror synced away from the processing value and a
// processing value bound to other storage (which drops the kept answer).
TEST(ZLinearKindsTest, TheRestingGainIsTheBlockRampsOwnAnswer) {
  // Twins of one kind, driven alike: fast tries the inline answer first, plain asks only
  // GetBlockRamp.
  struct Pair {
    ZContinuousParameter<double>& fast;
    ZContinuousParameter<double>& plain;
  };
  ZDecibelParameter db(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0));
  ZDecibelParameter db2(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0));
  Define(db, -24.0, 24.0, 0.0);
  Define(db2, -24.0, 24.0, 0.0);
  ZRampedAmplitudeParameter amp, amp2;
  Define(amp, 0.0, 2.0, 0.5);
  Define(amp2, 0.0, 2.0, 0.5);
  ZRampedGainParameter gain, gain2;
  Define(gain, 0.0, 2.0, 0.5);
  Define(gain2, 0.0, 2.0, 0.5);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each step writes both processing values (kKeep: no write), then syncs
  // the mirrors to the value parts or binds new storage, then runs blocks.
  constexpr double kKeep = -1e300;
  enum Then { kNothing, kSync, kBind };
  // One stage of the script: a value to write, an action after it, and the number of blocks to
  // run.
  struct Step {
    double value;
    Then then;
    int blocks;
  };
  // The stages follow on from each other: a move, a shift of 4e-11 too small to ramp, a one-block
  // stage followed by writing the same number again, a sync, a value that is not a number and the
  // recovery from it, then new storage.
  const Step steps[] = {{kKeep, kNothing, 3}, {1.5, kNothing, 4}, {1.5 + 4e-11, kNothing, 3},
                        {0.25, kNothing, 1},  {0.25, kNothing, 2}, {kKeep, kSync, 3},
                        {nan, kNothing, 3},   {0.75, kNothing, 2}, {kKeep, kBind, 3},
                        {1.25, kNothing, 3}};
  for (Pair pair : {Pair{db, db2}, Pair{amp, amp2}, Pair{gain, gain2}}) {
    // One double per twin, starting with what each already processes, so binding does not itself
    // change the value.
    double first[2] = {pair.fast.Processing(), pair.plain.Processing()};
    double second[2] = {0.5, 0.5};
    double* storage = first;
    pair.fast.BindProcessingValue(&first[0]);
    pair.plain.BindProcessingValue(&first[1]);
    int answered = 0;
    for (const Step& step : steps) {
      // A NaN compares unequal to kKeep, so it is written like an ordinary number.
      if (step.value != kKeep) storage[0] = storage[1] = step.value;
      if (step.then == kSync) {
        pair.fast.SyncMirror();
        pair.plain.SyncMirror();
      } else if (step.then == kBind) {
        // The new storage holds another value while the old one still
        // holds the value the kept answer was for.
        storage = second;
        pair.fast.BindProcessingValue(&second[0]);
        pair.plain.BindProcessingValue(&second[1]);
      }
      for (int b = 0; b < step.blocks; ++b)
        for (double scale : {1.0, 0.7}) {
          // Each block is asked at two scales, so an answer kept for one must not be handed out
          // for the other.
          double fastStart = 0, fastStep = 0, plainStart = 0, plainStep = 0;
          bool fastMoved = false;
          // An inline answer means rest: the step stays 0 and the moved flag false, and the twin's
          // full answer must agree.
          if (pair.fast.RestingBlockGain(scale, &fastStart))
            ++answered;
          else
            fastMoved = pair.fast.GetBlockRamp(32, &fastStart, &fastStep, scale);
          const bool plainMoved = pair.plain.GetBlockRamp(32, &plainStart, &plainStep, scale);
          // The message gives the index of the stage in the table, found from the element's
          // address.
          ASSERT_EQ(fastMoved, plainMoved) << &step - steps;
          // Bits are compared because NaN is unequal to itself and an ordinary comparison would
          // fail on matching answers.
          ASSERT_EQ(std::memcmp(&fastStart, &plainStart, sizeof fastStart), 0) << fastStart << " " << plainStart;
          // Compared by value, so a step that is not a number would fail here even if both twins
          // gave it.
          ASSERT_EQ(fastStep, plainStep);
          const double fm = pair.fast.Mirror(), pm = pair.plain.Mirror();
          ASSERT_EQ(std::memcmp(&fm, &pm, sizeof fm), 0);
        }
    }
    // Most blocks at rest are answered inline.
    EXPECT_GE(answered, 20);
  }
}

TEST(ZLinearKindsTest, AGroupPrefixJoinsTheDisplayNameAndKeepsTheShortOne) {
  ZDecibelParameter gain(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0));
  Define(gain, -24.0, 24.0, 0.0, "Gain");
  gain.AddGroupPrefix(ZString("In"));
  EXPECT_EQ(ZString(gain.Name()), ZString("In - Gain"));
  EXPECT_EQ(ZString(gain.ShortName()), ZString("Gain"));
  // The short name is an editor text: host names keep the display name.
  EXPECT_EQ(gain.GetName(true), ZString("In - Gain"));
  // This prefix brings its own separator, and the name shows it once; the plain "In" above had one
  // added.
  gain.AddGroupPrefix(ZString("Height H - "));
  EXPECT_EQ(ZString(gain.Name()), ZString("Height H - In - Gain"));
  EXPECT_EQ(ZString(gain.ShortName()), ZString("Gain"));
}

// Saves the kind at n and loads it into a twin through the binary form:
// the stored number, and the value the twin gets back.
template <typename P>
void CheckStoredForm(double min, double max, double def, double n, std::optional<double> stored) {
  P p;
  Define(p, min, max, def, "Kind");
  P q;
  Define(q, min, max, def, "Kind");
  // Worked out from the position before saving, as the reference for the reloaded twin.
  const double value = p.Part().FromNormalized(n);
  const std::optional<double> written = kindtest::StoredAt(p, n);
  // Stops here if one side has a number and the other does not, so the dereference below finds
  // both present. A value at its default writes nothing.
  ASSERT_EQ(written.has_value(), stored.has_value()) << "n = " << n;
  if (stored) {
    EXPECT_NEAR(*written, *stored, 1e-12) << "n = " << n;
  }
  EXPECT_NEAR(kindtest::ReloadedAt(p, q, n), value, 1e-12) << "n = " << n;
  // Loading must reach the processing value too, not just the edited one.
  EXPECT_NEAR(q.Processing(), value, 1e-12) << "n = " << n;
}

// CheckStoredForm creates its kinds without arguments, so the squared value part is fixed in a
// default constructor.
struct ZSquaredPercentKind : ZPercentParameter {
  ZSquaredPercentKind() : ZPercentParameter(std::make_unique<ZSquaredPercentValue>()) {}
};

TEST(ZLinearKindsTest, StoredFormsArePlainValues) {
  CheckStoredForm<ZPhaseParameter>(0.0, 1.0, 0.0, 0.25, 0.25);
  CheckStoredForm<ZPhaseParameter>(0.0, 1.0, 0.0, 0.0, std::nullopt);
  // The root is stored: position 0.25 of 0..2 is 0.5, not the amplitude 0.25.
  CheckStoredForm<ZGainParameter>(0.0, 2.0, 1.0, 0.25, 0.5);
  // The curve is applied before storing: 0.5^4 = 0.0625.
  CheckStoredForm<ZAutoTimeParameter>(0.0, 1.0, 0.0, 0.5, 0.0625);
  CheckStoredForm<ZAutoTimeParameter>(0.0, 1.0, 0.0, 0.0, std::nullopt);
  CheckStoredForm<ZSignedParameter>(-1.0, 1.0, 0.0, 0.75, 0.5);
  CheckStoredForm<ZSquaredPercentKind>(0.0, 1.0, 0.0, 0.5, 0.25);
  // The stored number is the value in 0..1, not the width of 0.05 shown for it.
  CheckStoredForm<ZBandWidthParameter>(0.0, 1.0, 0.5, 1.0, 1.0);
  CheckStoredForm<ZAmplitudeParameter>(0.0, 4.0, 1.0, 1.0, 4.0);
}

TEST(ZLinearKindsTest, TempoPeriods) {
  struct Row {
    double seconds, bpm;
  };
  // A period of s seconds gives 60 / s beats per minute, so 2 s gives 30. Periods of 0.5 and -3
  // give the 60 of one second, and 1000 s would give 0.06, which is limited to the minimum 20.
  const Row rows[] = {{0.5, 60.0}, {1.0, 60.0}, {2.0, 30.0}, {-3.0, 60.0}, {1000.0, 20.0}};
  for (const Row& row : rows) {
    ZTempoValue tempo(ZValueReference(120.0), 20.0, 300.0);
    EXPECT_TRUE(tempo.SetFromPeriod(row.seconds));
    EXPECT_DOUBLE_EQ(tempo.Value(), row.bpm) << row.seconds;
  }
}

// Inverts the shown width 20 - 19.95 * n^(1/4), so the position rises as the width falls. It holds
// for widths up to 20; beyond that the even power would hide the sign.
double BandPosition(double w) { return std::pow((20.0 - w) / 19.95, 4.0); }

TEST(ZLinearKindsTest, BandWidthTable) {
  ZBandWidthParameter p;
  Define(p, 0.0, 1.0, 0.5, "Width");
  CheckTexts(p, {
                    {0.0, u"20.00", 0.0},
                    {0.1296, u"8.03", BandPosition(8.03)},  // 0.1296^(1/4) = 0.6
                    {1.0, u"0.05", 1.0},
                });
  // Numbers beyond the shown range 0.05 .. 20 give its ends; those above 20
  // must not fold back into the range through the fourth power.
  CheckParses(p, {
                     {u"20", 0.0},
                     {u"25", 0.0},
                     {u"100", 0.0},
                     {u"15", BandPosition(15.0)},
                     {u"0.05", 1.0},
                     {u"0", 1.0},
                     {u"-5", 1.0},
                     {u"wide", 1.0},
                 });
  // 25 and 15 both lie 5 away from 20, so without the limit their fourth powers would give the
  // same position.
  EXPECT_NE(p.ParseNormalized(ZString("25")), p.ParseNormalized(ZString("15")));
  EXPECT_EQ(p.Band(), nullptr);
}

// The envelope's side of the notifying kinds.
class ZRecordingOwner : public ZNotifyingOwner {
 public:
  void MarkChanged() override { ++marks; }
  void CommitStagedSettings() override { ++commits; }
  int marks = 0;
  int commits = 0;
};

TEST(ZLinearKindsTest, NotifyingKindsTellTheirOwner) {
  // Declared before the parameters, so it outlives them: locals are destroyed in reverse order.
  ZRecordingOwner owner;
  ZNotifyingTimeParameter time;
  ZNotifyingAmplitudeParameter amp;
  ZNotifyingPercentParameter percent;
  ZNotifyingLogFrequencyParameter freq;
  ZValueParameter* all[] = {&time, &amp, &percent, &freq};
  time.BindNotifyingOwner(&owner);
  amp.BindNotifyingOwner(&owner);
  percent.BindNotifyingOwner(&owner);
  freq.BindNotifyingOwner(&owner);
  for (ZValueParameter* p : all) {
    p->SetProcessingNormalized(0.5);
    p->CommitValue();
  }
  // Four parameters and four calls of each kind: setting and then committing tells the owner once
  // to mark and once to commit.
  EXPECT_EQ(owner.marks, 4);
  EXPECT_EQ(owner.commits, 4);
  // Setting the processing position leaves the edited value alone, so it still holds 0.
  EXPECT_EQ(percent.Part().Value(), 0.0);
  EXPECT_EQ(percent.Processing(), 0.0);  // committed back to the value
  EXPECT_EQ(percent.GetNormalizedText(0.5).ToU16(), u"50.0%");
  ZNotifyingPercentParameter unbound;
  unbound.SetProcessingNormalized(1.0);  // no owner: nothing to tell
  EXPECT_EQ(unbound.Processing(), 1.0);
}

}  // namespace

}  // namespace linear_kinds_test
