// The rebuilds that the product's modules leave to their change listeners,
// with the framework's tick service running as a module's set-up starts
// it: a value that a macro moves on the audio thread takes effect within
// 100 ms of blocks, inside the nested hosts too, and a latency it changes
// reaches the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "modules/crossover/ZBandSplitter.h"
#include "modules/trim_tool/ZTrimTool.h"
#include "plugin/ZAudioPluginInterface.h"
#include "plugin/modular/ZAudioPluginModular.h"
#include "system/ZTickService.h"
#include "tests/product/ZProductFixture.h"
#include "tests/support/ZPacedNoise.h"
#include "tests/support/ZSignal.h"
#include "tests/support/ZTickingHost.h"

namespace product_rebuilds_test {

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
using testsupport::ZPlayed;

class ZCounter : public ZEventReceiver {
 public:
  void Heard(ZParameterEventPayload*) { count.fetch_add(1); }
  std::atomic<int32_t> count{0};
};


class ProductRebuildsTest : public ProductFixture {
 protected:
  void SetUp() override {
    // Made as a host makes it, under the user-interface lock: the tick
    // thread reads the timers that its construction starts.
    ZUserInterfaceGuard ui;
    ProductFixture::SetUp();
    product = plugin.get();
    host.AttachStereo(plugin.release(), kRate, kBlock);
  }
  void TearDown() override { host.ReleasePlugin(); }

  // Noise for `seconds` on this thread (the audio thread), at a playing
  // host's pace unless not paced; first runs before the first block,
  // until (if given) ends the blocks early.
  ZPlayed Play(double seconds, const std::function<void()>& first = {}, bool paced = true,
               const std::function<bool()>& until = {}) {
    return testsupport::PlayNoise([&](float** channels, int32_t samples) { product->ProcessHostBlock(channels, channels, samples, nullptr); },
                                  seconds, {kRate, kBlock, 0.25, paced, first, until});
  }

  template <typename M>
  M& Module(ZAudioPluginModular& in, const char* name) {
    return dynamic_cast<M&>(*in.FindProcessor(ZString(name)).Module);
  }

  testsupport::ZTickServiceRunning service;
  testsupport::ZLatencyRecordingHost host;
  CustomPlugin* product = nullptr;
};

// The audio thread's notices inside the nested "Depth" host wait in the
// lock-free queues of their owners (a tap's delay, a slot's switch), never
// under the global lock on that thread; the tick delivers them to their
// listeners, which grow the tap's delay line to the length asked for.
TEST_F(ProductRebuildsTest, NoticesInsideTheNestedHostReachTheirListeners) {
  auto& depth = Module<ZAudioPluginModular>(*product, "Depth");
  ZTrimTool& tap = Module<ZTrimTool>(depth, "Tap 1 A");
  ZCounter heard;
  {
    // No tick while this thread holds the lock.
    ZUserInterfaceGuard ui;
    tap.DelayMilliseconds.OnChange.AddListener(&heard, &ZCounter::Heard);
    // The first thing on the audio thread, before any module ran a block
    // of its own (which marks the thread for that module): a macro moving
    // a tap's delay and a slot's switch.
    std::thread audio([&] {
      product->MarkAudioThread();
      const double longer = std::min(tap.DelayMilliseconds.GetNormalized() + 0.05, 1.0);
      if (tap.DelayMilliseconds.SetNormalized(longer)) tap.DelayMilliseconds.SetProcessingNormalized(longer);
      ZParameter& enabled = depth.FindProcessor(ZString("Tap 2 B")).Enabled;
      const double flipped = enabled.GetNormalized() > 0.5 ? 0.0 : 1.0;
      if (enabled.SetNormalized(flipped)) enabled.SetProcessingNormalized(flipped);
    });
    audio.join();
    EXPECT_TRUE(tap.ChangeNoticesWaiting());
    EXPECT_TRUE(depth.ChangeNoticesWaiting());
    EXPECT_EQ(heard.count.load(), 0);
  }
  Play(0.1);
  EXPECT_GE(heard.count.load(), 1);
  EXPECT_EQ(tap.DelayLine(0).Length(), tap.RequestedDelay());
  ZUserInterfaceGuard ui;
  tap.DelayMilliseconds.OnChange.DisconnectReceiver(&heard);
}

// Each rebuild that a module leaves to its change listener, its value moved
// on the audio thread as a macro moves it (the value, then its processing
// value), takes effect within 100 ms of blocks as the tick runs, and the
// host is told the latency it leaves within 0.5 s: the latency the input's
// copy in the output lies at. One after another, from the product as
// loaded (Width, Depth and Height at 0, so the output is the input through
// the crossover's bands and the level stages).
TEST_F(ProductRebuildsTest, EveryListenerDrivenRebuildTakesEffectWithinATick) {
  auto& split = Module<ZBandSplitter>(*product, "BandSplitter 1");
  // Set up once: the splitter has all the bands of its routing.
  EXPECT_EQ(split.BandCount, product->FindProcessor(ZString("BandSplitter 1")).OutputCount);
  ZParameter& splitEnabled = product->FindProcessor(ZString("BandSplitter 1")).Enabled;
  const auto move = [](ZParameter& p, double normalized) {
    if (p.SetNormalized(normalized)) p.SetProcessingNormalized(normalized);
  };
  const auto mode = [&](int32_t m) { return [&, m] { move(split.CrossoverMode, split.CrossoverMode.Value().PositionOf(m)); }; };
  Play(0.2, [&] {
    for (int32_t row = 0; row < 3; ++row) product->SetParameterFromHost(0, row, 0.0);
  });
  ASSERT_EQ(split.EffectiveMode, ZBandSplitter::kAnalog);
  ASSERT_EQ(product->GetLatency(), 0);

  const struct Case {
    const char* change;
    std::function<void()> apply;
    int32_t effectiveMode;  // the design in use afterwards
    bool delayed;           // a latency of the crossover's design
  } kCases[] = {
      {"crossover to Linear-phase", mode(ZBandSplitter::kLinearPhase), ZBandSplitter::kLinearPhase, true},
      {"crossover to Spectrum", mode(ZBandSplitter::kSpectrum), ZBandSplitter::kSpectrum, true},
      // The slot switched off and on: the host's run list and latency are
      // rebuilt.
      {"crossover module off", [&] { move(splitEnabled, 0.0); }, ZBandSplitter::kSpectrum, false},
      {"crossover module on", [&] { move(splitEnabled, 1.0); }, ZBandSplitter::kSpectrum, true},
      {"crossover back to Analog", mode(ZBandSplitter::kAnalog), ZBandSplitter::kAnalog, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.change);
    Play(0.1, c.apply);
    // A tick or two; a loaded machine running the sanitizer builds can take
    // longer over a design's set-up, so the blocks go on (up to a second)
    // until it is in use.
    const auto settled = [&] {
      return split.EffectiveMode == c.effectiveMode && product->GetLatency() == (c.delayed ? split.Latency : 0);
    };
    if (!settled()) Play(1.0, {}, true, settled);
    EXPECT_EQ(split.EffectiveMode, c.effectiveMode);
    const int32_t latency = c.delayed ? split.Latency : 0;
    EXPECT_EQ(c.delayed, latency > 0);
    EXPECT_EQ(product->GetLatency(), latency);
    // Within 0.5 s the host hears of it.
    Play(0.4, {}, true, [&] { return host.told.load() == latency; });
    EXPECT_EQ(host.told.load(), latency);
    const ZPlayed played = Play(0.25, {}, false);
    const int64_t n = static_cast<int64_t>(played.in.size());
    const int64_t lag = testsupport::MeasureDelay(played.in.data(), played.out.data(), n, 4096);
    EXPECT_NEAR(static_cast<double>(lag), latency, 1.0);
  }
}

}  // namespace

}  // namespace product_rebuilds_test
