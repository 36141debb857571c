// The built test plug-in with one shape-mode modulator on its Gain, loaded
// as a host loads it through the VST3 adapter: with a constant input of
// 1.0, each 32-sample block's output is the modulator's value at the
// block's start phase.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostSession.h"

namespace zmodulator_host_test {

using namespace vst3;
using namespace zvst3host;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 32;
constexpr bool kUnmap = false;

class ZModulatorVst3Test : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(module_.Load(testsupport::BuiltFile(SOLMERION_MODULATOR_TEST_BUNDLE).c_str(), error)) << error;
    session_ = std::make_unique<ZVst3HostSession>(module_);
    const std::vector<ZVst3ClassEntry> classes = session_->Classes();
    ASSERT_EQ(classes.size(), 1u);
    ASSERT_TRUE(session_->Create(classes[0], error)) << error;
    ASSERT_TRUE(session_->Setup(kRate, kBlock, SpeakerArr::kStereo, SpeakerArr::kStereo, error)) << error;
    // After a set-up the adapter's timer (100 ms) checks the delay lines once
    // under the processing lock, and a block that meets the lock passes its
    // input through. Hosts start playing a while after they activate: so does
    // this test, so that every block it measures is the modulator's.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void TearDown() override {
    if (session_) {
      EXPECT_EQ(session_->Teardown().componentCount, 0);
      session_.reset();
    }
    module_.Unload(kUnmap);
  }
  // The first output sample of each of n blocks.
  std::vector<double> Gains(int32_t n) {
    std::vector<double> gains;
    for (int32_t b = 0; b < n; ++b) {
      ZVst3Block block;
      block.samples = kBlock;
      block.input.assign(2, std::vector<float>(kBlock, 1.0f));
      EXPECT_EQ(session_->Process(block), kResultOk);
      gains.push_back(block.output[0][0]);
    }
    return gains;
  }

  testsupport::TempFolder folder_;
  testsupport::ScopedUserFolders userFolders_{folder_};
  ZVst3HostModule module_;
  std::unique_ptr<ZVst3HostSession> session_;
};

TEST_F(ZModulatorVst3Test, ASineAtOneHertzMovesTheGainOnceASecond) {
  const std::vector<double> gains = Gains(6000);
  for (size_t b = 0; b < gains.size(); ++b) {
    const double phase = static_cast<double>(b) * kBlock / kRate;
    ASSERT_NEAR(gains[b], (std::sin(2.0 * std::numbers::pi * phase) + 1.0) / 2.0, 1e-4) << b;
  }
  std::vector<double> crossings;
  for (size_t b = 1; b < gains.size(); ++b)
    if (gains[b - 1] < 0.5 && gains[b] >= 0.5)
      crossings.push_back((static_cast<double>(b) - 1.0 + (0.5 - gains[b - 1]) / (gains[b] - gains[b - 1])) * kBlock / kRate);
  ASSERT_GE(crossings.size(), 2u);
  EXPECT_NEAR((crossings.size() - 1) / (crossings.back() - crossings.front()), 1.0, 0.001);
}

}  // namespace zmodulator_host_test
