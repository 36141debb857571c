// The deferred work of the finished effect through its built module, as
// hosts load it with no editor and no display: the framework's own tick
// delivers what the audio thread changed, so a mode switched while the
// host plays takes effect within a tick, and the state it leaves sounds
// the same in a new instance.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/product/ZProductHostInstance.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZSanitizer.h"
#include "tests/support/ZSignal.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostSession.h"

namespace product_deferred_work_test {

using namespace zvst3host;
using namespace product_host_instance;

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

// Blocks of several instances, fed the same input. Paced blocks keep the
// audio clock of a playing host: the block after n blocks is processed no
// earlier than n block lengths after the first, so the framework's tick
// runs beside them as it does beside a host's playback.
class Rig {
 public:
  explicit Rig(std::vector<Instance*> instances) : instances_(std::move(instances)) {}

  // Output of each instance, for the input (silence past its end).
  std::vector<std::vector<float>> Run(const std::vector<float>& input, int64_t frames, bool paced,
                                      const std::vector<Change>& first = {}) {
    std::vector<std::vector<float>> out(instances_.size() * 2, std::vector<float>(static_cast<size_t>(frames)));
    const auto start = std::chrono::steady_clock::now();
    std::vector<float> in(kBlock), l(kBlock), r(kBlock);
    for (int64_t at = 0, b = 0; at < frames; at += kBlock, ++b) {
      if (paced)
        std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(b * kBlock * 1e6 / kRate)));
      for (int32_t i = 0; i < kBlock; ++i)
        in[static_cast<size_t>(i)] = at + i < static_cast<int64_t>(input.size()) ? input[static_cast<size_t>(at + i)] : 0.0f;
      for (size_t k = 0; k < instances_.size(); ++k) {
        instances_[k]->Process(in.data(), in.data(), l.data(), r.data(), b == 0 ? first : std::vector<Change>());
        for (int32_t i = 0; i < kBlock && at + i < frames; ++i) {
          out[2 * k][static_cast<size_t>(at + i)] = l[static_cast<size_t>(i)];
          out[2 * k + 1][static_cast<size_t>(at + i)] = r[static_cast<size_t>(i)];
        }
      }
    }
    return out;
  }

  // seconds of silence, paced.
  void Play(double seconds, const std::vector<Change>& first = {}) {
    Run({}, static_cast<int64_t>(seconds * kRate), true, first);
  }

 private:
  std::vector<Instance*> instances_;
};

// The blocks after a switch before the probe. A sanitizer slows the tick
// that delivers the switch as much as the blocks, and a loaded machine
// runs several such programs at once: there the switch is given longer
// (the plain build shows the 0.2 s).
constexpr double kSwitchSeconds = testsupport::kSanitized ? 1.0 : 0.2;

constexpr int64_t kBurstAt = 1024;
constexpr int64_t kProbeFrames = 12288;  // 256 ms: the longest echo and its tail

// The echoes that Depth adds, from the rig's first instance (at Depth 0.5)
// and its second (at Depth 0).
std::vector<testsupport::ZEcho> DepthEchoes(Rig& rig) {
  const std::vector<float> burst = testsupport::ToneBurst(kBurstAt + 512, kBurstAt, kBurstHz, kBurstSeconds, kRate, 0.5);
  // Paced as a playing host's blocks. Back to back they leave the
  // interface's timer no moment between them: it takes the processing lock
  // as a block begins, and that block passes its input through. A host
  // playing in real time leaves the timer the time between blocks.
  const std::vector<std::vector<float>> out = rig.Run(burst, kProbeFrames, true);
  return product_host_instance::DepthEchoes(out[0].data(), out[2].data(), kProbeFrames, kRate);
}

class ProductDeferredWorkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_PRODUCT_BUNDLE).c_str(), error)) << error;
  }
  void TearDown() override { module.Unload(); }

  // D Mode switched while two instances (Depth 0.5 and Depth 0) play, then
  // 0.2 s of blocks: the echoes of each bank, at the amplitudes of Normal;
  // then the state of the Depth 0.5 instance, switched live to Deep,
  // loaded into a third: after 0.5 s of silence both give the same bits.
  // D Mode switched while three instances play (two at Depth 0.5, one at
  // Depth 0), then 0.2 s of blocks: the echoes of each bank, at the
  // amplitudes of Normal. Then the state of the Depth 0.5 instance that
  // only ever heard silence, switched live to Deep, loaded into a new one:
  // after 0.5 s of silence both give the same bits for the same input.
  template <typename Face>
  void SwitchDepthModeWhilePlaying() {
    Face depth(module), dry(module), switched(module);
    ASSERT_TRUE(depth.Ok() && dry.Ok() && switched.Ok());
    Rig probe({&depth, &dry});
    Rig all({&depth, &dry, &switched});
    const auto settings = [](double value) {
      return std::vector<Change>{{kWidth, 0.0}, {kDepth, value}, {kHeight, 0.0}, {kWMode, 0.0},
                                 {kDMode, kNormal}, {kHMode, 0.0}, {kIn, 0.5},   {kOut, 0.5}};
    };
    // The settings reach each instance in its own first block.
    std::vector<float> silence(kBlock), out(kBlock);
    depth.Process(silence.data(), silence.data(), out.data(), out.data(), settings(0.5));
    dry.Process(silence.data(), silence.data(), out.data(), out.data(), settings(0.0));
    switched.Process(silence.data(), silence.data(), out.data(), out.data(), settings(0.5));
    all.Play(0.3);

    const std::vector<testsupport::ZEcho> normal = DepthEchoes(probe);
    ASSERT_EQ(normal.size(), 2u);
    EXPECT_NEAR(normal[0].lag, 20.0, 0.1);
    EXPECT_NEAR(normal[1].lag, 40.0, 0.1);
    EXPECT_GT(normal[1].amplitude, 0.05);

    const struct {
      double mode;
      double first, second;
    } kBanks[] = {{kDeep, 40.0, 80.0}, {kTight, 10.0, 20.0}, {kDeep, 40.0, 80.0}};
    for (const auto& bank : kBanks) {
      SCOPED_TRACE(bank.first);
      // A host's automation point, while it plays. The switch reaches the
      // audio on a later tick: on a loaded machine that can come after the
      // first probe, so the host plays on and probes again, up to a
      // generous deadline.
      all.Play(kSwitchSeconds, {{kDMode, bank.mode}});
      std::vector<testsupport::ZEcho> echoes = DepthEchoes(probe);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!(echoes.size() == 2 && std::abs(echoes[0].lag - bank.first) < 0.1 &&
               std::abs(echoes[1].lag - bank.second) < 0.1) &&
             std::chrono::steady_clock::now() < deadline) {
        all.Play(kSwitchSeconds);
        echoes = DepthEchoes(probe);
      }
      ASSERT_EQ(echoes.size(), 2u);
      EXPECT_NEAR(echoes[0].lag, bank.first, 0.1);
      EXPECT_NEAR(echoes[1].lag, bank.second, 0.1);
      for (size_t e = 0; e < 2; ++e)
        EXPECT_NEAR(echoes[e].amplitude, normal[e].amplitude, 0.01 * normal[e].amplitude) << "echo " << e;
    }

    Face loaded(module);
    ASSERT_TRUE(loaded.Ok());
    ASSERT_TRUE(loaded.LoadState(switched.SaveState()));
    Rig pair({&switched, &loaded});
    pair.Play(0.5);
    std::vector<float> input = testsupport::ToneBurst(kProbeFrames, kBurstAt, kBurstHz, kBurstSeconds, kRate, 0.5);
    const std::vector<float> noise = testsupport::Noise(kProbeFrames, 5, 0.2);
    for (size_t i = 4096; i < input.size(); ++i) input[i] += noise[i];
    const std::vector<std::vector<float>> heard = pair.Run(input, kProbeFrames, false);
    EXPECT_EQ(heard[0], heard[2]);
    EXPECT_EQ(heard[1], heard[3]);
    EXPECT_GT(testsupport::PeakAbs(heard[0].data(), kProbeFrames), 0.1);
  }

  ScopedUnset display{"DISPLAY"};
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users{folder};
  ZVst3HostModule module;
};

TEST_F(ProductDeferredWorkTest, Vst3DepthModeSwitchedWhilePlayingTakesEffectAndReloads) {
  SwitchDepthModeWhilePlaying<Vst3Instance>();
}

TEST_F(ProductDeferredWorkTest, Vst2DepthModeSwitchedWhilePlayingTakesEffectAndReloads) {
  SwitchDepthModeWhilePlaying<Vst2Instance>();
}

}  // namespace

}  // namespace product_deferred_work_test
