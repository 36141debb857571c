// The product's two meter controls follow the levels of the input and
// output slots however long the audio runs while an editor shows them: a
// macro control that follows a meter is one of its readers, so that meter
// never pauses. The host sees neither control and the state holds neither,
// so with no editor open nothing reads them: they take no reading, and the
// slot meters they followed, which nothing else reads, fall silent.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZProductFixture.h"
#include "plugin/modular/ZModuleSlot.h"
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
  plugin->SetEditorOpen(true);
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

// Closing the editor leaves each control at its last reading through a
// stretch far quieter (longer than the unread window), while the slot
// meters it followed fall to silence; the editor's next block brings the
// readings back.
TEST_F(ProductMeterControlsTest, WithNoEditorOpenTheMeterControlsTakeNoReadings) {
  plugin->HostSampleRate = kRate;
  plugin->HostChannelCount = 2;
  plugin->Setup();
  ZMultiParameter* meters[2] = {&Macro(12), &Macro(13)};
  ZGainParameter* followed[2] = {&plugin->FindProcessor(ZString("In")).MeterIn,
                                 &plugin->FindProcessor(ZString("Out")).MeterOut};
  plugin->SetEditorOpen(true);
  Play(*plugin, 1.0, 0.5);
  double shown[2];
  for (int32_t i = 0; i < 2; ++i) {
    shown[i] = meters[i]->Value.Processing();
    ASSERT_GT(shown[i], 0.1) << i;
  }

  plugin->SetEditorOpen(false);
  Play(*plugin, 2.0, 0.02);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(meters[i]->Value.Processing(), shown[i]) << i << ": no reading taken";
    EXPECT_EQ(followed[i]->Part().Value(), followed[i]->Part().Min()) << i << ": the followed meter fell silent";
  }

  plugin->SetEditorOpen(true);
  Play(*plugin, 2.0 * kBlock / kRate, 0.02);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_GT(meters[i]->Value.Processing(), 0.0) << i;
    EXPECT_LT(meters[i]->Value.Processing(), shown[i]) << i << ": the quiet level read again";
  }
}

}  // namespace

}  // namespace product_meter_controls_test
