// The product's two meter controls follow the levels of the input and
// output slots however long the audio runs: a macro control that follows a
// meter is one of its readers, so that meter never pauses.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZProductFixture.h"
#include "tests/support/ZSignal.h"

namespace product_meter_controls_test {

namespace {

using ProductMeterControlsTest = ProductFixture;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 256;

// Seconds of a stereo sine through the product in host blocks.
void Play(CustomPlugin& plugin, double seconds, double amplitude) {
  const std::vector<float> sine = testsupport::Sine(kBlock, 750.0, kRate, amplitude);
  std::vector<float> left(sine), right(sine);
  float* channels[2] = {left.data(), right.data()};
  for (int32_t b = 0; b < static_cast<int32_t>(seconds * kRate / kBlock); ++b) {
    left = sine;
    right = sine;
    plugin.ProcessHostBlock(channels, channels, kBlock, nullptr);
  }
}

TEST_F(ProductMeterControlsTest, TheMeterControlsFollowTheLevelsLongAfterTheStart) {
  plugin->HostSampleRate = kRate;
  plugin->HostChannelCount = 2;
  plugin->Setup();
  ZMultiParameter* meters[2] = {&Macro(12), &Macro(13)};
  ASSERT_EQ(meters[0]->Mode, ZMultiParameter::kMeter);
  ASSERT_EQ(meters[1]->Mode, ZMultiParameter::kMeter);

  // Each stretch is longer than the time after which unread meters pause.
  double loud[2], quiet[2];
  Play(*plugin, 2.0, 0.5);
  for (int32_t i = 0; i < 2; ++i) loud[i] = meters[i]->Value.Processing();
  Play(*plugin, 2.0, 0.02);
  for (int32_t i = 0; i < 2; ++i) quiet[i] = meters[i]->Value.Processing();
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_GT(loud[i], 0.1) << i;
    EXPECT_GT(quiet[i], 0.0) << i;
    EXPECT_LT(quiet[i], loud[i]) << i;
  }
}

}  // namespace

}  // namespace product_meter_controls_test
