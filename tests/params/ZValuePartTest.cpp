/*
 * Checks the value types behind the parameters: a number with a range, default, text format and
 * change flag, in numeric, float, integer, bool and power-of-two forms. Most tests follow one
 * chain, from a normalized position between 0 and 1 to the plain value, to its text and back. Step
 * sizes are derived from the range, so they move with SetRange and with a loaded definition. The
 * last tests read definitions and stored values from settings nodes, including damaged ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "params/ZBoolValue.h"
#include "params/ZFloatValue.h"
#include "params/ZIntegerValue.h"
#include "params/ZNumericValue.h"
#include "params/ZPowerOfTwoValue.h"
#include "settings/ZSettingsNode.h"

namespace value_part_test {

namespace {

std::string Utf8(const ZString& s) {
  std::string out;
  for (char16_t c : s.ToU16()) out += static_cast<char>(c);
  return out;
}

TEST(ZValuePartTest, NumericDefaults) {
  ZNumericValue v;
  EXPECT_TRUE(ZString(v.Id()) == "value");
  EXPECT_EQ(v.Value(), 0.0);
  EXPECT_TRUE(v.IsChanged());
  EXPECT_EQ(v.Min(), 0.0);
  EXPECT_EQ(v.Max(), 1.0);
  // The fine increment is 1/4000 of the range, and MaxInc is ten times that.
  EXPECT_DOUBLE_EQ(v.Inc(), 0.00025);
  EXPECT_DOUBLE_EQ(v.MaxInc(), 0.0025);
  EXPECT_TRUE(ZString(v.Format()) == "{0.2}");
  EXPECT_EQ(v.GetValueCount(), 0);
}

TEST(ZValuePartTest, LinearMapping) {
  ZNumericValue v(-24.0, 24.0, 0.0);
  v.SetValue(6.0);
  // (6 + 24) / 48 = 0.625, and the way back below is -24 + 0.25 * 48 = -12.
  EXPECT_DOUBLE_EQ(v.GetNormalized(), 0.625);
  EXPECT_TRUE(v.SetNormalized(0.25));
  EXPECT_DOUBLE_EQ(v.Value(), -12.0);
  EXPECT_DOUBLE_EQ(v.ToNormalized(100.0), 1.0);  // positions are clamped
  EXPECT_DOUBLE_EQ(v.ToNormalized(-100.0), 0.0);
  EXPECT_DOUBLE_EQ(v.Inc(), 48 * 0.00025);
  EXPECT_DOUBLE_EQ(v.MaxInc(), 10 * v.Inc());
}

// normalized -> plain -> text -> normalized for each numeric value type.
struct RoundTripCase {
  const char* what;
  double n;
  double plain;
  const char* text;
  // The position the text parses back to; it differs from n where the type rounds to whole values.
  double back;
};

// Each row sends a position to the plain value, to text and back. Whole-number types lose the
// exact position: 0.5 of 0 to 3 is 1.5, becomes 2 and returns as 2/3. The power of two holds an
// exponent: 6 + 0.5 * 8 = 10, shown as 1024. An empty format prints four decimals.
TEST(ZValuePartTest, NormalizedPlainTextRoundTrips) {
  ZNumericValue db(-24.0, 24.0, 0.0, "{0.2} dB");
  ZNumericValue plain(0.0, 10.0, 0.0, "");
  ZIntegerValue semis;
  semis.SetRange(-12, 12);
  ZIntegerValue steps;
  steps.SetRange(0, 3);
  ZBoolValue flag;
  ZPowerOfTwoValue size;
  size.SetRange(6, 14);
  struct Row {
    RoundTripCase c;
    ZValuePart* part;
  };
  const Row rows[] = {
      {{"decibels", 0.625, 6.0, "6.00 dB", 0.625}, &db},
      {{"decibels low end", 0.0, -24.0, "-24.00 dB", 0.0}, &db},
      {{"no format", 0.3, 3.0, "3.0000", 0.3}, &plain},
      {{"integer", 0.75, 6.0, "6", 0.75}, &semis},
      {{"integer adds a half", 0.5, 2.0, "2", 2.0 / 3.0}, &steps},
      {{"bool", 0.6, 1.0, "1", 1.0}, &flag},
      {{"power of two", 0.5, 10.0, "1024", 0.5}, &size},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.c.what);
    EXPECT_DOUBLE_EQ(r.part->FromNormalized(r.c.n), r.c.plain);
    const ZString text = r.part->GetNormalizedText(r.c.n);
    EXPECT_EQ(Utf8(text), r.c.text);
    EXPECT_NEAR(r.part->ParseNormalized(text), r.c.back, 1e-12);
    r.part->SetNormalized(r.c.n);
    EXPECT_EQ(Utf8(r.part->GetText()), r.c.text);
    // The value already stands at this text, so the call may report no move; that is accepted as
    // long as the text is unchanged.
    EXPECT_TRUE(r.part->SetFromTextChecked(text) || r.part->GetText() == text);
    EXPECT_EQ(Utf8(r.part->GetText()), r.c.text);
  }
}

TEST(ZValuePartTest, ClampAndEmptyRanges) {
  ZNumericValue reversed;
  reversed.SetRange(5.0, 2.0);
  // 3 is cut to the maximum of 2 and then raised to the minimum of 5, so the minimum has the last
  // word.
  reversed.SetValue(3.0);
  EXPECT_EQ(reversed.Value(), 5.0);  // min wins
  // 1/4000 of a reversed range would be a negative step and of an empty one zero, so the increment
  // falls back to 1.
  EXPECT_EQ(reversed.Inc(), 1.0);

  ZNumericValue empty(0.0, 0.0, 0.0);
  EXPECT_EQ(empty.GetNormalized(), 0.0);
  EXPECT_EQ(empty.Inc(), 1.0);
  EXPECT_EQ(empty.MaxInc(), 10.0);

  ZIntegerValue one;
  one.SetRange(4, 4);
  // With minimum equal to maximum the position would be 0 / 0; it is defined as 0.
  EXPECT_EQ(one.GetNormalized(), 0.0);
  EXPECT_EQ(one.Inc(), 1);
  EXPECT_EQ(one.MaxInc(), 10);

  ZNumericValue v(0.0, 1.0, 0.0);
  v.TakeChanged();
  EXPECT_FALSE(v.SetValue(0.0));
  EXPECT_TRUE(v.TakeChanged());  // writes flag a change also when nothing moves
  // StoreRaw skips the range check, so 7 stays in a range of 0 to 1 until Clamp pulls it to 1 and
  // raises the flag.
  v.StoreRaw(7.0);
  v.TakeChanged();
  v.Clamp();
  EXPECT_EQ(v.Value(), 1.0);
  EXPECT_TRUE(v.IsChanged());
}

struct FineStepCase {
  int32_t count;
  int32_t moved;
};

TEST(ZValuePartTest, IntegerFineSteps) {
  // Integers move a quarter of the fine count, cut towards zero, but at least one step: 7 gives 1,
  // 8 gives 2, -9 gives -2 and -3 still gives -1. A count of 0 moves nothing and returns false.
  const FineStepCase cases[] = {{0, 0}, {1, 1}, {5, 1}, {7, 1}, {8, 2}, {-3, -1}, {-9, -2}, {16, 4}};
  for (const FineStepCase& c : cases) {
    ZIntegerValue v;
    v.SetRange(0, 100);
    v.SetValue(50);
    EXPECT_EQ(v.StepFine(c.count), c.moved != 0) << c.count;
    EXPECT_EQ(v.Value(), 50 + c.moved) << c.count;
  }
}

TEST(ZValuePartTest, CoarseStepsAreCappedAtMaxInc) {
  ZNumericValue v(0.0, 4000.0, 0.0);  // inc 1, maxinc 10
  // The second argument doubles the increment that many times: 1 doubled twice is a step of 4.
  // Sixty doublings below are capped at MaxInc, so 4 becomes 14.
  EXPECT_TRUE(v.StepCoarse(1, 2));
  EXPECT_DOUBLE_EQ(v.Value(), 4.0);
  EXPECT_TRUE(v.StepCoarse(1, 60));
  EXPECT_DOUBLE_EQ(v.Value(), 14.0);
  // A numeric value takes the full fine count, three increments of 1, where an integer would take
  // a quarter.
  EXPECT_TRUE(v.StepFine(-3));
  EXPECT_DOUBLE_EQ(v.Value(), 11.0);
  EXPECT_TRUE(v.StepCoarse(-1000, 60));
  EXPECT_DOUBLE_EQ(v.Value(), 0.0);
  EXPECT_FALSE(v.StepFine(-1));  // pinned at min

  ZIntegerValue i;
  i.SetRange(0, 400000);  // inc 100, maxinc 1000
  EXPECT_EQ(i.Inc(), 100);
  // 100 doubled three times is 800. The next call is capped at 1000 per step, and two steps lead
  // from 800 to 2800.
  EXPECT_TRUE(i.StepCoarse(1, 3));
  EXPECT_EQ(i.Value(), 800);
  EXPECT_TRUE(i.StepCoarse(2, 200));
  EXPECT_EQ(i.Value(), 2800);
}

TEST(ZValuePartTest, SteppedPositionsTieToEven) {
  ZNumericValue v(0.0, 1.0, 0.0);
  // Five steps make the grid 0, 0.25, 0.5, 0.75 and 1. Positions halfway between go to the even
  // index: 0.375 * 4 = 1.5 goes to 2, which is 0.5, and 0.625 * 4 = 2.5 also goes to 2.
  v.SetSteps(5);
  const double cases[][2] = {{0.3, 0.25}, {0.375, 0.5}, {0.125, 0.0}, {0.625, 0.5}, {1.0, 1.0}};
  for (const auto& c : cases) {
    v.SetValue(c[0]);
    EXPECT_DOUBLE_EQ(v.GetNormalizedStepped(), c[1]) << c[0];
  }
  // A single step has no intervals to divide by, so the position comes back unrounded.
  v.SetSteps(1);
  v.SetValue(0.3);
  EXPECT_DOUBLE_EQ(v.GetNormalizedStepped(), 0.3);
}

TEST(ZValuePartTest, FormattedTextMustMatchWithOneNumber) {
  ZNumericValue q(0.0, 10.0, 1.0, "Q {0.2}");
  EXPECT_TRUE(q.SetFromTextChecked(ZString("Q 3.5")));
  EXPECT_DOUBLE_EQ(q.Value(), 3.5);
  // The text around the number is part of the format, so without "Q " the input is refused and the
  // value stays at 3.5.
  EXPECT_FALSE(q.SetFromTextChecked(ZString("3.5")));
  EXPECT_FALSE(q.SetFromTextChecked(ZString("gain 2")));
  EXPECT_DOUBLE_EQ(q.Value(), 3.5);
  // ParseNormalized has no way to report a mismatch and answers 0.
  EXPECT_EQ(q.ParseNormalized(ZString("7")), 0.0);
  EXPECT_DOUBLE_EQ(q.ParseNormalized(ZString("Q 5")), 0.5);

  // Two numbers cannot fill one value, so a format with two places accepts no input, not even text
  // of its own shape.
  ZNumericValue two(0.0, 10.0, 1.0, "{0}:{1}");
  EXPECT_FALSE(two.SetFromTextChecked(ZString("1:2")));

  ZNumericValue plain(0.0, 10.0, 0.0, "");
  EXPECT_TRUE(plain.SetFromTextChecked(ZString("2,5")));  // ',' is the point too
  EXPECT_DOUBLE_EQ(plain.Value(), 2.5);
  EXPECT_TRUE(plain.SetFromTextChecked(ZString("abc")));  // no number reads as 0
  EXPECT_DOUBLE_EQ(plain.Value(), 0.0);
  EXPECT_FALSE(plain.SetFromTextChecked(ZString("-5")));  // clamped back to 0: not moved
}

TEST(ZValuePartTest, DamagedFormatFallsBackToPlainNumber) {
  // The brace is never closed. Output falls back to the number with four decimals, while input is
  // refused because there is no usable format to match.
  ZNumericValue v(0.0, 10.0, 1.5, "{0.2");
  EXPECT_EQ(Utf8(v.GetText()), "1.5000");
  EXPECT_FALSE(v.SetFromTextChecked(ZString("2")));
  ZIntegerValue i;
  i.SetFormat(ZTinyString("{0"));
  EXPECT_EQ(Utf8(i.GetText()), "0");
}

TEST(ZValuePartTest, PowerOfTwoTexts) {
  ZPowerOfTwoValue v;
  v.SetRange(0, 16);
  v.SetValue(10);
  EXPECT_EQ(Utf8(v.GetText()), "1024");
  EXPECT_EQ(Utf8(v.GetFullText()), "10");  // stored as the exponent
  // A size that is no power of two goes down to the next one: 1000 lies between 512 and 1024 and
  // gives exponent 9.
  EXPECT_TRUE(v.SetFromTextChecked(ZString("1000")));
  EXPECT_EQ(v.Value(), 9);
  EXPECT_DOUBLE_EQ(v.ParseNormalized(ZString("1000")), 9.0 / 16.0);
  EXPECT_DOUBLE_EQ(v.ParseNormalized(ZString("1")), 0.0);
  // SetFromText reads the exponent, the form GetFullText writes, whereas SetFromTextChecked reads
  // the size.
  v.SetFromText(ZString("12"));
  EXPECT_EQ(v.Value(), 12);
  // 2.5 and 3.5 positions round to the even exponents.
  v.SetRange(0, 1);
  // The position 0.5 is the exponent 0.5, which rounds to the even 0, and 2 to the power 0 shows
  // as "1".
  EXPECT_EQ(Utf8(v.GetNormalizedText(0.5)), "1");
}

TEST(ZValuePartTest, BoolTexts) {
  // The first character decides: "0abc" is off because it starts with 0, while "x" and "10" are
  // on.
  const std::pair<const char*, bool> cases[] = {{"", false}, {"0", false}, {"0abc", false}, {"1", true}, {"x", true}, {"10", true}};
  for (const auto& c : cases) {
    ZBoolValue v;
    v.SetFromText(ZString(c.first));
    EXPECT_EQ(v.Value(), c.second) << c.first;
    EXPECT_EQ(Utf8(v.GetFullText()), c.second ? "1" : "0");
  }
}

TEST(ZValuePartTest, IntegerTextsAreLeadingDigits) {
  ZIntegerValue v;
  v.SetRange(-100, 100);
  // Reading stops at the first character that is no digit, after an optional sign: "-7x" is -7 and
  // "x7" is 0. The result is then clamped, so 999 becomes 100.
  const std::pair<const char*, int32_t> cases[] = {{"42", 42}, {"-7x", -7}, {"x7", 0}, {"", 0}, {"999", 100}, {"-", 0}};
  for (const auto& c : cases) {
    v.SetFromText(ZString(c.first));
    EXPECT_EQ(v.Value(), c.second) << c.first;
  }
}

TEST(ZValuePartTest, ArraysMapThroughTheRange) {
  ZNumericValue v(-24.0, 24.0, 0.0);
  double d[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
  // Converts in place: the positions in the array are overwritten by plain values, such as 0.25 by
  // -24 + 0.25 * 48 = -12.
  v.FromNormalizedArray(d, 5);
  const double want[5] = {-24.0, -12.0, 0.0, 12.0, 24.0};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(d[i], want[i]);

  ZFloatValue f;
  f.SetRange(100.0f, 200.0f);
  float x[3] = {0.0f, 0.5f, 1.0f};
  f.FromNormalizedArrayFloat(x, 3);
  EXPECT_FLOAT_EQ(x[0], 100.0f);
  EXPECT_FLOAT_EQ(x[1], 150.0f);
  EXPECT_FLOAT_EQ(x[2], 200.0f);
}

TEST(ZValuePartTest, BoundValuesLiveOutside) {
  double outside = 0.25;
  // Binding keeps a pointer, so the variable must outlive its use through the value. Binding
  // itself writes nothing: the 0.25 is still there to be read.
  ZNumericValue v(&outside);
  EXPECT_EQ(v.Value(), 0.25);
  v.SetNormalized(0.75);
  EXPECT_EQ(outside, 0.75);
  int32_t count = 3;
  ZIntegerValue i(&count);
  i.SetRange(0, 10);
  i.SetValue(8);
  EXPECT_EQ(count, 8);
}

TEST(ZValuePartTest, DefinitionsAreReadInOrder) {
  struct Case {
    const char* what;
    bool hasDefault;
    bool hasValue;
    double wantDefault;
    double wantValue;
  };
  const Case cases[] = {
      {"value only: default follows", false, true, 7.0, 7.0},
      {"default only: value follows", true, false, 4.0, 4.0},
      {"both", true, true, 4.0, 7.0},
      {"neither: kept", false, false, 2.0, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZDataNode node;
    node.SetAttribute(ZHashedName("id"), ZVariant("depth"));
    node.SetAttribute(ZHashedName("min"), ZVariant(0.0));
    // The maximum is given as text and the value below as an integer; both are read as numbers.
    node.SetAttribute(ZHashedName("max"), ZVariant("40"));
    if (c.hasDefault) node.SetAttribute(ZHashedName("default"), ZVariant(4.0));
    if (c.hasValue) node.SetAttribute(ZHashedName("value"), ZVariant(int32_t{7}));
    node.SetAttribute(ZHashedName("format"), ZVariant("{0.1} ms"));
    ZNumericValue v(0.0, 1.0, 0.0);
    v.SetDefault(2.0);
    // 2 lies outside the first range of 0 to 1, but StoreRaw does not clamp, and the loaded range
    // of 0 to 40 has room for it. The row with neither key relies on this.
    v.StoreRaw(2.0);
    v.LoadDefinition(node);
    EXPECT_TRUE(ZString(v.Id()) == "depth");
    EXPECT_EQ(v.Max(), 40.0);
    EXPECT_EQ(v.Default(), c.wantDefault);
    EXPECT_EQ(v.Value(), c.wantValue);
    // 40 / 4000 = 0.01.
    EXPECT_DOUBLE_EQ(v.Inc(), 0.01);  // follows the new range
    EXPECT_EQ(Utf8(v.GetText()), std::string(c.wantValue == 7.0 ? "7.0 ms" : c.wantValue == 4.0 ? "4.0 ms" : "2.0 ms"));
  }
}

TEST(ZValuePartTest, DamagedDefinitionNumbersAreLeftOut) {
  ZDataNode node;
  node.SetAttribute(ZHashedName("min"), ZVariant(std::numeric_limits<double>::quiet_NaN()));
  node.SetAttribute(ZHashedName("max"), ZVariant(std::numeric_limits<double>::infinity()));
  node.SetAttribute(ZHashedName("value"), ZVariant("abc"));
  ZNumericValue v(1.0, 3.0, 2.0);
  // NaN and infinity are passed over, so the range stays 1 to 3 and the value has valid limits to
  // be clamped to.
  v.LoadDefinition(node);
  EXPECT_EQ(v.Min(), 1.0);
  EXPECT_EQ(v.Max(), 3.0);
  EXPECT_EQ(v.Value(), 1.0);  // the text reads as 0, then clamped

  ZDataNode ints;
  ints.SetAttribute(ZHashedName("max"), ZVariant(int32_t{20}));
  ints.SetAttribute(ZHashedName("default"), ZVariant(int32_t{30}));
  ZIntegerValue i;
  i.LoadDefinition(ints);
  EXPECT_EQ(i.Max(), 20);
  // No value is given, so it follows the default of 30 and is then clamped to the new maximum of
  // 20.
  EXPECT_EQ(i.Value(), 20);
}

TEST(ZValuePartTest, StoreByTextLeavesDefaultsOut) {
  ZNumericValue v(0.0, 10.0, 2.0);
  ZDataNode node;
  v.Store(ZStoreContext{ZStoreContext::kSaving, &node});
  EXPECT_EQ(node.Attributes().Count(), 0);

  v.SetValue(3.25);
  v.Store(ZStoreContext{ZStoreContext::kSaving, &node});
  ASSERT_TRUE(node.HasAttribute(ZHashedName("value")));
  // The value part stores itself as text, while a whole parameter stores a double.
  EXPECT_EQ(node.GetAttribute().GetType(), ZVariant::kText);
  EXPECT_EQ(Utf8(node.GetAttribute().GetString()), "3.25");

  ZNumericValue back(0.0, 10.0, 2.0);
  // A context without the saving flag reads.
  back.Store(ZStoreContext{0, &node});
  EXPECT_EQ(back.Value(), 3.25);

  ZDataNode empty;
  back.Store(ZStoreContext{0, &empty});
  EXPECT_EQ(back.Value(), 2.0);  // a missing key is the default

  ZDataNode damaged;
  damaged.SetAttribute(ZHashedName("value"), ZVariant("99"));
  back.Store(ZStoreContext{0, &damaged});
  // The stored 99 is cut to the range, like any other write.
  EXPECT_EQ(back.Value(), 10.0);
}

}  // namespace

}  // namespace value_part_test
