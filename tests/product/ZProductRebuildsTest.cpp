// The rebuilds that the product's modules leave to their change listeners,
// with the framework's tick service running as a module's set-up starts
// it: a value that a macro moves on the audio thread takes effect within
// 100 ms of blocks, inside the nested hosts too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "modules/trim_tool/ZTrimTool.h"
#include "plugin/ZAudioPluginInterface.h"
#include "plugin/modular/ZAudioPluginModular.h"
#include "system/ZFrameworkTick.h"
#include "system/ZTickService.h"
#include "tests/product/ZProductFixture.h"
#include "tests/support/ZSignal.h"

namespace product_rebuilds_test {

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

// The host side: the latency it was told last, from whichever thread.
class ZLatencyHost : public ZAudioPluginInterface {
 public:
  ~ZLatencyHost() override { ReleasePlugin(); }
  void BeginParameterGesture(int32_t) override {}
  void SendParameterValue(int32_t, double) override {}
  void EndParameterGesture(int32_t) override {}
  int32_t GenerateMIDIEvent(int32_t, const uint8_t*) override { return 0; }
  void ReportLatency(int32_t samples) override {
    ZAudioPluginInterface::ReportLatency(samples);
    told.store(samples);
  }
  std::atomic<int32_t> told{-1};
};

class ZCounter : public ZEventReceiver {
 public:
  void Heard(ZParameterEventPayload*) { count.fetch_add(1); }
  std::atomic<int32_t> count{0};
};

class ProductRebuildsTest : public ProductFixture {
 protected:
  void SetUp() override {
    ProductFixture::SetUp();
    // As the first module's set-up does.
    startedService_ = !ZTickService::Instance().Running();
    if (startedService_) ZTickService::Instance().Start();
    ZFrameworkTick::Instance().Start();
    ZUserInterfaceGuard ui;
    product = plugin.get();
    host.AttachPlugin(plugin.release(), ZString("VST3"));
    host.InputChannelCount = host.OutputChannelCount = 2;
    host.SetSampleRate(kRate);
    host.SetMaxBlockSize(kBlock);
    host.UpdateSetup(false);
  }
  void TearDown() override {
    host.ReleasePlugin();
    ZFrameworkTick::Instance().Stop();
    if (startedService_) ZTickService::Instance().Stop();
  }

  // Blocks of noise for `seconds`, at the pace of a playing host, on this
  // thread (the audio thread); the left output kept.
  std::vector<float> Play(double seconds, const std::function<void()>& first = {}) {
    const int32_t blocks = static_cast<int32_t>(seconds * kRate / kBlock + 0.5);
    std::vector<float> left(kBlock), right(kBlock), kept;
    const auto start = std::chrono::steady_clock::now();
    for (int32_t b = 0; b < blocks; ++b) {
      std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(b * kBlock * 1e6 / kRate)));
      left = testsupport::Noise(kBlock, static_cast<uint32_t>(b + 1), 0.25);
      right = left;
      float* channels[2] = {left.data(), right.data()};
      if (b == 0 && first) first();
      product->ProcessHostBlock(channels, channels, kBlock, nullptr);
      kept.insert(kept.end(), left.begin(), left.end());
    }
    return kept;
  }

  template <typename M>
  M& Module(ZAudioPluginModular& in, const char* name) {
    return dynamic_cast<M&>(*in.FindProcessor(ZString(name)).Module);
  }

  CustomPlugin* product = nullptr;
  ZLatencyHost host;

 private:
  bool startedService_ = false;
};

// The audio thread's notices inside the nested "Depth" host reach their
// listeners, which grow the tap's delay line to the length asked for.
TEST_F(ProductRebuildsTest, NoticesInsideTheNestedHostReachTheirListeners) {
  auto& depth = Module<ZAudioPluginModular>(*product, "Depth");
  ZTrimTool& tap = Module<ZTrimTool>(depth, "Tap 1 A");
  ZCounter heard;
  {
    ZUserInterfaceGuard ui;
    tap.DelayMilliseconds.OnChange.AddListener(&heard, &ZCounter::Heard);
  }
  Play(0.1, [&] { product->SetParameterFromHost(0, 4, 1.0); });
  EXPECT_GE(heard.count.load(), 1);
  EXPECT_EQ(tap.DelayLine(0).Length(), tap.RequestedDelay());
  ZUserInterfaceGuard ui;
  tap.DelayMilliseconds.OnChange.DisconnectReceiver(&heard);
}

}  // namespace

}  // namespace product_rebuilds_test
