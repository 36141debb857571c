// The finished effect's audio thread under a busy host, through the built
// module as hosts load it (the product with the real-time probe's entries,
// tests/product/module/ZRealTimeProbe.cpp): every block automates all eight
// macro controls while the framework's tick runs on its own thread, one
// thread saves and loads the state and another makes host parameter calls.
// The audio thread never waits for a lock of the module (the probe counts
// every wait of the thread it names) and never allocates (the counter of
// tests/support/ZAllocationCounter.h, which the module's allocations reach
// too), through both faces.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZBuiltFile.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostObjects.h"
#include "tools/vst3host/ZVst3HostSession.h"

#ifndef SOLMERION_PROBED_PRODUCT_BUNDLE
#error "the probed product module's bundle is a compile definition"
#endif

namespace product_real_time_test {

namespace {

using namespace zvst3host;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr int32_t kMacros = 8;
// 60 s of audio, as fast as the machine goes; ThreadSanitizer runs the same
// threads over 10 s of audio, which still spans hundreds of loads and ticks.
#if defined(__SANITIZE_THREAD__)
constexpr int64_t kAudioSeconds = 10;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr int64_t kAudioSeconds = 10;
#else
constexpr int64_t kAudioSeconds = 60;
#endif
#else
constexpr int64_t kAudioSeconds = 60;
#endif
constexpr int64_t kBlocks = kAudioSeconds * static_cast<int64_t>(kRate) / kBlock;
// The audio thread yields for a millisecond every kYieldEvery blocks and
// goes on past the audio's end until the tick service has ticked kTicks
// times during the run, so that real ticks interleave with the blocks.
constexpr int64_t kYieldEvery = 16;
constexpr int64_t kTicks = 40;
constexpr auto kDeadline = std::chrono::seconds(120);
// The VST3 face stops and restarts processing on the audio thread every
// kRestartEvery blocks.
constexpr int64_t kRestartEvery = 64;

// Macro k's position in block b: slow sweeps of different periods, so the
// stepped modes switch back and forth and the continuous ones glide.
double MacroValue(int32_t k, int64_t b) {
  const double period = 37.0 + 23.0 * k;
  return 0.5 + 0.5 * std::sin(6.283185307179586 * static_cast<double>(b) / period + k);
}

using WatchFunction = void (*)(bool);
using WaitsFunction = int64_t (*)(int64_t*);
using TicksFunction = int64_t (*)();

// The probe's entries in the loaded module.
struct Probe {
  explicit Probe(ZVst3HostModule& module)
      : watch(reinterpret_cast<WatchFunction>(module.Symbol("SolmerionProbeWatchCaller"))),
        waits(reinterpret_cast<WaitsFunction>(module.Symbol("SolmerionProbeWaits"))),
        ticks(reinterpret_cast<TicksFunction>(module.Symbol("SolmerionProbeTicks"))) {}
  bool Ok() const { return watch != nullptr && waits != nullptr && ticks != nullptr; }
  WatchFunction watch;
  WaitsFunction waits;
  TicksFunction ticks;
};

// What one host face does on each of the three threads.
class Face {
 public:
  virtual ~Face() = default;
  // One block on the audio thread: the macros' automation, then the audio;
  // the allocations the plug-in made meanwhile are added to *allocations.
  virtual bool Block(int64_t b, int64_t* allocations) = 0;
  // One save and one load of what was saved, on the host's state thread.
  virtual bool SaveAndLoad() = 0;
  // A round of parameter calls of the host's user-interface thread.
  virtual void HostCalls(int64_t round) = 0;
};

// --- VST3

class Vst3Face final : public Face {
 public:
  explicit Vst3Face(ZVst3HostModule& module) : session_(module) {
    std::string error;
    const std::vector<ZVst3ClassEntry> classes = session_.Classes();
    if (classes.size() != 1 || !session_.Create(classes[0], error) ||
        !session_.Setup(kRate, kBlock, vst3::SpeakerArr::kStereo, vst3::SpeakerArr::kStereo, error))
      return;
    vst3::IEditController* controller = session_.Controller();
    for (int32_t i = 0; i < controller->getParameterCount(); ++i) {
      vst3::ParameterInfo p{};
      if (controller->getParameterInfo(i, p) != vst3::kResultOk) continue;
      if ((p.flags & vst3::ParameterInfo::kCanAutomate) == 0 || (p.flags & vst3::ParameterInfo::kIsBypass) != 0)
        continue;
      macros_.push_back(p.id);
    }
    ok_ = macros_.size() == kMacros && Buffers();
  }
  ~Vst3Face() override {
    if (outputEvents_ != nullptr) outputEvents_->Release();
    session_.Teardown();
  }

  bool Ok() const { return ok_; }

  bool Block(int64_t b, int64_t* allocations) override {
    // The host's own objects are made before the block's allocations are
    // counted: only the plug-in's count.
    auto* changes = new ZHostParameterChanges;
    for (int32_t k = 0; k < kMacros; ++k) {
      changes->Add(macros_[static_cast<size_t>(k)], 0, MacroValue(k, b));
      changes->Add(macros_[static_cast<size_t>(k)], kBlock / 2, MacroValue(k, b) * 0.5 + 0.25);
    }
    for (size_t i = 0; i < input_.size(); ++i) input_[i] = 0.25f * std::sin(0.05f * static_cast<float>(b * kBlock + static_cast<int64_t>(i)));
    data_.inputParameterChanges = changes;
    vst3::tresult result;
    {
      const ZAllocationScope scope;
      // Hosts that restart processing with their transport call
      // setProcessing on their audio thread too.
      if (b % kRestartEvery == kRestartEvery - 1) {
        session_.Processor()->setProcessing(0);
        session_.Processor()->setProcessing(1);
      }
      result = session_.Processor()->process(data_);
      *allocations += scope.Count();
    }
    data_.inputParameterChanges = nullptr;
    changes->Release();
    return result == vst3::kResultOk && Finite();
  }

  bool SaveAndLoad() override {
    std::vector<uint8_t> state;
    return session_.SaveState(state) && session_.LoadState(state);
  }

  void HostCalls(int64_t round) override {
    vst3::IEditController* controller = session_.Controller();
    const vst3::ParamID id = macros_[static_cast<size_t>(round % kMacros)];
    const double value = controller->getParamNormalized(id);
    vst3::String128 text = {};
    controller->getParamStringByValue(id, value, text);
    controller->setParamNormalized(id, MacroValue(static_cast<int32_t>(round % kMacros), round));
  }

 private:
  // The buses' buffers and the process data, made once: stereo main input
  // and output, silence on any other bus.
  bool Buffers() {
    vst3::IComponent* component = session_.Component();
    vst3::IAudioProcessor* processor = session_.Processor();
    const vst3::int32 inputs = component->getBusCount(vst3::kAudio, vst3::kInput);
    const vst3::int32 outputs = component->getBusCount(vst3::kAudio, vst3::kOutput);
    if (inputs < 1 || outputs < 1) return false;
    input_.assign(kBlock, 0.0f);
    silence_.assign(kBlock, 0.0f);
    inputBuses_.resize(static_cast<size_t>(inputs));
    outputBuses_.resize(static_cast<size_t>(outputs));
    inputPointers_.resize(static_cast<size_t>(inputs));
    outputPointers_.resize(static_cast<size_t>(outputs));
    for (vst3::int32 b = 0; b < inputs; ++b) {
      vst3::SpeakerArrangement arrangement = 0;
      processor->getBusArrangement(vst3::kInput, b, arrangement);
      const vst3::int32 channels = vst3::SpeakerArr::getChannelCount(arrangement);
      for (vst3::int32 c = 0; c < channels; ++c)
        inputPointers_[static_cast<size_t>(b)].push_back(b == 0 ? input_.data() : silence_.data());
      inputBuses_[static_cast<size_t>(b)] = vst3::AudioBusBuffers{channels, 0, {inputPointers_[static_cast<size_t>(b)].data()}};
    }
    for (vst3::int32 b = 0; b < outputs; ++b) {
      vst3::SpeakerArrangement arrangement = 0;
      processor->getBusArrangement(vst3::kOutput, b, arrangement);
      const vst3::int32 channels = vst3::SpeakerArr::getChannelCount(arrangement);
      for (vst3::int32 c = 0; c < channels; ++c) {
        output_.emplace_back(kBlock, 0.0f);
        outputPointers_[static_cast<size_t>(b)].push_back(output_.back().data());
      }
      outputBuses_[static_cast<size_t>(b)] =
          vst3::AudioBusBuffers{channels, 0, {outputPointers_[static_cast<size_t>(b)].data()}};
    }
    outputEvents_ = new ZHostEventList;
    outputEvents_->events.reserve(1024);
    data_.processMode = vst3::kRealtime;
    data_.symbolicSampleSize = vst3::kSample32;
    data_.numSamples = kBlock;
    data_.numInputs = inputs;
    data_.numOutputs = outputs;
    data_.inputs = inputBuses_.data();
    data_.outputs = outputBuses_.data();
    data_.outputEvents = outputEvents_;
    return true;
  }

  bool Finite() {
    outputEvents_->events.clear();
    for (const std::vector<float>& channel : output_)
      for (float y : channel)
        if (!std::isfinite(y)) return false;
    return true;
  }

  ZVst3HostSession session_;
  bool ok_ = false;
  std::vector<vst3::ParamID> macros_;
  std::vector<float> input_, silence_;
  // Reserved before the pointers into it are taken.
  std::vector<std::vector<float>> output_ = [] {
    std::vector<std::vector<float>> v;
    v.reserve(64);
    return v;
  }();
  std::vector<vst3::AudioBusBuffers> inputBuses_, outputBuses_;
  std::vector<std::vector<float*>> inputPointers_, outputPointers_;
  ZHostEventList* outputEvents_ = nullptr;
  vst3::ProcessData data_{};
};

// --- VST2

class Vst2Face final : public Face {
 public:
  explicit Vst2Face(ZVst3HostModule& module) {
    auto entry = reinterpret_cast<vst2::VSTPluginMainProc>(module.Symbol("VSTPluginMain"));
    if (entry == nullptr) return;
    host_.Answer(vst2::audioMasterVersion, 2400);
    host_.recordCalls = false;
    effect_ = host_.Load([entry](vst2::audioMasterCallback callback) { return entry(callback); });
    if (effect_ == nullptr || effect_->numParams < kMacros) return;
    host_.Dispatch(vst2::effOpen);
    host_.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    host_.Dispatch(vst2::effSetBlockSize, 0, kBlock);
    host_.Dispatch(vst2::effMainsChanged, 0, 1);
    host_.Dispatch(vst2::effStartProcess);
    input_.assign(kBlock, 0.0f);
    left_.assign(kBlock, 0.0f);
    right_.assign(kBlock, 0.0f);
    ok_ = true;
  }
  ~Vst2Face() override {
    if (effect_ == nullptr) return;
    host_.Dispatch(vst2::effStopProcess);
    host_.Dispatch(vst2::effMainsChanged, 0, 0);
    host_.Close();
  }

  bool Ok() const { return ok_; }

  bool Block(int64_t b, int64_t* allocations) override {
    for (size_t i = 0; i < input_.size(); ++i) input_[i] = 0.25f * std::sin(0.05f * static_cast<float>(b * kBlock + static_cast<int64_t>(i)));
    float* inputs[2] = {input_.data(), input_.data()};
    float* outputs[2] = {left_.data(), right_.data()};
    {
      // A VST2 host automates with setParameter on its audio thread.
      const ZAllocationScope scope;
      for (int32_t k = 0; k < kMacros; ++k) host_.SetParameter(k, static_cast<float>(MacroValue(k, b)));
      host_.ProcessReplacing(inputs, outputs, kBlock);
      *allocations += scope.Count();
    }
    for (size_t i = 0; i < left_.size(); ++i)
      if (!std::isfinite(left_[i]) || !std::isfinite(right_[i])) return false;
    return true;
  }

  bool SaveAndLoad() override {
    void* data = nullptr;
    const vst2::VstIntPtr size = host_.Dispatch(vst2::effGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr) return false;
    std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + size);
    return host_.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(chunk.size()), chunk.data()) == 1;
  }

  void HostCalls(int64_t round) override {
    const int32_t k = static_cast<int32_t>(round % kMacros);
    char text[256] = {};
    host_.GetParameter(k);
    host_.Dispatch(vst2::effGetParamDisplay, k, 0, text);
    host_.Dispatch(vst2::effGetParamName, k, 0, text);
    host_.SetParameter(k, static_cast<float>(MacroValue(k, round)));
  }

 private:
  vst2test::Vst2TestHost host_;
  vst2::AEffect* effect_ = nullptr;
  bool ok_ = false;
  std::vector<float> input_, left_, right_;
};

class ProductRealTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_PROBED_PRODUCT_BUNDLE).c_str(), error)) << error;
  }
  void TearDown() override { module.Unload(); }

  // The three threads over the face; the audio thread is a thread of its
  // own, as in a host, and the probe watches it.
  void Run(Face& face, const char* name) {
    Probe probe(module);
    ASSERT_TRUE(probe.Ok());
    std::atomic<bool> stop{false};
    std::atomic<int64_t> loads{0}, calls{0};
    std::atomic<bool> stateFailed{false};
    int64_t blocks = 0, allocations = 0, waits = 0, longest = 0, ticks = 0;
    bool sane = true;
    std::thread audio([&] {
      // One block first, not counted: the adapter learns its audio thread
      // from it, and the C library gives the thread its block of the
      // module's thread-local storage on the first touch (one allocation of
      // a thread's first call into a loaded module, not of the block).
      int64_t firstAllocations = 0;
      sane = face.Block(0, &firstAllocations);
      probe.watch(true);
      const int64_t firstTick = probe.ticks();
      const auto deadline = std::chrono::steady_clock::now() + kDeadline;
      for (int64_t b = 1; sane && (b <= kBlocks || probe.ticks() - firstTick < kTicks); ++b) {
        sane = face.Block(b, &allocations);
        ++blocks;
        if (b % kYieldEvery == 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          if (std::chrono::steady_clock::now() > deadline) break;
        }
      }
      ticks = probe.ticks() - firstTick;
      waits = probe.waits(&longest);
      probe.watch(false);
      stop.store(true);
    });
    // The host's state thread and its user-interface thread pause between
    // rounds, as hosts do, so the tick service finds the lock free too.
    std::thread state([&] {
      while (!stop.load()) {
        if (!face.SaveAndLoad()) stateFailed.store(true);
        loads.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    std::thread user([&] {
      for (int64_t round = 0; !stop.load(); ++round) {
        face.HostCalls(round);
        calls.fetch_add(1);
        if (round % 8 == 7) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    audio.join();
    state.join();
    user.join();
    std::printf("[ %s ] %lld blocks, %lld ticks, %lld loads, %lld host calls; %lld waits (longest %.3f ms)\n", name,
                static_cast<long long>(blocks), static_cast<long long>(ticks), static_cast<long long>(loads.load()),
                static_cast<long long>(calls.load()), static_cast<long long>(waits), static_cast<double>(longest) / 1e6);
    EXPECT_TRUE(sane) << "a block failed or gave a non-finite sample";
    EXPECT_FALSE(stateFailed.load());
    EXPECT_GE(blocks, kBlocks);
    EXPECT_GE(ticks, kTicks);
    EXPECT_GT(loads.load(), 20);
    EXPECT_GT(calls.load(), 100);
    EXPECT_EQ(waits, 0) << "the audio thread waited for a lock of the module";
    EXPECT_EQ(allocations, 0) << "the audio thread allocated";
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users{folder};
  ZVst3HostModule module;
};

TEST_F(ProductRealTimeTest, Vst3AudioThreadNeitherWaitsNorAllocatesBesideTicksLoadsAndHostCalls) {
  Vst3Face face(module);
  ASSERT_TRUE(face.Ok());
  Run(face, "VST3");
}

TEST_F(ProductRealTimeTest, Vst2AudioThreadNeitherWaitsNorAllocatesBesideTicksLoadsAndHostCalls) {
  Vst2Face face(module);
  ASSERT_TRUE(face.Ok());
  Run(face, "VST2");
}

}  // namespace

}  // namespace product_real_time_test
