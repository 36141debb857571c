/*
 * Checks the value types and parameter kinds that hold a frequency linearly, exponentially or as
 * log10. The table tests define a parameter with range, default and name, then give rows of
 * position, text and the position read back from that text to shared helpers. Other rows check
 * typed text, stored forms and the processing value. The later tests work on the value parts
 * directly, without a parameter: mapping, increments, periods and the entry control each asks its
 * owner for.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gui/ZValueControlOwner.h"
#include "params/ZFrequencyOffParameters.h"
#include "params/ZLogHertzValue.h"
#include "params/ZUnitParameters.h"
#include "tests/params/ZKindTestSupport.h"

namespace frequency_kinds_test {

using kindtest::CheckParses;
using kindtest::CheckTexts;
using kindtest::Define;

namespace {

// Bounds for the types that hold log10 of the frequency, about 1.30103 and 4.30103. They lie
// exactly three decades apart, so positions in that range are differences divided by 3.0.
const double kLog20 = std::log10(20.0);
const double kLog20k = std::log10(20000.0);

// The exponential position of f over 20 Hz .. 20 kHz.
double Position(double f) { return std::log(f / 20.0) / std::log(1000.0); }

// The linear kind: position 0.5 is 20 + 0.5 * 19980 = 10010 Hz. The text rounds that to 10.0 kHz,
// so reading it back gives 10000 Hz and the position 9980 / 19980 instead of 0.5.
TEST(ZFrequencyKindsTest, HertzTable) {
  ZHertzParameter p;
  Define(p, 20.0, 20000.0, 20.0, "Freq");
  CheckTexts(p, {
                    {0.0, u"20.00 Hz", 0.0},
                    {0.5, u"10.0 kHz", 9980.0 / 19980.0},  // 10010 Hz shows as 10.0 kHz
                    {1.0, u"20.0 kHz", 1.0},
                });
  // A number without a unit counts as hertz, so "1000" lands where "1 kHz" does; 5 is below the
  // minimum and goes to the bottom.
  CheckParses(p, {{u"1 kHz", 980.0 / 19980.0}, {u"1000", 980.0 / 19980.0}, {u"5", 0.0}});
  EXPECT_DOUBLE_EQ(*kindtest::StoredAt(p, 0.5), 10010.0);
}

TEST(ZFrequencyKindsTest, LogFrequencyTableHoldsLog10) {
  // The value part is built with log10 bounds and a log10 value, and Define repeats the same range
  // in the same form; plain hertz here would be read as exponents.
  ZLogFrequencyParameter p(std::make_unique<ZLogHertzValue>(ZValueReference(std::log10(440.0)), kLog20, kLog20k));
  Define(p, kLog20, kLog20k, std::log10(440.0), "Cutoff");
  // Halfway is 1.30103 + 1.5 = 2.80103, or 632.46 Hz. The text says 632.5, so the position read
  // back is slightly above 0.5 and is computed from the rounded number.
  CheckTexts(p,
             {
                 {0.0, u"20.00 Hz", 0.0},
                 {0.5, u"632.5 Hz", (std::log10(632.5) - kLog20) / 3.0},
                 {1.0, u"20.0 kHz", 1.0},
             },
             1e-9);
  // Zero and negative frequencies have no finite logarithm; typed into this parameter they end at
  // the bottom of the range.
  CheckParses(p, {{u"0", 0.0}, {u"-5", 0.0}, {u"2 kHz", (std::log10(2000.0) - kLog20) / 3.0}});
  // The stored form is the value itself, log10 of the frequency.
  EXPECT_NEAR(*kindtest::StoredAt(p, 1.0), kLog20k, 1e-12);
  EXPECT_EQ(p.GetValueText().ToU16(), u"20.0 kHz");
}

// Positions map exponentially: 0.001 gives 20 * 1000^0.001 = 20.14 Hz. "Off" covers a tiny zone at
// the bottom, not just exact zero, as the 1e-10 row shows.
TEST(ZFrequencyKindsTest, OffLowTable) {
  ZFrequencyOffLowParameter p;
  Define(p, 20.0, 20000.0, 20.0, "LowCut");
  CheckTexts(p, {
                    {0.0, u"Off", 0.0},
                    {1e-10, u"Off", 0.0},
                    {0.001, u"20.14 Hz", Position(20.14)},
                    {0.5, u"632.5 Hz", Position(632.5)},
                    {1.0, u"20.0 kHz", 1.0},
                });
  // A typed frequency at or below the minimum selects "Off"; nothing typed
  // leaves the range.
  CheckParses(p, {{u"10", 0.0}, {u"0", 0.0}, {u"50 kHz", 1.0}});
  EXPECT_EQ(p.GetValueText().ToU16(), u"Off");
  EXPECT_NEAR(*kindtest::StoredAt(p, 1.0), 20000.0, 1e-9);
  // The processing side maps exponentially and the off end keeps 20 Hz.
  p.SetProcessingNormalized(0.5);
  // The middle of an exponential range is the geometric mean of its ends: sqrt(20 * 20000) =
  // 632.455532.
  EXPECT_NEAR(p.Processing(), 632.455532, 1e-6);
  EXPECT_NEAR(p.GetProcessingNormalized(), 0.5, 1e-12);
  p.SetProcessingNormalized(0.0);
  EXPECT_NEAR(p.Processing(), 20.0, 1e-12);
  EXPECT_NEAR(p.GetDefaultNormalized(), 0.0, 1e-12);
}

// The log init: range and default written first, then the init puts the
// processing value at the default and clears stepped and the low option
// bits; the logarithms follow the range written before.
TEST(ZFrequencyKindsTest, InitContinuousLogStartsAtTheDefault) {
  ZFrequencyOffHighParameter p;
  // All eight bits and the stepped flag are set first, so the checks below can tell what the init
  // clears: 0xFF becomes 0xF8, the low three bits gone and the upper five kept.
  p.SetOptions(0xFF);
  p.ChangeHostFlag(ZParameter::kHostStepped, true);
  p.Log().SetRange(40.0, 10000.0);
  p.Log().SetDefault(1000.0);
  p.Log().SetValue(1000.0);
  p.InitContinuousLog(nullptr, ZString("Bandpass max"), ZString("~"), ZString());
  EXPECT_EQ(p.Options(), 0xF8);
  EXPECT_FALSE(p.HasHostFlag(ZParameter::kHostStepped));
  EXPECT_EQ(p.Processing(), 1000.0);
  // The position of 1000 Hz in 40 Hz .. 10 kHz is ln(1000 / 40) / ln(10000 / 40), about 0.583.
  // Logarithms left over from another range would give a different number.
  EXPECT_NEAR(p.GetProcessingNormalized(), std::log(25.0) / std::log(250.0), 1e-12);
  EXPECT_EQ(p.GetNormalizedText(1.0).ToU16(), u"Off");
}

// Mirror image of the low kind: "Off" sits at the top. Position 0.9999 is already a number, about
// 19986 Hz, which shows as 20.0 kHz and so reads back as exactly 1.0.
TEST(ZFrequencyKindsTest, OffHighTable) {
  ZFrequencyOffHighParameter p;
  Define(p, 20.0, 20000.0, 20000.0, "HighCut");
  CheckTexts(p, {
                    // "Off" holds no number: typed, it reads as 0 Hz, the bottom.
                    {1.0, u"Off", 0.0},
                    {0.99999999995, u"Off", 0.0},
                    {0.9999, u"20.0 kHz", 1.0},
                    {0.5, u"632.5 Hz", Position(632.5)},
                    {0.0, u"20.00 Hz", 0.0},
                });
  EXPECT_EQ(p.GetValueText().ToU16(), u"Off");
  EXPECT_NEAR(p.GetDefaultNormalized(), 1.0, 1e-12);
}

TEST(ZFrequencyKindsTest, StoredLogFormsPinTheEnds) {
  ZStoredLogFrequencyOffLowParameter p;
  Define(p, 20.0, 20000.0, 20.0, "LowCut");
  EXPECT_NEAR(*kindtest::StoredAt(p, 0.5), std::log10(632.455532), 1e-9);
  struct Row {
    double stored;
    double loaded;
  };
  // 4.30103 is log10(20000) rounded up, so its power lies a hair above 20000 and has to be
  // limited; 1.30101 gives about 19.999 Hz and is raised to 20. The values 9.0 and -3.0 are far
  // outside and end at the nearest bound.
  const Row rows[] = {{4.30103, 20000.0}, {1.30101, 20.0}, {3.0, 1000.0}, {9.0, 20000.0}, {-3.0, 20.0}};
  for (const Row& row : rows) {
    EXPECT_NEAR(p.FromStoredForm(row.stored), row.loaded, 1e-9) << row.stored;
    ZDataNode node;
    node.SetAttribute(ZHashedName("#"), ZVariant("1"));
    // The attribute name is "#" followed by the name passed to Define, so the parameter q below
    // must be defined as "LowCut" to find it.
    node.SetAttribute(ZHashedName("#LowCut"), ZVariant(row.stored));
    ZStoredLogFrequencyOffLowParameter q;
    Define(q, 20.0, 20000.0, 20.0, "LowCut");
    LoadParameters(node, q);
    EXPECT_NEAR(q.Part().Value(), row.loaded, 1e-9) << row.stored;
  }
  // Compared without tolerance, unlike in the loop: the ends must come out as the exact bounds,
  // not merely near them.
  EXPECT_EQ(p.FromStoredForm(4.30103), 20000.0);
  EXPECT_EQ(p.FromStoredForm(1.30101), 20.0);

  ZStoredLogFrequencyOffHighParameter high;
  Define(high, 20.0, 20000.0, 20000.0, "HighCut");
  ZStoredLogFrequencyOffHighParameter back;
  Define(back, 20.0, 20000.0, 20000.0, "HighCut");
  // Both parameters start at the 20000 Hz default, so reading 20 Hz shows that the stored bottom
  // position was really carried across.
  EXPECT_NEAR(kindtest::ReloadedAt(high, back, 0.0), 20.0, 1e-12);
}

TEST(ZFrequencyKindsTest, LogValueMapping) {
  ZLogValue v(ZValueReference(440.0), 20.0, 20000.0);
  EXPECT_NEAR(v.FromNormalized(0.5), 632.455532, 1e-6);
  // 40000 Hz lies at ln(2000) / ln(1000), about 1.1. Writing is stricter than converting:
  // SetNormalized(1.2) below stops at the maximum.
  EXPECT_GT(v.ToNormalized(40000.0), 1.0);  // not clamped
  v.SetNormalized(1.2);
  EXPECT_EQ(v.Value(), 20000.0);
  // The increment is 0.00025 of the linear width, 4.995 Hz, while a fine step moves the position
  // by 0.00025, from 0.5 to 0.50025. In hertz such a step therefore grows with the frequency.
  EXPECT_DOUBLE_EQ(v.Inc(), 19980.0 * 0.00025);
  v.SetNormalized(0.5);
  EXPECT_TRUE(v.StepFine(1));
  EXPECT_NEAR(v.GetNormalized(), 0.50025, 1e-12);
  // The mapping must follow a changed range at once: the middle moves to about 316.23 Hz, and the
  // arrays below are converted with these new ends.
  v.SetRange(100.0, 1000.0);
  EXPECT_NEAR(v.FromNormalized(0.5), std::sqrt(100.0 * 1000.0), 1e-9);

  double d[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
  float f[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  // Both array forms convert in place, overwriting the positions with frequencies. The float
  // result gets a relative tolerance because float resolution scales with the value.
  v.FromNormalizedArray(d, 5);
  v.FromNormalizedArrayFloat(f, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(d[i], v.FromNormalized(i * 0.25), 1e-9);
    EXPECT_NEAR(f[i], v.FromNormalized(i * 0.25), v.FromNormalized(i * 0.25) * 2e-6);
  }
}

TEST(ZFrequencyKindsTest, FrequencyValueIncrementsAndSteps) {
  struct Row {
    double min, max, inc, maxinc;
  };
  // A width of 19980 gives increments 1 and 100, a width of 50 gives 0.5 and 5, and a zero width
  // still gives the usable pair 1 and 10.
  const Row rows[] = {{20.0, 20000.0, 1.0, 100.0}, {0.0, 50.0, 0.5, 5.0}, {5.0, 5.0, 1.0, 10.0}};
  for (const Row& row : rows) {
    ZFrequencyValue v(ZValueReference(row.min), row.min, row.max);
    EXPECT_DOUBLE_EQ(v.Inc(), row.inc) << row.max;
    EXPECT_DOUBLE_EQ(v.MaxInc(), row.maxinc) << row.max;
  }
  ZFrequencyValue linear(ZValueReference(20.0), 20.0, 4020.0);
  // One fine step is 1 Hz here, which is 0.00025 of the 4000 Hz width, so four of them go from 20
  // to 24.
  EXPECT_TRUE(linear.StepFine(4));
  EXPECT_NEAR(linear.Value(), 24.0, 1e-9);
}

// Records the entry controls a value type offers.
class ZRecordingControlOwner : public ZValueControlOwner {
 public:
  void AddNoteToFrequencyControl(ZValuePart&) override { ++notes; }
  // Each call overwrites lo and hi, so after several calls they hold the range of the last one.
  void AddFrequencyEntryControl(ZValuePart&, double minHz, double maxHz) override {
    ++entries;
    lo = minHz;
    hi = maxHz;
  }
  int notes = 0;
  int entries = 0;
  double lo = 0, hi = 0;
};

TEST(ZFrequencyKindsTest, PeriodsAndEntryControls) {
  ZHertzValue hz(ZValueReference(20.0), 20.0, 20000.0);
  EXPECT_TRUE(hz.SetFromPeriod(0.01));
  EXPECT_DOUBLE_EQ(hz.Value(), 100.0);
  // A period of zero has no frequency: the call reports false and the earlier 100 Hz stays.
  EXPECT_FALSE(hz.SetFromPeriod(0.0));
  EXPECT_DOUBLE_EQ(hz.Value(), 100.0);

  ZLogHertzValue logHz(ZValueReference(kLog20), kLog20, kLog20k);
  EXPECT_TRUE(logHz.SetFromPeriod(0.001));
  EXPECT_NEAR(logHz.Value(), 3.0, 1e-12);
  // The checked text entry refuses "0" and keeps the old value, whereas the same text typed into
  // the log parameter goes to the bottom of the range.
  EXPECT_FALSE(logHz.SetFromTextChecked(ZString("0")));
  EXPECT_NEAR(logHz.Value(), 3.0, 1e-12);
  EXPECT_FALSE(logHz.SetFromPeriod(-1.0));

  EXPECT_TRUE(hz.SetFromTextChecked(ZString("1 kHz")));
  EXPECT_DOUBLE_EQ(hz.Value(), 1000.0);
  EXPECT_EQ(hz.GetText().ToU16(), u"1000 Hz");

  ZLogOffLowValue off(ZValueReference(20.0), 20.0, 20000.0);
  EXPECT_EQ(off.GetText().ToU16(), u"Off");
  off.SetOffText(ZString("Bypassed"));
  EXPECT_EQ(off.GetNormalizedText(0.0).ToU16(), u"Bypassed");
  off.SetNormalized(0.5);
  EXPECT_EQ(off.GetText().ToU16(), u"632.5 Hz");

  ZRecordingControlOwner owner;
  hz.CreateControl(owner);
  logHz.CreateControl(owner);
  EXPECT_EQ(owner.entries, 2);
  // The last call came from logHz, so these bounds show that it hands over hertz, converted from
  // its log10 range, and not 1.3 and 4.3.
  EXPECT_NEAR(owner.lo, 20.0, 1e-9);
  EXPECT_NEAR(owner.hi, 20000.0, 1e-6);
  ZHertzValue subsonic(ZValueReference(1.0), 0.1, 10.0);
  subsonic.CreateControl(owner);
  EXPECT_EQ(owner.entries, 2);  // outside the audible range: no control
}

}  // namespace

}  // namespace frequency_kinds_test
