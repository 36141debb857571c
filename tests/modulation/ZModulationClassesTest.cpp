// The modulation block's parameter classes: the amount's bent curve and its
// stepping, the depth's parsing and texts, the drift default, the source
// lookup by name and the evaluation's record storage.
#include <gtest/gtest.h>

#include <string>

#include "modulation/ZModulationRecordArray.h"
#include "modulation/ZModulationSourceList.h"
#include "modulation/ZModulationState.h"
#include "params/ZPercentParameter.h"
#include "tests/plugin/SettingsXmlSupport.h"

namespace ZModulationClassesTest {

using settingsxml::Utf8;

// A modulated parameter over 0..10 whose texts tell which position they show.
void DefineModulated(ZPercentParameter& p, double value) {
  // The range comes first so that the raw value is stored into the range it is meant for: 5.0 of
  // 0..10 is position 0.5.
  p.Value().SetRange(0.0, 10.0);
  p.Value().StoreRaw(value);
  p.InitContinuous(nullptr, ZString("Gain"), ZString(), ZString());
}

TEST(ZModulationAmount, TheCurveBendsTowardsTheCentreAndInvertsExactly) {
  ZBipolarCurveValue v("{0.2}");
  struct Case {
    double n;
    double c;
  };
  // The lower half follows 2n(1 - n): 0.25 gives 2 * 0.25 * 0.75 = 0.375 and 0.1 gives 0.18. The
  // upper half is its mirror image, so 0.75 gives 1 - 0.375 = 0.625. The ends and the centre stay
  // put.
  const Case cases[] = {{0.25, 0.375}, {0.0, 0.0}, {0.5, 0.5}, {0.75, 0.625}, {1.0, 1.0}, {0.1, 0.18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_NEAR(v.Curve(c.n), c.c, 1e-15);
    EXPECT_NEAR(v.CurveInverse(c.c), c.n, 1e-15);
  }
  double d[3] = {0.25, 0.75, 0.1};
  float f[3] = {0.25f, 0.75f, 0.1f};
  v.CurveArray(d, 3);
  v.CurveArrayFloat(f, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(d[i], v.Curve(i == 0 ? 0.25 : i == 1 ? 0.75 : 0.1));
    // The expected value starts from the float widened to double, not from the double literal,
    // because 0.1f and 0.1 differ. Only then can the narrowed result be compared exactly.
    EXPECT_EQ(f[i], static_cast<float>(v.Curve(static_cast<double>(i == 0 ? 0.25f : i == 1 ? 0.75f : 0.1f))));
  }
}

TEST(ZModulationAmount, StepsMoveThePositionAndStopAtTheEnds) {
  ZModulationAmountParameter a;
  ZNumericValue& v = a.Value();
  v.StoreRaw(v.FromNormalized(0.5));
  EXPECT_TRUE(v.StepFine(10));
  // Ten fine steps move the position by 0.0025, so one step is 0.00025 of the range, whatever the
  // curve makes of the value.
  EXPECT_NEAR(v.GetNormalized(), 0.5025, 1e-12);
  v.StoreRaw(v.FromNormalized(0.9999));
  // From 0.9999 the ten steps would reach 1.0024. The value stops at the top, yet the call still
  // reports a change because it did move; only the next call, which starts at the top, returns
  // false.
  EXPECT_TRUE(v.StepFine(10));
  EXPECT_DOUBLE_EQ(v.Value(), 1.0);
  EXPECT_FALSE(v.StepFine(10)) << "at the top a step up moves nothing";
  EXPECT_DOUBLE_EQ(v.Value(), 1.0);
}

TEST(ZModulationDepth, ParsesPercentAndShowsWhereTheModulationTakesTheParameter) {
  ZPercentParameter target;
  DefineModulated(target, 5.0);
  bool circular = false;
  // The depth gets the address of the flag, and the loop below changes the flag after construction
  // and expects the text to follow. The flag and the target must therefore outlive the depth.
  ZModulationDepthParameter depth(&target, &circular);
  depth.Part().SetRange(-1.0, 1.0);
  // Typed text is a percentage of the depth, not a position: "50" is depth 0.5, which in -1..1
  // lies at (0.5 + 1) / 2 = 0.75.
  EXPECT_DOUBLE_EQ(depth.ParseNormalized(ZString("50")), 0.75);
  EXPECT_DOUBLE_EQ(depth.ParseNormalized(ZString("-100")), 0.0);

  struct Case {
    const char* what;
    double x;
    double targetValue;
    bool circular;
    double shownAt;
    const char* depthText;
  };
  // x is the depth's position and shownAt the target's. In the first row 0.625 is depth 0.25,
  // added to the target's 0.5 for 0.75. With value 2.5 and full depth the sum is 0.25 + 1 = 1.25,
  // shown as 1.0 when clamped and as 0.25 when circular; 0.25 - 0.5 = -0.25 wraps to 0.75.
  const Case cases[] = {
      {"a quarter up from the middle", 0.625, 5.0, false, 0.75, "25.00"},
      {"no depth", 0.5, 5.0, false, 0.5, "0.00"},
      {"past the top, clamped", 1.0, 2.5, false, 1.0, "100.00"},
      {"past the top, circular", 1.0, 2.5, true, 0.25, "100.00"},
      {"below the bottom, circular", 0.25, 2.5, true, 0.75, "-50.00"},
      {"below the bottom, clamped", 0.0, 2.5, false, 0.0, "-100.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    target.Value().StoreRaw(c.targetValue);
    circular = c.circular;
    const std::string expected =
        std::string(c.depthText) + "% , max " + Utf8(target.GetNormalizedText(c.shownAt));
    EXPECT_EQ(Utf8(depth.GetNormalizedText(c.x)), expected);
  }
}

TEST(ZModulationState, TheBlockIsNamedAndTheDriftDefaultIsKeptUnclamped) {
  ZModulationSourceList sources;
  ZModulationState state(nullptr, sources);
  ZModulationMatrix& m = *state.Matrix;
  EXPECT_EQ(Utf8(ZString(m.Depth.Id())), "Depth");
  EXPECT_EQ(Utf8(ZString(m.AnalogDrift.Id())), "Analog");
  EXPECT_EQ(Utf8(ZString(state.Entry(3, 3).Amount.Name())), "D4");
  EXPECT_TRUE(state.Entry(1, 0).Amount.Id().IsEmpty());
  EXPECT_EQ(state.Entry(1, 0).Amount.Value().Min(), -1.0) << "a row's first entry may turn the row round";
  EXPECT_EQ(state.Entry(1, 1).Amount.Value().Min(), 0.0);
  EXPECT_EQ(state.Entry(1, 1).Amount.Value().Value(), 1.0);
  EXPECT_EQ(state.Output.Count(), 2);
  EXPECT_EQ(state.Output.MinY, -1.0);

  struct Case {
    double x;
    double value;
  };
  for (const Case& c : {Case{2.0, 1.0}, Case{0.1, 0.1}, Case{-0.5, 0.0}}) {
    SCOPED_TRACE(c.x);
    // For 2.0 the current and the processing value are limited to 1.0, while the default keeps
    // 2.0, so a default may lie outside its parameter's range.
    state.SetAnalogDriftDefault(c.x);
    EXPECT_DOUBLE_EQ(m.AnalogDrift.Value().Value(), c.value);
    EXPECT_DOUBLE_EQ(m.AnalogDrift.Processing(), c.value);
    EXPECT_DOUBLE_EQ(m.AnalogDrift.Value().Default(), c.x);
  }
}

TEST(ZModulationSourceList, FindsNamesExactlyAndNoteNamesByTheirWord) {
  ZModulationSourceList list;
  list.Add(ZString("Envelope"));
  list.Add(ZString("Lfo"));
  list.Add(ZString("Note velocity"));
  list.Add(ZString("lfo"));
  struct Case {
    const char* name;
    int32_t index;
  };
  // "Note lfo" finds "Lfo" at 1 and not the literal "lfo" at 3, while "Note LFO" finds nothing.
  // "Note velocity" matches its full name at 2, although no plain "Velocity" is in the list.
  const Case cases[] = {
      {"Lfo", 1},           {"lfo", 3},           {"Note lfo", 1},    {"NOTE lfo", 1}, {"note Lfo", 1},
      {"Note envelope", 0}, {"Note velocity", 2}, {"Note ", -1},      {"Note", -1},    {"", -1},
      {"Notelfo", -1},      {"Note 1fo", -1},     {"Note LFO", -1},   {"Lfo2", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(list.FindIndex(ZString(c.name)), c.index);
  }
  EXPECT_EQ(Utf8(list.Name(1)), "Lfo");
  EXPECT_TRUE(list.Name(-1).IsEmpty());
  EXPECT_TRUE(list.Name(4).IsEmpty());
}

TEST(ZModulationRecordArray, KeepsSixteenInsideAndMovesBackFromTheHeap) {
  ZModulationRecordArray a;
  a.SetCapacity(40);
  EXPECT_FALSE(a.IsInline());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a.Data()) % 32, 0u) << "the heap block is 32-byte aligned";
  for (int32_t i = 0; i < 20; ++i) a.Add(ZModulationRecord{{float(i), 0, 0, 0}, i});
  // Shrinking to 16 drops the last four of the twenty records and brings the rest back inside, in
  // order.
  a.SetCapacity(16);
  EXPECT_TRUE(a.IsInline());
  EXPECT_EQ(a.Capacity(), 16);
  ASSERT_EQ(a.Count(), 16);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(a[i].tag, i);
  a.SetCapacity(64);
  EXPECT_FALSE(a.IsInline());
  EXPECT_EQ(a[15].values[0], 15.0f) << "the inside records are copied out";
  // Capacity 0 differs from an empty inline array: the data pointer becomes null as well, so it
  // must not be dereferenced.
  a.SetCapacity(0);
  EXPECT_EQ(a.Capacity(), 0);
  EXPECT_EQ(a.Data(), nullptr);
  EXPECT_EQ(a.Count(), 0);
}

}  // namespace ZModulationClassesTest
