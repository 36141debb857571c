// What real hosts expect of the adapters, shown on the built test module
// loaded with dlopen and driven through its exported entries as those hosts
// drive it: a parameter flush while stopped, read-backs after a bypass edit
// and after a state load, whole VST2 texts, queries that neither wait nor
// lie while other threads save, load and automate, automation that a save
// does not swallow, instances made and destroyed on many threads, and
// module unloads that give back what loading took.
//
// Every test stands alone (its own instances and module references), so
// the suite passes in any order: --gtest_shuffle --gtest_repeat=3.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hosts/vst2/AEffect.h"
#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "hosts/vst3/Vst3String.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZResidentMemory.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostSession.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOLMERION_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOLMERION_LEAK_CHECK 1
#endif
#endif
#ifdef SOLMERION_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

#ifndef SOLMERION_TEST_PLUGIN_MODULE
#error "the test plug-in module's path is a compile definition"
#endif

namespace host_expectations_test {

namespace {

using namespace vst3;
using namespace zvst3host;
using vst2::AEffect;
using vst2::VstInt32;
using vst2::VstIntPtr;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 256;
constexpr float kInput = 0.5f;
// The test plug-in's rows and the VST3 bypass.
constexpr ParamID kGain = 0;
constexpr ParamID kTrim = 3;
constexpr ParamID kBypass = 32767;

// Gain is -24..+24 dB over 0..1.
double GainOf(double normalized) { return std::pow(10.0, (-24.0 + 48.0 * normalized) / 20.0); }

// --- VST3

// One VST3 instance on a loaded module, set up for stereo at 48 kHz.
class Vst3Instance {
 public:
  explicit Vst3Instance(ZVst3HostModule& module) : session_(module) {
    std::string error;
    const std::vector<ZVst3ClassEntry> classes = session_.Classes();
    ok_ = classes.size() == 1 && session_.Create(classes[0], error) &&
          session_.Setup(kRate, kBlock, SpeakerArr::kStereo, SpeakerArr::kStereo, error);
  }
  ~Vst3Instance() { session_.Teardown(); }
  Vst3Instance(const Vst3Instance&) = delete;
  Vst3Instance& operator=(const Vst3Instance&) = delete;

  bool Ok() const { return ok_; }
  IEditController* Controller() const { return session_.Controller(); }
  ZVst3HostSession& Session() { return session_; }

  // A block of constant input through the instance, with the given points
  // (id, value) at offset 0; the output's left channel.
  std::vector<float> Block(int32_t samples, const std::vector<std::pair<ParamID, double>>& points = {}) {
    ZVst3Block block;
    block.samples = samples;
    block.input.assign(2, std::vector<float>(static_cast<size_t>(samples), kInput));
    ZHostParameterChanges* changes = nullptr;
    if (!points.empty()) {
      changes = new ZHostParameterChanges;
      for (const auto& [id, value] : points) changes->Add(id, 0, value);
    }
    block.changes = changes;
    session_.Process(block);
    if (changes != nullptr) changes->Release();
    return block.output.empty() ? std::vector<float>() : block.output[0];
  }

  std::u16string Text(ParamID id, double value) {
    String128 text = {};
    if (Controller()->getParamStringByValue(id, value, text) != kResultOk) return u"(failed)";
    return std::u16string(text);
  }

 private:
  ZVst3HostSession session_;
  bool ok_ = false;
};

// --- VST2

VstIntPtr SilentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

// One VST2 instance through VSTPluginMain, opened, at 48 kHz and resumed.
class Vst2Instance {
 public:
  explicit Vst2Instance(void* library) {
    auto entry = reinterpret_cast<vst2::VSTPluginMainProc>(dlsym(library, "VSTPluginMain"));
    if (entry != nullptr) effect_ = entry(&SilentHost);
    if (effect_ == nullptr) return;
    Dispatch(vst2::effOpen);
    Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    Dispatch(vst2::effSetBlockSize, 0, kBlock);
    Dispatch(vst2::effMainsChanged, 0, 1);
  }
  ~Vst2Instance() {
    if (effect_ == nullptr) return;
    Dispatch(vst2::effMainsChanged, 0, 0);
    Dispatch(vst2::effClose);
  }
  Vst2Instance(const Vst2Instance&) = delete;
  Vst2Instance& operator=(const Vst2Instance&) = delete;

  bool Ok() const { return effect_ != nullptr; }
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
  }
  void Set(VstInt32 index, float value) { effect_->setParameter(effect_, index, value); }
  float Get(VstInt32 index) { return effect_->getParameter(effect_, index); }
  std::string Text(VstInt32 opcode, VstInt32 index) {
    char text[256];
    std::memset(text, 'x', sizeof text);
    Dispatch(opcode, index, 0, text);
    return text[255] == 'x' && std::memchr(text, 0, sizeof text) != nullptr ? std::string(text) : "(unterminated)";
  }
  std::vector<float> Block(int32_t samples) {
    std::vector<float> in(static_cast<size_t>(samples), kInput), left(static_cast<size_t>(samples)),
        right(static_cast<size_t>(samples));
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {left.data(), right.data()};
    effect_->processReplacing(effect_, inputs, outputs, samples);
    return left;
  }
  std::vector<char> Save() {
    void* data = nullptr;
    const VstIntPtr size = Dispatch(vst2::effGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    return std::vector<char>(static_cast<char*>(data), static_cast<char*>(data) + size);
  }
  bool Load(std::vector<char>& chunk) {
    return Dispatch(vst2::effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data()) == 1;
  }

 private:
  AEffect* effect_ = nullptr;
};

class HostExpectations : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(module_.Load(testsupport::BuiltFile(SOLMERION_TEST_PLUGIN_BUNDLE).c_str(), error)) << error;
    library_ = dlopen(testsupport::BuiltFile(SOLMERION_TEST_PLUGIN_MODULE).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (library_ != nullptr) dlclose(library_);
    module_.Unload(true);
    EXPECT_EQ(ZHostObject::LiveCount(), 0);
  }

  testsupport::TempFolder folder_;
  testsupport::ScopedUserFolders users_{folder_};
  ZVst3HostModule module_;
  void* library_ = nullptr;
};

// --- the VST3 read-backs

TEST_F(HostExpectations, Vst3ParameterFlushWhileStoppedIsHeardInTheNextBlock) {
  Vst3Instance vst3(module_);
  ASSERT_TRUE(vst3.Ok());
  for (int i = 0; i < 4; ++i) vst3.Block(kBlock);
  for (const double value : {0.25, 0.875, 0.5}) {
    SCOPED_TRACE(value);
    // The host's flush: no samples, the edit only.
    EXPECT_TRUE(vst3.Block(0, {{kGain, value}}).empty());
    EXPECT_NEAR(vst3.Controller()->getParamNormalized(kGain), value, 1e-9);
    const std::vector<float> out = vst3.Block(kBlock);
    ASSERT_EQ(out.size(), static_cast<size_t>(kBlock));
    EXPECT_NEAR(out.front() / kInput, GainOf(value), 1e-4) << "the change is heard from the first sample";
    EXPECT_NEAR(out.back() / kInput, GainOf(value), 1e-4);
  }
}

TEST_F(HostExpectations, Vst3BypassReadsBackAtOnceAndPersistsThroughAFlush) {
  Vst3Instance vst3(module_);
  ASSERT_TRUE(vst3.Ok());
  IEditController* controller = vst3.Controller();
  ASSERT_EQ(controller->setParamNormalized(kBypass, 1.0), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(kBypass), 1.0) << "what the host set, before any block";
  vst3.Block(0, {{kBypass, 1.0}});
  EXPECT_EQ(controller->getParamNormalized(kBypass), 1.0);
  EXPECT_EQ(vst3.Text(kBypass, 0.0), u"Off") << "the text of the value asked, not of the state";
  ASSERT_EQ(controller->setParamNormalized(kBypass, 0.0), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(kBypass), 0.0);
  vst3.Block(kBlock, {{kBypass, 0.0}});
  EXPECT_EQ(controller->getParamNormalized(kBypass), 0.0);
  EXPECT_EQ(vst3.Text(kBypass, 1.0), u"On");
}

TEST_F(HostExpectations, Vst3StateLoadReadsBackTheStatesValues) {
  Vst3Instance vst3(module_);
  ASSERT_TRUE(vst3.Ok());
  IEditController* controller = vst3.Controller();
  const std::pair<ParamID, double> saved[] = {{kGain, 0.836968}, {1, 0.0}, {2, 0.5}, {kTrim, 0.25}};
  for (const auto& [id, value] : saved) controller->setParamNormalized(id, value);
  std::vector<std::pair<ParamID, double>> points(std::begin(saved), std::end(saved));
  vst3.Block(kBlock, points);
  std::vector<uint8_t> state;
  ASSERT_TRUE(vst3.Session().SaveState(state));
  std::vector<double> expected;
  for (const auto& [id, value] : saved) expected.push_back(controller->getParamNormalized(id));

  // Values the host set and no block delivered, then the load.
  for (const auto& [id, value] : saved) controller->setParamNormalized(id, value > 0.4 ? 0.00705038 : 1.0);
  ASSERT_TRUE(vst3.Session().LoadState(state));
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(saved[i].first);
    EXPECT_NEAR(controller->getParamNormalized(saved[i].first), expected[i], 1e-9);
    EXPECT_NEAR(expected[i], saved[i].second, 1e-6);
  }
  const std::vector<float> out = vst3.Block(kBlock);
  EXPECT_NEAR(out.back() / kInput, GainOf(expected[0]), 1e-4) << "the loaded gain is heard";
}

// --- VST2 texts

TEST_F(HostExpectations, Vst2TextsArriveWholeWithinTwentyFiveBytes) {
  Vst2Instance vst2(library_);
  ASSERT_TRUE(vst2.Ok());
  const float minus6 = static_cast<float>((-6.02 + 24.0) / 48.0);
  vst2.Set(static_cast<VstInt32>(kGain), minus6);
  EXPECT_EQ(vst2.Text(vst2::effGetParamDisplay, kGain), "-6.02 dB");
  EXPECT_EQ(vst2.Text(vst2::effGetParamLabel, kGain), "") << "the display holds the unit already";
  // "Left Output Trim Level Control" (30): joined words are still 26, so
  // every word is cut to the longest common length that fits 24.
  EXPECT_EQ(vst2.Text(vst2::effGetParamName, kTrim), "LeftOutpuTrimLevelContr");
  EXPECT_EQ(vst2.Text(vst2::effGetParamName, 2), "Channels");
  EXPECT_EQ(vst2.Text(vst2::effGetParamDisplay, 2), "Stereo");
  EXPECT_EQ(vst2.Text(vst2::effGetParamLabel, 2), "");

  const VstInt32 count = 4;
  for (VstInt32 opcode : {vst2::effGetParamName, vst2::effGetParamDisplay, vst2::effGetParamLabel}) {
    for (VstInt32 row = 0; row <= count; ++row) {
      char buffer[64];
      std::memset(buffer, 'x', sizeof buffer);
      vst2.Dispatch(opcode, row, 0, buffer);
      EXPECT_LE(std::strlen(buffer), 24u) << opcode << " " << row;
      for (size_t i = 25; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 'x') << "written past 25 bytes";
    }
  }

  // A value from its text, by the parameter's own parser.
  char typed[] = "+6 dB";
  EXPECT_EQ(vst2.Dispatch(vst2::effString2Parameter, kGain, 0, typed), 1);
  EXPECT_NEAR(vst2.Get(kGain), 0.625, 1e-6);
  EXPECT_EQ(vst2.Text(vst2::effGetParamDisplay, kGain), "+6.00 dB");
  EXPECT_EQ(vst2.Dispatch(vst2::effString2Parameter, kGain, 0, nullptr), 1) << "texts are taken";
  EXPECT_EQ(vst2.Dispatch(vst2::effString2Parameter, 99, 0, typed), 0) << "no such parameter";
}

// --- queries under contention

// For each format: an audio thread that automates the gain, a thread that
// saves and loads states in a loop, and a query thread that reads the
// trim, held at 0.5 (0 dB) all along. The three run on until each has done
// its share, so every load meets running blocks and queries: 1000 loads,
// 5000 blocks and rounds of queries (a fast core's half second, with some
// 3000 loads and 10000 rounds of queries; the fixed 20 seconds this ran
// before did some 50 times that, and under ThreadSanitizer about 30000
// rounds of queries).
TEST_F(HostExpectations, QueriesNeitherWaitNorLieWhileOthersSaveLoadAndAutomate) {
  constexpr int64_t kLoads = 1000, kBlocks = 5000, kQueries = 5000;
  Vst3Instance vst3(module_);
  Vst2Instance vst2(library_);
  ASSERT_TRUE(vst3.Ok());
  ASSERT_TRUE(vst2.Ok());
  std::vector<uint8_t> state3;
  ASSERT_TRUE(vst3.Session().SaveState(state3));
  std::vector<char> state2 = vst2.Save();
  ASSERT_FALSE(state2.empty());

  std::atomic<bool> stop{false};
  std::atomic<int64_t> queries{0}, wrongValues{0}, emptyTexts{0}, loads{0}, blocks{0};
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    for (int i = 0; !stop.load(); ++i) {
      const double value = 0.5 + 0.25 * std::sin(0.01 * i);
      vst3.Block(64, {{kGain, value}});
      vst2.Set(kGain, static_cast<float>(value));
      vst2.Block(64);
      blocks.fetch_add(1);
    }
  });
  threads.emplace_back([&] {
    while (!stop.load()) {
      std::vector<uint8_t> saved;
      if (vst3.Session().SaveState(saved)) vst3.Session().LoadState(saved);
      std::vector<char> chunk = vst2.Save();
      if (!chunk.empty()) vst2.Load(chunk);
      loads.fetch_add(1);
    }
  });
  threads.emplace_back([&] {
    IEditController* controller = vst3.Controller();
    while (!stop.load()) {
      if (controller->getParamNormalized(kTrim) != 0.5) wrongValues.fetch_add(1);
      if (vst3.Text(kTrim, 0.5).empty()) emptyTexts.fetch_add(1);
      if (vst2.Get(kTrim) != 0.5f) wrongValues.fetch_add(1);
      if (vst2.Text(vst2::effGetParamDisplay, kTrim).empty()) emptyTexts.fetch_add(1);
      if (vst2.Text(vst2::effGetParamName, kTrim).empty()) emptyTexts.fetch_add(1);
      queries.fetch_add(1);
    }
  });
  // Only against a hang: a sanitizer build on two cores needs a few seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while ((loads.load() < kLoads || blocks.load() < kBlocks || queries.load() < kQueries) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  stop.store(true);
  for (std::thread& t : threads) t.join();
  std::printf("[ queries ] %lld loads, %lld blocks, %lld rounds of queries\n", static_cast<long long>(loads.load()),
              static_cast<long long>(blocks.load()), static_cast<long long>(queries.load()));
  EXPECT_GT(loads.load(), 10);
  EXPECT_GT(blocks.load(), 10);
  EXPECT_GT(queries.load(), 100);
  EXPECT_EQ(wrongValues.load(), 0) << "of " << queries.load() << " rounds of queries";
  EXPECT_EQ(emptyTexts.load(), 0);
}

// --- automation during saves

// The host's thread sends a ramp of gains, each followed by the block it
// belongs to, while another thread saves in a loop: every block ends on the
// value sent before it, and the last value arrives.
TEST_F(HostExpectations, AutomationDuringSavesReachesEveryBlock) {
  Vst3Instance vst3(module_);
  Vst2Instance vst2(library_);
  ASSERT_TRUE(vst3.Ok());
  ASSERT_TRUE(vst2.Ok());
  for (int i = 0; i < 4; ++i) {
    vst3.Block(kBlock);
    vst2.Block(kBlock);
  }
  std::atomic<bool> stop{false};
  std::atomic<int64_t> saves{0};
  std::thread saver([&] {
    while (!stop.load()) {
      std::vector<uint8_t> state;
      vst3.Session().SaveState(state);
      vst2.Save();
      saves.fetch_add(1);
    }
  });
  // At least kSteps blocks, and on until the saver has saved kSaves times
  // beside them (a fast machine runs the blocks before the saver's thread
  // first gets a core); the ramp of values starts again every kSteps.
  constexpr int kSteps = 4000;
  constexpr int64_t kSaves = 20;
  constexpr int kMostSteps = 4000000;
  int wrong3 = 0, wrong2 = 0;
  double value = 0.0;
  int steps = 0;
  for (int i = 0; (i < kSteps || saves.load() < kSaves) && i < kMostSteps; ++i, ++steps) {
    value = 0.2 + 0.6 * static_cast<double>(i % kSteps) / (kSteps - 1);
    const std::vector<float> out3 = vst3.Block(64, {{kGain, value}});
    vst2.Set(kGain, static_cast<float>(value));
    const std::vector<float> out2 = vst2.Block(64);
    if (std::fabs(out3.back() / kInput - GainOf(value)) > 1e-3 * GainOf(value)) ++wrong3;
    if (std::fabs(out2.back() / kInput - GainOf(static_cast<float>(value))) > 1e-3 * GainOf(value)) ++wrong2;
  }
  stop.store(true);
  saver.join();
  EXPECT_GE(saves.load(), kSaves);
  EXPECT_EQ(wrong3, 0) << "VST3 blocks with a stale gain, of " << steps;
  EXPECT_EQ(wrong2, 0) << "VST2 blocks with a stale gain, of " << steps;
  EXPECT_NEAR(vst3.Controller()->getParamNormalized(kGain), value, 1e-6);
  EXPECT_NEAR(vst2.Get(kGain), value, 1e-6);
}

// --- instances on many threads

TEST_F(HostExpectations, EightThreadsCreateAndDestroyInstancesThroughBothEntries) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        if ((t + round) % 2 == 0) {
          Vst3Instance vst3(module_);
          if (!vst3.Ok()) {
            failures.fetch_add(1);
            continue;
          }
          vst3.Block(64, {{kGain, 0.25}});
          std::vector<uint8_t> state;
          if (!vst3.Session().SaveState(state) || !vst3.Session().LoadState(state)) failures.fetch_add(1);
        } else {
          Vst2Instance vst2(library_);
          if (!vst2.Ok()) {
            failures.fetch_add(1);
            continue;
          }
          vst2.Set(kGain, 0.25f);
          vst2.Block(64);
          std::vector<char> chunk = vst2.Save();
          if (chunk.empty() || !vst2.Load(chunk)) failures.fetch_add(1);
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
}

// --- load and unload

// What a busy machine cannot change: the anonymous memory outside the
// allocator's thread arenas (whose resident top chunks its timing decides;
// file pages the kernel may drop) and the heap in use with its mapped
// blocks.
int64_t ResidentBytes() { return testsupport::AnonymousResidentBytesOutsideThreadArenas(); }

int64_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

// A private copy of the module, so that no other test's reference keeps it
// loaded: each cycle really maps it, runs its initialisers, and unmaps it.
TEST_F(HostExpectations, LoadUnloadCyclesGiveBackWhatLoadingTook) {
  const std::string copy = folder_.Path("Cycled.so");
  std::filesystem::copy_file(testsupport::BuiltFile(SOLMERION_TEST_PLUGIN_MODULE), copy);
  auto cycle = [&] {
    ZVst3HostModule module;
    std::string error;
    if (!module.Load(copy, error)) return false;
    {
      Vst3Instance vst3(module);
      if (!vst3.Ok()) return false;
      vst3.Block(64, {{kGain, 0.75}});
    }
    module.Unload(true);
    // Truly gone: a module left loaded would make the cycles prove nothing.
    void* left = dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (left != nullptr) {
      dlclose(left);
      return false;
    }
    return true;
  };
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(cycle()) << "warm-up cycle " << i;
  malloc_trim(0);
  const int64_t residentBefore = ResidentBytes();
  const int64_t heapBefore = HeapInUse();
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(cycle()) << "cycle " << i;
  malloc_trim(0);
  const int64_t residentGrowth = ResidentBytes() - residentBefore;
  const int64_t heapGrowth = HeapInUse() - heapBefore;
#ifdef SOLMERION_LEAK_CHECK
  // The sanitizer's allocator keeps freed memory in quarantine: resident
  // size says nothing there, the leak check says everything.
  (void)residentGrowth;
  (void)heapGrowth;
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the leak check reports what the cycles lost";
#else
  // A page run touched once while other work loads the machine (a malloc
  // arena, a thread stack) is not a loss per cycle; 100 cycles that each
  // kept a few KiB would still exceed this. ThreadSanitizer keeps the
  // shadow memory of every mapping of the module resident after it is
  // unmapped, so there resident size grows with the cycles whatever the
  // module gives back; the heap in use still tells.
  if (testsupport::kResidentMemoryShowsReleases) {
    EXPECT_LT(residentGrowth, 256 * 1024) << "resident memory after 100 cycles";
  }
  EXPECT_LT(heapGrowth, 64 * 1024) << "heap in use after 100 cycles";
#endif
}

}  // namespace

}  // namespace host_expectations_test

// Not for the next file of a unity batch.
#undef SOLMERION_LEAK_CHECK
