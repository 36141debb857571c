/*
 * Checks a parameter whose value part holds a float with a range, a default, a step and a text
 * format. Define prepares the value part and then starts the parameter without a host; the tests
 * move it by position and compare plain value, texts and processing value. The last tests load a
 * definition and pass stored values through the binary form.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "params/ZFloatParameter.h"
#include "tests/params/ZStoreTestSupport.h"
#include "tests/params/ZTestParameterHost.h"

namespace float_parameter_test {

namespace {

// Cuts each UTF-16 unit to one char, which is right only for ASCII texts such as the numbers here.
std::string Utf8(const ZString& s) {
  std::string out;
  for (char16_t c : s.ToU16()) out += static_cast<char>(c);
  return out;
}

// A default outside the range may be passed; the storage test does so to see it clamped on
// loading.
void Define(ZFloatParameter& p, const char* name, float min, float max, float def) {
  p.Value().SetRange(min, max);
  p.Value().SetDefault(def);
  p.Value().StoreRaw(def);
  p.InitContinuous(nullptr, ZString(name), ZString(""), ZString(""));
}

struct FloatCase {
  double n;
  float plain;
  const char* percent;
  const char* text;
};

TEST(ZFloatParameterTest, NormalizedPlainTextRoundTrips) {
  ZFloatParameter p;
  Define(p, "Step", -1.0f, 1.0f, 0.0f);
  // Position 0.25 gives -1 + 0.25 * 2 = -0.5. The percent text shows this plain value, not the
  // position. The values are exact in binary, so the floats can be compared with EXPECT_EQ.
  const FloatCase cases[] = {
      {0.0, -1.0f, "-100.0%", "-1.0000"},
      {0.25, -0.5f, "-50.0%", "-0.5000"},
      {0.5, 0.0f, "0.00%", "0.0000"},
      {0.875, 0.75f, "75.0%", "0.7500"},
  };
  for (const FloatCase& c : cases) {
    SCOPED_TRACE(c.n);
    p.SetNormalized(c.n);
    EXPECT_EQ(p.Value().Value(), c.plain);
    EXPECT_EQ(Utf8(p.GetNormalizedText(c.n)), c.percent);
    EXPECT_EQ(Utf8(p.GetValueText()), c.text);
    EXPECT_DOUBLE_EQ(p.Value().ParseNormalized(p.GetValueText()), c.n);
    EXPECT_DOUBLE_EQ(p.GetNormalized(), c.n);
  }
  EXPECT_EQ(Utf8(p.Value().GetFullText()), "0.75000000");
  p.SetNormalized(3.0);  // clamped
  EXPECT_EQ(p.Value().Value(), 1.0f);
}

TEST(ZFloatParameterTest, ProcessingValueInFloats) {
  ZFloatParameter p;
  Define(p, "Step", 0.0f, 2.0f, 0.5f);
  EXPECT_EQ(p.Processing(), 0.5f);
  EXPECT_DOUBLE_EQ(p.GetDefaultNormalized(), 0.25);
  // Moves the processing value alone: 0.75 * 2 = 1.5.
  p.SetProcessingNormalized(0.75);
  EXPECT_EQ(p.Processing(), 1.5f);
  EXPECT_DOUBLE_EQ(p.GetProcessingNormalized(), 0.75);
  p.SetNormalized(0.5);
  // CommitValue brings the processing value and the mirror to the set value, 0.5 * 2 = 1.
  p.CommitValue();
  EXPECT_EQ(p.Processing(), 1.0f);
  EXPECT_EQ(p.Mirror(), 1.0f);
}

TEST(ZFloatParameterTest, RangesStepsAndFormats) {
  ZFloatValue empty;
  // A range of width 0 must give position 0, not a division by zero.
  empty.SetRange(3.0f, 3.0f);
  EXPECT_EQ(empty.GetNormalized(), 0.0);
  EXPECT_EQ(empty.Inc(), 1.0f);

  ZFloatValue v;
  v.SetRange(0.0f, 4000.0f);
  EXPECT_TRUE(v.StepCoarse(1, 30));
  EXPECT_EQ(v.Value(), 10.0f);  // maxinc
  // Three steps lie at 0, 0.5 and 1; 1200 / 4000 = 0.3 is nearest to 0.5.
  v.SetSteps(3);
  v.SetValue(1200.0f);
  EXPECT_DOUBLE_EQ(v.GetNormalizedStepped(), 0.5);

  ZFloatValue f;
  f.SetRange(0.0f, 100.0f);
  f.SetFormat(ZTinyString("{0.1} %"));
  EXPECT_TRUE(f.SetFromTextChecked(ZString("12.5 %")));
  EXPECT_EQ(f.Value(), 12.5f);
  // The text lacks the format's "x", so it is refused and parses as position 0.
  f.SetFormat(ZTinyString("x{0}"));
  EXPECT_FALSE(f.SetFromTextChecked(ZString("12")));
  EXPECT_EQ(f.ParseNormalized(ZString("12")), 0.0);
}

TEST(ZFloatParameterTest, DefinitionWithValueOnly) {
  ZDataNode node;
  node.SetAttribute(ZHashedName("min"), ZVariant(-2.0f));
  node.SetAttribute(ZHashedName("max"), ZVariant(2.0f));
  node.SetAttribute(ZHashedName("value"), ZVariant(1.5));
  node.SetAttribute(ZHashedName("inc"), ZVariant(0.5));
  ZFloatValue v;
  v.LoadDefinition(node);
  EXPECT_EQ(v.Default(), 1.5f);
  EXPECT_EQ(v.Value(), 1.5f);
  EXPECT_FLOAT_EQ(v.Inc(), 0.001f);  // recomputed from the range
}

TEST(ZFloatParameterTest, StorageRoundTripAndMissingKeys) {
  ZFloatParameter a, b;
  Define(a, "Step 1", 0.0f, 1.0f, 0.5f);
  Define(b, "Step 2", 0.0f, 1.0f, 0.5f);
  // Only a leaves its default, so only a is written.
  a.SetNormalized(0.25);
  ZDataNode saved;
  SaveParameters(saved, a, b);
  EXPECT_TRUE(saved.HasAttribute(ZHashedName("#Step 1")));
  EXPECT_FALSE(saved.HasAttribute(ZHashedName("#Step 2")));

  ZDataNode loaded;
  ThroughBinaryForm(saved, loaded);
  ZFloatParameter a2, b2;
  Define(a2, "Step 1", 0.0f, 1.0f, 0.5f);
  Define(b2, "Step 2", 0.2f, 1.0f, 0.0f);  // default below the range
  // Moves b2 off its default, so that the missing key has to reset it.
  b2.SetNormalized(1.0);
  LoadParameters(loaded, a2, b2);
  EXPECT_EQ(a2.Value().Value(), 0.25f);
  EXPECT_EQ(a2.Processing(), 0.25f);
  EXPECT_EQ(b2.Value().Value(), 0.2f);  // the clamped default
  EXPECT_EQ(b2.Processing(), 0.2f);

  ZDataNode damaged;
  damaged.SetAttribute(ZHashedName("#"), ZVariant("1"));
  // A stored NaN counts as no value: the default 0.5 replaces the loaded 0.25.
  damaged.SetAttribute(ZHashedName("#Step 1"), ZVariant(std::numeric_limits<double>::quiet_NaN()));
  LoadParameters(damaged, a2);
  EXPECT_EQ(a2.Value().Value(), 0.5f);
}

}  // namespace

}  // namespace float_parameter_test
