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

#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZSanitizer.h"
#include "tests/support/ZSignal.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostSession.h"

namespace product_deferred_work_test {

using namespace zvst3host;

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
const char* const kHostParameters[] = {"Width", "Depth", "Height", "W Mode", "D Mode", "H Mode", "In", "Out"};
enum HostParameter : int32_t { kWidth, kDepth, kHeight, kWMode, kDMode, kHMode, kIn, kOut };
// D Mode's three banks.
constexpr double kTight = 0.0, kNormal = 0.5, kDeep = 1.0;

// One host parameter change, at the first sample of a block.
struct Change {
  int32_t parameter;
  double value;
};

// One instance of the product as a host drives it: set up for 48 kHz
// stereo in blocks of 512, its host parameters set from the block's
// thread, its state saved and loaded.
class Instance {
 public:
  virtual ~Instance() = default;
  // One block of stereo audio, the changes applied at its first sample.
  virtual void Process(const float* left, const float* right, float* outLeft, float* outRight,
                       const std::vector<Change>& changes) = 0;
  virtual uint32_t Latency() = 0;
  virtual std::vector<uint8_t> SaveState() = 0;
  virtual bool LoadState(const std::vector<uint8_t>& state) = 0;
};

class Vst3Instance final : public Instance {
 public:
  explicit Vst3Instance(ZVst3HostModule& module) : session_(module) {
    const std::vector<ZVst3ClassEntry> classes = session_.Classes();
    std::string error;
    ok_ = classes.size() == 1 && session_.Create(classes[0], error) &&
          session_.Setup(kRate, kBlock, vst3::SpeakerArr::kStereo, vst3::SpeakerArr::kStereo, error);
    for (int32_t i = 0; ok_ && i < session_.Controller()->getParameterCount(); ++i) {
      vst3::ParameterInfo info{};
      if (session_.Controller()->getParameterInfo(i, info) != vst3::kResultOk) continue;
      const std::string title = ToUtf8(info.title);
      for (int32_t k = 0; k < 8; ++k)
        if (title.rfind(std::string(kHostParameters[k]) + " (", 0) == 0) ids_[k] = info.id;
    }
  }
  bool Ok() const { return ok_; }
  ZVst3HostSession& Session() { return session_; }

  void Process(const float* left, const float* right, float* outLeft, float* outRight,
               const std::vector<Change>& changes) override {
    ZHostParameterChanges* points = changes.empty() ? nullptr : new ZHostParameterChanges;
    for (const Change& c : changes) {
      session_.Controller()->setParamNormalized(ids_[c.parameter], c.value);
      points->Add(ids_[c.parameter], 0, c.value);
    }
    ZVst3Block block;
    block.samples = kBlock;
    block.input = {std::vector<float>(left, left + kBlock), std::vector<float>(right, right + kBlock)};
    block.changes = points;
    EXPECT_EQ(session_.Process(block), vst3::kResultOk);
    if (points != nullptr) points->Release();
    std::memcpy(outLeft, block.output[0].data(), kBlock * sizeof(float));
    std::memcpy(outRight, block.output[1].data(), kBlock * sizeof(float));
  }
  uint32_t Latency() override { return session_.Latency(); }
  std::vector<uint8_t> SaveState() override {
    std::vector<uint8_t> state;
    EXPECT_TRUE(session_.SaveState(state));
    return state;
  }
  bool LoadState(const std::vector<uint8_t>& state) override { return session_.LoadState(state); }

 private:
  ZVst3HostSession session_;
  vst3::ParamID ids_[8] = {};
  bool ok_ = false;
};

class Vst2Instance final : public Instance {
 public:
  explicit Vst2Instance(ZVst3HostModule& module) {
    auto entry = reinterpret_cast<vst2::VSTPluginMainProc>(module.Symbol("VSTPluginMain"));
    host_.Answer(vst2::audioMasterVersion, 2400);
    if (entry == nullptr || host_.Load([entry](vst2::audioMasterCallback callback) { return entry(callback); }) ==
                                nullptr)
      return;
    host_.Dispatch(vst2::effOpen);
    host_.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    host_.Dispatch(vst2::effSetBlockSize, 0, kBlock);
    host_.Dispatch(vst2::effMainsChanged, 0, 1);
    host_.Dispatch(vst2::effStartProcess);
    ok_ = true;
  }
  ~Vst2Instance() override {
    if (!ok_) return;
    host_.Dispatch(vst2::effStopProcess);
    host_.Dispatch(vst2::effMainsChanged, 0, 0);
    host_.Close();
  }
  bool Ok() const { return ok_; }
  vst2test::Vst2TestHost& Host() { return host_; }

  // As hosts automate: setParameter from the processing thread, before
  // the block.
  void Process(const float* left, const float* right, float* outLeft, float* outRight,
               const std::vector<Change>& changes) override {
    for (const Change& c : changes) host_.SetParameter(c.parameter, static_cast<float>(c.value));
    std::vector<float> in[2] = {std::vector<float>(left, left + kBlock), std::vector<float>(right, right + kBlock)};
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {outLeft, outRight};
    host_.ProcessReplacing(inputs, outputs, kBlock);
  }
  uint32_t Latency() override { return static_cast<uint32_t>(host_.Effect()->initialDelay); }
  std::vector<uint8_t> SaveState() override {
    void* data = nullptr;
    const vst2::VstIntPtr size = host_.Dispatch(vst2::effGetChunk, 0, 0, &data);
    EXPECT_GT(size, 0);
    if (size <= 0 || data == nullptr) return {};
    return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }
  bool LoadState(const std::vector<uint8_t>& state) override {
    std::vector<uint8_t> copy = state;
    return host_.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(copy.size()), copy.data()) == 1;
  }

 private:
  vst2test::Vst2TestHost host_;
  bool ok_ = false;
};

// A variable unset for the scope, restored afterwards.
class ScopedUnset {
 public:
  explicit ScopedUnset(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
    unsetenv(name);
  }
  ~ScopedUnset() {
    if (saved_) setenv(name_, saved_->c_str(), 1);
  }
  ScopedUnset(const ScopedUnset&) = delete;
  ScopedUnset& operator=(const ScopedUnset&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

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

constexpr double kBurstHz = 1000.0;
constexpr double kBurstSeconds = 0.005;
constexpr int64_t kBurstAt = 1024;
constexpr int64_t kProbeFrames = 12288;  // 256 ms: the longest echo and its tail

// The echoes of a 5 ms 1 kHz burst that Depth adds: the difference of the
// left outputs at Depth 0.5 (the rig's first instance) and Depth 0 (its
// second) holds Depth's own path: its direct copy and the copies of its
// taps, all through the same band of the crossover. The two taps, in ms
// after the direct copy (which carries the band's group delay too), with
// their amplitudes.
std::vector<testsupport::ZEcho> DepthEchoes(Rig& rig) {
  const std::vector<float> burst = testsupport::ToneBurst(kBurstAt + 512, kBurstAt, kBurstHz, kBurstSeconds, kRate, 0.5);
  // Paced as a playing host's blocks. Back to back they leave the
  // interface's timer no moment between them: it takes the processing lock
  // as a block begins, and that block passes its input through. A host
  // playing in real time leaves the timer the time between blocks.
  const std::vector<std::vector<float>> out = rig.Run(burst, kProbeFrames, true);
  std::vector<float> difference(static_cast<size_t>(kProbeFrames));
  for (size_t i = 0; i < difference.size(); ++i) difference[i] = out[0][i] - out[2][i];
  // 5 ms apart at least: a burst's length.
  const int64_t spacing = static_cast<int64_t>(kBurstSeconds * kRate);
  std::vector<testsupport::ZEcho> echoes = testsupport::FindBurstEchoes(
      difference.data(), kProbeFrames, kBurstHz, kBurstSeconds, kRate, 3, spacing);
  if (echoes.size() != 3) return {};
  const double direct = echoes[0].lag;
  echoes.erase(echoes.begin());
  for (testsupport::ZEcho& e : echoes) e.lag = (e.lag - direct) * 1000.0 / kRate;
  return echoes;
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
