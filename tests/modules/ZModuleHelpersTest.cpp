// The helpers that several modules share: the exponential parameter, the
// off-text time value and the gain-curve evaluators.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/common/ZExpParameter.h"
#include "modules/common/ZGainCurveTables.h"
#include "modules/common/ZOffTimeValue.h"
#include "modules/common/ZWideningValue.h"

namespace module_helpers_test {

namespace {

TEST(ExpParameter, IsExponentialOverItsRangeAndStoresLog10) {
  ZExpParameter p(10.0, 1000.0, 100.0);
  p.InitContinuous(nullptr, ZString("F"), ZString("F"), ZString());
  p.SetProcessingNormalized(0.5);
  EXPECT_NEAR(p.Processing(), 100.0, 1e-9);
  p.Part().SetValue(100.0);
  EXPECT_NEAR(p.GetNormalized(), 0.5, 1e-12);
  EXPECT_NEAR(p.ToStoredForm(200.0), 2.30102999566, 1e-10);
  EXPECT_NEAR(p.FromStoredForm(2.30102999566), 200.0, 1e-6);
  // A stored form within 0.0001 of an end loads as that end.
  EXPECT_EQ(p.FromStoredForm(std::log10(1000.00001)), 1000.0);
}

TEST(WideningValue, ReadsMonoAtItsMinimumAndPercentElsewhere) {
  ZWideningValue v(-1.0, 2.0);
  EXPECT_NEAR(v.GetReferenceNormalized(), 1.0 / 3.0, 1e-12);
  EXPECT_EQ(v.GetNormalizedText(0.0).ToU16(), u"Mono");
  EXPECT_EQ(v.GetNormalizedText(1.0 / 3.0).ToU16(), u"0.00%");
  EXPECT_NEAR(v.ParseNormalized(ZString("50")), 0.5, 1e-12);  // 50% lies at 0.5
}

TEST(OffTimeValue, ShowsItsOffTextAtZero) {
  ZOffTimeValue v(0.0, 1.0, 0.0);
  EXPECT_EQ(v.GetText().ToU16(), u"Off");
  EXPECT_NE(v.GetNormalizedText(0.5).ToU16(), u"Off");
  EXPECT_NEAR(v.FromNormalized(v.ParseNormalized(ZString("250"))), 0.25, 1e-12);
}

// Segment k returns (k + 1) x: the gain names the segment used.
double Linear(const ZGainCurveSegment& s, double x) { return s.coefficients[0] * x; }

TEST(GainCurveTables, FindsTheSegmentOfEachLevelFromTheCachedOne) {
  ZGainCurveTables t;
  for (int32_t k = 0; k < 3; ++k) {
    ZGainCurveSegment s;
    s.evaluate = &Linear;
    s.start = 0.25 * (k + 1);
    s.coefficients[0] = k + 1;
    t.First.Segments.Add(s);
  }
  EXPECT_DOUBLE_EQ(t.EvaluateFirst(0.8), 3.0);
  EXPECT_DOUBLE_EQ(t.EvaluateFirst(0.6), 2.0);
  // Below the first segment's start: segment 0.
  EXPECT_DOUBLE_EQ(t.EvaluateFirst(0.1), 1.0);
  EXPECT_DOUBLE_EQ(t.EvaluateFirst(0.5), 2.0);
  EXPECT_EQ(t.First.CachedIndex, 1);
  EXPECT_DOUBLE_EQ(t.EvaluateSecond(0.5), 1.0);  // no curve: no gain change
  t.Release();
  EXPECT_EQ(t.First.Segments.Count(), 0);
}

}  // namespace

}  // namespace module_helpers_test
