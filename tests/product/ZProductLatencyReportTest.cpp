// The product's latency, changed while a host plays, told to the host
// through the real adapters of both faces, in one process with the
// framework's tick service running as the module's creation starts it: a
// crossover switched to a linear-phase design and back, a limiter's
// look-ahead raised. Within 0.5 s of the change the host hears of it (VST3
// restartComponent with kLatencyChanged, then getLatencySamples; VST2
// audioMasterIOChanged with the record's initial delay) under the
// framework's user-interface lock, both on the host's own user-interface
// thread, inside one of its calls (no view is open: the tick's thread
// leaves the change to it); and the latency it is told is where an impulse
// sent through the same adapter comes out.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hosts/ZPluginModule.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "hosts/vst2/ZVst2Creation.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "hosts/vst3/ZVst3Instance.h"
#include "modules/crossover/ZBandSplitter.h"
#include "modules/limiter/ZDynamicsPlugin.h"
#include "product/CustomPlugin.h"
#include "product/ZProductModule.h"
#include "system/ZTickService.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZSignal.h"
#include "tools/vst3host/ZVst3HostObjects.h"

namespace product_latency_report_test {

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
// Within half a second of playing: counted in the audio the host handed
// over meanwhile, which a playing host hands over in real time (and a
// loaded or instrumented machine no faster).
constexpr int64_t kReportDeadline = static_cast<int64_t>(0.5 * kRate);
// The longest wait for a report: past the deadline, so a late one is seen
// late rather than not at all.
constexpr double kWaitSeconds = 0.8;

// Whether a thread other than the caller finds the framework's
// user-interface lock taken.
bool UserInterfaceLockTaken() {
  bool taken = false;
  std::thread probe([&] {
    ZTryLockGuard attempt(ZTickService::Lock());
    taken = !attempt.Held();
  });
  probe.join();
  return taken;
}

// One latency report as the host saw it: when (the samples handed to the
// plug-in by then, the block under way included), whether it came on the
// tick's thread or on the host's user-interface thread (the one that made
// the face), with the user-interface lock taken, and the latency the host
// read then.
struct ZHeard {
  int64_t played;
  bool onTickThread;
  bool onHostThread;
  bool lockHeld;
  int32_t latency;
};

// A host of one face around one product instance. Process is the host's
// audio thread; QueryLatency its user-interface thread.
class ZHostFace {
 public:
  virtual ~ZHostFace() = default;
  virtual CustomPlugin& Product() = 0;
  // The first block also sets Width, Depth and Height to 0, so the output
  // is the input through the crossover's bands and the level stages.
  virtual void Process(float** inputs, float** outputs, int32_t samples) = 0;
  virtual int32_t QueryLatency() = 0;
  // What the host's user-interface thread calls now and then while it
  // plays (a host's parameter displays ask their values).
  virtual void HostIdle() {}

  // One block of the host's audio thread, counted as it starts.
  void Block(float** inputs, float** outputs, int32_t samples) {
    played_.fetch_add(samples);
    Process(inputs, outputs, samples);
  }
  int64_t Played() const { return played_.load(); }

  std::vector<ZHeard> Heard() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return heard_;
  }

 protected:
  // From the host's callback, on whichever thread it came.
  void Record(int32_t latency) {
    const ZHeard heard{played_.load(), ZTickService::Instance().OnServiceThread(),
                       std::this_thread::get_id() == hostThread_, UserInterfaceLockTaken(), latency};
    std::lock_guard<std::mutex> guard(mutex_);
    heard_.push_back(heard);
  }

  bool first_ = true;

 private:
  const std::thread::id hostThread_ = std::this_thread::get_id();
  std::atomic<int64_t> played_{0};
  mutable std::mutex mutex_;
  std::vector<ZHeard> heard_;
};

// The VST3 face: the instance made as the module's factory makes it, the
// host's set-up and activation, blocks through process. Its handler reads
// the latency inside restartComponent, as hosts that restart at once do.
class ZVst3Face : public ZHostFace {
 public:
  ZVst3Face() : application_(new zvst3host::ZHostApplication(u"Latency Host")), handler_(new Handler(*this)) {
    instance_ = std::make_unique<vst3::ZVst3HeldInstance>("Solmerion", &CreateCustomPlugin);
    if (!instance_->Made()) return;
    // Known before the set-up: the handler reads the latency inside it.
    adapter_ = &instance_->Adapter();
    instance_->Start(static_cast<vst3::IHostApplication*>(application_), handler_,
                     vst3::ProcessSetup{vst3::kRealtime, vst3::kSample32, kBlock, kRate});
  }
  ~ZVst3Face() override {
    instance_.reset();
    handler_->Release();
    application_->Release();
  }
  ZVst3Face(const ZVst3Face&) = delete;
  ZVst3Face& operator=(const ZVst3Face&) = delete;

  bool Made() const { return adapter_ != nullptr; }
  CustomPlugin& Product() override { return dynamic_cast<CustomPlugin&>(*adapter_->Plugin()); }

  void Process(float** inputs, float** outputs, int32_t samples) override {
    vst3::AudioBusBuffers input{2, 0, {inputs}};
    vst3::AudioBusBuffers output{2, 0, {outputs}};
    vst3::ProcessData data{};
    data.processMode = vst3::kRealtime;
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = samples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    zvst3host::ZHostParameterChanges* changes = nullptr;
    if (first_) {
      changes = new zvst3host::ZHostParameterChanges;
      for (vst3::ParamID row = 0; row < 3; ++row) changes->Add(row, 0, 0.0);
      data.inputParameterChanges = changes;
      first_ = false;
    }
    adapter_->process(data);
    if (changes != nullptr) changes->Release();
  }

  int32_t QueryLatency() override { return static_cast<int32_t>(adapter_->getLatencySamples()); }
  void HostIdle() override { adapter_->getParamNormalized(0); }

  std::vector<zvst3host::ZHostComponentHandler::Call> Calls() const { return handler_->Calls(); }

 private:
  class Handler : public zvst3host::ZHostComponentHandler {
   public:
    explicit Handler(ZVst3Face& face) : face_(face) {}
    vst3::tresult restartComponent(vst3::int32 flags) override {
      ZHostComponentHandler::restartComponent(flags);
      if ((flags & vst3::kLatencyChanged) != 0) face_.Record(face_.QueryLatency());
      return vst3::kResultOk;
    }

   private:
    ZVst3Face& face_;
  };

  zvst3host::ZHostApplication* application_;
  Handler* handler_;
  std::unique_ptr<vst3::ZVst3HeldInstance> instance_;
  ZAudioPluginVST3Adapter* adapter_ = nullptr;
};

// The VST2 face: the instance made as the module's entry makes it, opened,
// set up and resumed; blocks through processReplacing. The host reads the
// record's initial delay when the effect says its I/O changed.
class ZVst2Face : public ZHostFace {
 public:
  ZVst2Face() {
    host_.recordCalls = false;
    host_.Answer(vst2::audioMasterVersion, 2400);
    host_.Answer(vst2::audioMasterIOChanged, 1);
    host_.onCall = [this](const vst2test::HostCall& call) {
      if (call.opcode == vst2::audioMasterIOChanged && call.effect != nullptr) Record(call.effect->initialDelay);
    };
    host_.Load([this](vst2::audioMasterCallback callback) -> vst2::AEffect* {
      ZPluginModuleInfo info;
      ZDescribePluginModule(info);
      adapter_ = ZVst2CreateInstance("Solmerion", "", info.vst2UniqueId, callback, &CreateCustomPlugin,
                                     ZVst2Identity());
      return adapter_ != nullptr ? adapter_->getAeffect() : nullptr;
    });
    if (host_.Effect() == nullptr) return;
    host_.Dispatch(vst2::effOpen);
    host_.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    host_.Dispatch(vst2::effSetBlockSize, 0, kBlock);
    host_.Dispatch(vst2::effMainsChanged, 0, 1);
    host_.Dispatch(vst2::effStartProcess);
  }
  ~ZVst2Face() override {
    if (host_.Effect() == nullptr) return;
    host_.Dispatch(vst2::effStopProcess);
    host_.Dispatch(vst2::effMainsChanged, 0, 0);
    host_.Close();
  }
  ZVst2Face(const ZVst2Face&) = delete;
  ZVst2Face& operator=(const ZVst2Face&) = delete;

  bool Made() const { return host_.Effect() != nullptr; }
  CustomPlugin& Product() override { return dynamic_cast<CustomPlugin&>(*adapter_->Plugin()); }

  void Process(float** inputs, float** outputs, int32_t samples) override {
    if (first_) {
      for (vst2::VstInt32 row = 0; row < 3; ++row) host_.SetParameter(row, 0.0f);
      first_ = false;
    }
    host_.ProcessReplacing(inputs, outputs, samples);
  }

  // The effect writes the record's field under the user-interface lock;
  // this host reads it as one of its own calls would, under that lock,
  // beside no tick.
  int32_t QueryLatency() override {
    ZUserInterfaceGuard ui;
    return host_.Effect()->initialDelay;
  }
  // A host's program display asks now and then.
  void HostIdle() override { host_.Dispatch(vst2::effGetProgram); }

 private:
  vst2test::Vst2TestHost host_;
  ZAudioPluginVSTAdapter* adapter_ = nullptr;
};

// Blocks of stereo input through the face; the left output comes back.
std::vector<float> Play(ZHostFace& face, const std::vector<float>& input) {
  std::vector<float> output(input.size());
  std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
  for (size_t at = 0; at + kBlock <= input.size(); at += kBlock) {
    std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(at), kBlock, inL.begin());
    inR = inL;
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    face.Block(ins, outs, kBlock);
    std::copy(outL.begin(), outL.end(), output.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return output;
}

// Blocks of quiet noise at a playing host's pace until `done` or `seconds`
// of audio; `first` after the first block, once this thread's block has
// made it the plug-in's audio thread (a macro moves its targets there).
void PlayPaced(ZHostFace& face, double seconds, const std::function<void()>& first,
               const std::function<bool()>& done) {
  const int32_t blocks = static_cast<int32_t>(seconds * kRate / kBlock + 0.5);
  const auto period = std::chrono::microseconds(static_cast<int64_t>(kBlock * 1e6 / kRate));
  // A block held up by a loaded machine never makes the next ones come
  // faster than real time, as a host's audio clock would not: the report,
  // made on the tick thread, is measured against the audio the host played.
  auto next = std::chrono::steady_clock::now();
  for (int32_t b = 0; b < blocks && !(b > 1 && done && done()); ++b) {
    std::this_thread::sleep_until(next);
    next = std::max(next, std::chrono::steady_clock::now()) + period;
    if (b == 1 && first) first();
    Play(face, testsupport::Noise(kBlock, static_cast<uint32_t>(b + 1), 0.05));
  }
}

// Where an impulse from silence comes out, as fast as the machine goes.
int64_t ImpulseDelay(ZHostFace& face) {
  Play(face, std::vector<float>(static_cast<size_t>(kBlock) * 16, 0.0f));
  const int64_t length = static_cast<int64_t>(kBlock) * 16;
  const std::vector<float> out = Play(face, testsupport::Impulse(length, 0, 0.5f));
  return testsupport::PeakIndex(out.data(), length);
}

using FaceMaker = std::unique_ptr<ZHostFace> (*)();

template <class Face>
std::unique_ptr<ZHostFace> Make() {
  auto face = std::make_unique<Face>();
  if (!face->Made()) return nullptr;
  return face;
}

struct FaceCase {
  const char* name;
  FaceMaker make;
  bool toldOnTickThread;  // else on the host's user-interface thread
};

class ProductLatencyReportTest : public ::testing::TestWithParam<FaceCase> {
 protected:
  void SetUp() override {
    RegisterProductModuleCreator();
    face = GetParam().make();
    ASSERT_NE(face, nullptr);
    // The module's creation started the framework's tick.
    ASSERT_TRUE(ZTickService::Instance().Running());
  }
  void TearDown() override {
    face.reset();
    EXPECT_FALSE(ZTickService::Instance().Running()) << "the last instance gone, the tick stops";
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users{folder};
  std::unique_ptr<ZHostFace> face;
};

// One change after another while the host plays, each moved on the audio
// thread as a macro moves it (the value, then its processing value).
TEST_P(ProductLatencyReportTest, LatencyChangesReachTheHostWithinHalfASecond) {
  CustomPlugin& product = face->Product();
  auto& split = dynamic_cast<ZBandSplitter&>(*product.FindProcessor(ZString("BandSplitter 1")).Module);
  auto& limiter = dynamic_cast<ZDynamicsPlugin&>(*product.FindProcessor(ZString("CeilingStage 1")).Module);
  const auto move = [](ZParameter& p, double normalized) {
    if (p.SetNormalized(normalized)) p.SetProcessingNormalized(normalized);
  };
  const auto mode = [&](int32_t m) { return [&, m] { move(split.CrossoverMode, split.CrossoverMode.Value().PositionOf(m)); }; };
  std::thread([&] { PlayPaced(*face, 0.1, {}, {}); }).join();
  ASSERT_EQ(face->QueryLatency(), 0);
  ASSERT_EQ(limiter.GetPluginLatency(), 0);

  const struct Case {
    const char* change;
    std::function<void()> apply;
  } kCases[] = {
      {"crossover to Linear-phase", mode(ZBandSplitter::kLinearPhase)},
      // The look-ahead is the longer of attack and peak hold times the
      // look-ahead ratio: 0 as loaded (no attack), then the attack's, then
      // more of it.
      {"limiter attack raised", [&] { move(limiter.Attack, 0.1); }},
      {"limiter look-ahead ratio raised", [&] { move(limiter.LookAheadRatio, 0.5); }},
      {"crossover back to Analog", mode(ZBandSplitter::kAnalog)},
  };
  int32_t before = 0;
  int32_t lookAheadBefore = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.change);
    const size_t seen = face->Heard().size();
    int64_t changed = 0;
    // The host's audio thread: the change, then blocks until the host
    // heard of it and a little beyond (any later report would show there).
    std::atomic<bool> played{false};
    std::thread audio([&] {
      PlayPaced(*face, kWaitSeconds, [&] { changed = face->Played(); c.apply(); },
                [&] { return face->Heard().size() > seen; });
      PlayPaced(*face, 0.1, {}, {});
      played.store(true);
    });
    // This thread is the host's user-interface thread meanwhile.
    while (!played.load()) {
      face->HostIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    audio.join();

    // What the modules now take, on this side of the host.
    int32_t expected = 0;
    int32_t lookAhead = 0;
    {
      ZUserInterfaceGuard ui;
      lookAhead = limiter.GetPluginLatency();
      expected = (split.EffectiveMode != ZBandSplitter::kAnalog ? split.Latency : 0) + lookAhead;
    }
    EXPECT_NE(expected, before) << "each change moves the latency";
    if (lookAhead != lookAheadBefore) {
      EXPECT_GT(lookAhead, lookAheadBefore) << "the look-ahead is raised";
    }

    const std::vector<ZHeard> heard = face->Heard();
    ASSERT_GT(heard.size(), seen) << "no report within " << kWaitSeconds << " s";
    bool found = false;
    for (size_t i = seen; i < heard.size(); ++i) {
      EXPECT_EQ(heard[i].onTickThread, GetParam().toldOnTickThread) << "report " << i << " came on the wrong thread";
      EXPECT_EQ(heard[i].onHostThread, !GetParam().toldOnTickThread) << "report " << i << " came on the wrong thread";
      EXPECT_TRUE(heard[i].lockHeld) << "report " << i << " came without the user-interface lock";
      if (found || heard[i].latency != expected) continue;
      found = true;
      EXPECT_LE(heard[i].played - changed, kReportDeadline) << "told after " << (heard[i].played - changed) << " samples";
    }
    EXPECT_TRUE(found) << "the host was never told " << expected;
    EXPECT_EQ(heard.back().latency, expected) << "the last report holds";
    EXPECT_EQ(face->QueryLatency(), expected);

    int64_t delay = -1;
    std::thread([&] { delay = ImpulseDelay(*face); }).join();
    EXPECT_NEAR(static_cast<double>(delay), expected, 1.0);
    before = expected;
    lookAheadBefore = lookAhead;
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, ProductLatencyReportTest,
                         ::testing::Values(FaceCase{"Vst3", &Make<ZVst3Face>, false}, FaceCase{"Vst2", &Make<ZVst2Face>, false}),
                         [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace product_latency_report_test
