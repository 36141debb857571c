// The level follower's transient detector on the power of real signals: a
// tone burst's onset and end in each of the four modes, the steady part,
// and samples that are not numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "analysis/ZLevelTransientDetector.h"
#include "tests/support/ZSignal.h"

namespace ZLevelTransientDetectorTest {

using namespace testsupport;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 32;

// The power (squared samples) of a gated 1 kHz sine from 0.2 s to 0.6 s.
std::vector<float> BurstPower() {
  std::vector<float> x = GatedSine(static_cast<int64_t>(kRate), static_cast<int64_t>(0.2 * kRate), 1000.0, 0.4,
                                   kRate, 0.5);
  for (float& v : x) v *= v;
  return x;
}

std::vector<float> Detect(ZLevelTransientDetector& d, const std::vector<float>& in, int32_t mode) {
  std::vector<float> out(in.size());
  for (size_t i = 0; i < in.size(); i += kBlock)
    d.Process(in.data() + i, out.data() + i, static_cast<int32_t>(std::min<size_t>(kBlock, in.size() - i)), mode);
  return out;
}

double PeakBetween(const std::vector<float>& x, double from, double to) {
  const auto a = static_cast<int64_t>(from * kRate);
  return PeakAbs(x.data() + a, static_cast<int64_t>(to * kRate) - a);
}

TEST(ZLevelTransientDetectorTest, SetupFillsTheConstants) {
  ZLevelTransientDetector d;
  d.Setup(44100.0);
  EXPECT_NEAR(d.limit, 0.00391488406886956, 1e-15);
  EXPECT_DOUBLE_EQ(d.rateFactor, 44100.0 * 2.2675736961451248e-05);
  EXPECT_EQ(d.windows[0].Length(), 2205);
  EXPECT_EQ(d.windows[1].Length(), 2205);
  d.Setup(0.0);  // no rate: the last one stays, still no fault
  EXPECT_EQ(d.windows[1].Length(), 2205);
  const float one[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float out[4];
  d.Process(one, out, 4, ZLevelTransientDetector::kBasic);
  for (float v : out) EXPECT_TRUE(std::isfinite(v));
}

TEST(ZLevelTransientDetectorTest, BurstOnsetAndEndByMode) {
  struct Case {
    int32_t mode;
    bool reportsFall;
    bool scaled;  // multiplied by the input power (at most 0.25 here)
  };
  const Case cases[] = {
      {ZLevelTransientDetector::kEnhanced, true, true},
      {ZLevelTransientDetector::kBasic, true, false},
      {ZLevelTransientDetector::kEnhancedAttackOnly, false, true},
      {ZLevelTransientDetector::kBasicAttackOnly, false, false},
  };
  const std::vector<float> power = BurstPower();
  for (const Case& c : cases) {
    ZLevelTransientDetector d;
    d.Setup(kRate);
    const std::vector<float> out = Detect(d, power, c.mode);
    const double onset = PeakBetween(out, 0.2, 0.3);
    if (c.scaled) {
      EXPECT_GT(onset, 0.01) << c.mode;
      EXPECT_LE(onset, 0.25) << c.mode;
    } else {
      EXPECT_NEAR(onset, 1.0, 1e-6) << c.mode;  // a step saturates at the limit
    }
    // The peak sits at the step, within the level window.
    const int64_t at = PeakIndex(out.data(), static_cast<int64_t>(0.4 * kRate));
    EXPECT_GE(at, static_cast<int64_t>(0.2 * kRate)) << c.mode;
    EXPECT_LE(at, static_cast<int64_t>(0.25 * kRate)) << c.mode;
    EXPECT_LE(PeakBetween(out, 0.4, 0.6), 1e-3) << c.mode;  // the steady part
    EXPECT_EQ(PeakBetween(out, 0.0, 0.2), 0.0) << c.mode;    // silence before
    // The end: a fall of the input. The scaled modes multiply by the
    // silence that follows, so only the basic symmetric one shows it.
    const double fall = PeakBetween(out, 0.6, 0.75);
    if (c.mode == ZLevelTransientDetector::kBasic) {
      EXPECT_NEAR(fall, 1.0, 1e-6);
    }
    if (!c.reportsFall) {
      EXPECT_EQ(fall, 0.0) << c.mode;
    }
  }
}

TEST(ZLevelTransientDetectorTest, NonFiniteSamplesDoNotStayInTheWindows) {
  std::vector<float> x(static_cast<size_t>(kRate / 2), 0.04f);
  x[1000] = std::numeric_limits<float>::quiet_NaN();
  x[1001] = std::numeric_limits<float>::infinity();
  x[1002] = -std::numeric_limits<float>::infinity();
  ZLevelTransientDetector d;
  d.Setup(kRate);
  const std::vector<float> out = Detect(d, x, ZLevelTransientDetector::kEnhanced);
  for (float v : out) ASSERT_TRUE(std::isfinite(v));
  EXPECT_TRUE(std::isfinite(d.windows[0].Sum()));
  EXPECT_TRUE(std::isfinite(d.windows[1].Sum()));
  EXPECT_LE(PeakBetween(out, 0.3, 0.5), 1e-3);  // steady again once the dip has passed
}

}  // namespace ZLevelTransientDetectorTest
