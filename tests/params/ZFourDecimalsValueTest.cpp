// The four-decimal value part of the modulators' settings over a value
// reference: clamping, the changed mark, the default, increments and text.
#include <gtest/gtest.h>

#include "params/ZBoundValue.h"

namespace ZFourDecimalsValueTest {

TEST(ZFourDecimalsValue, ClampsTheBoundValueAndKeepsItAsDefault) {
  struct Row {
    double bound;
    double min, max;
    double stored;
    bool changed;  // an outside double's reference is not set: only a correction marks it
    double inc;
  };
  const Row rows[] = {
      {1.5, 0.0, 1.0, 1.0, true, 0.00025},   // above: limited, marked
      {-0.5, 0.0, 1.0, 0.0, true, 0.00025},  // below: limited, marked
      {0.5, 0.0, 1.0, 0.5, false, 0.00025},  // inside: the unset flag copied
      {2.0, 2.0, 2.0, 2.0, false, 1.0},      // zero width: increments 1 and 10
      {3.0, 2.0, 2.0, 2.0, true, 1.0},
  };
  for (const Row& row : rows) {
    double outside = row.bound;
    ZValueReference reference(&outside);
    auto v = ConstructFourDecimalsValue(reference, row.min, row.max);
    EXPECT_EQ(outside, row.stored) << row.bound;
    EXPECT_EQ(v->Value(), row.stored) << row.bound;
    EXPECT_EQ(v->IsChanged(), row.changed) << row.bound;
    EXPECT_EQ(v->Default(), row.bound) << row.bound;
    EXPECT_DOUBLE_EQ(v->Inc(), row.inc) << row.bound;
    EXPECT_DOUBLE_EQ(v->MaxInc(), 10.0 * row.inc) << row.bound;
  }

  // A reference holding its own value: the value part takes it into its own
  // storage and the record stays as it was.
  ZValueReference own(1.5);
  auto v = ConstructFourDecimalsValue(own, 0.0, 1.0);
  EXPECT_EQ(v->Value(), 1.0);
  EXPECT_TRUE(v->IsChanged());
  EXPECT_EQ(v->Default(), 1.5);
  EXPECT_EQ(own.stored, 1.5);
}

TEST(ZFourDecimalsValue, WritesTheOutsideDoubleAndShowsFourDecimals) {
  double outside = 0.0;
  ZValueReference reference(&outside);
  auto v = ConstructFourDecimalsValue(reference, 0.0, 1.0);
  v->SetValue(0.123456);
  EXPECT_EQ(outside, 0.123456);
  EXPECT_EQ(v->GetText().ToU16(), u"0.1235");
  EXPECT_TRUE(v->Format() == "{0.4}");
}

}  // namespace ZFourDecimalsValueTest
