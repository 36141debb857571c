// A save never changes what is heard: two twin instances of the built
// product get the same input and the same automation (a new value every
// 256-sample block: VST2 setParameter on the audio thread right before the
// block, VST3 a point at offset 0), and only one of them is saved, by
// another thread, in a loop or 1 ms or 5 ms apart. Every block of the saved
// instance equals its twin's, bit for bit, for every macro the host may
// automate, through both faces. The module is loaded with dlopen and driven
// as hosts drive it; this thread is the audio thread of both.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/hosts/ZHostValueRounds.h"
#include "tests/hosts/ZProductBundleTest.h"
#include "tests/hosts/ZVst2InstancePair.h"
#include "tests/support/ZSanitizer.h"
#include "tests/support/ZSignal.h"
#include "tools/vst3host/ZVst3HostObjects.h"
#include "tools/vst3host/ZVst3HostSession.h"
#include "tools/vst3host/ZVst3HostStateRounds.h"

namespace save_keeps_the_sound_test {

namespace {

using namespace vst3;
using namespace zvst3host;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 256;
constexpr int32_t kRunBlocks = 4000;
// Fewer blocks under the sanitizers, which slow every block tenfold; under
// ThreadSanitizer, which looks for races rather than for a rare late block,
// fewer runs too.
constexpr int32_t kScale = testsupport::kThreadSanitized ? 20 : testsupport::kSanitized ? 4 : 1;
constexpr int32_t kLongRuns = testsupport::kThreadSanitized ? 2 : 20;

// The host-visible macros of the product's graph, by their host index
// (the VST3 ids are the same).
struct Macro {
  const char* name;
  int32_t index;
};
constexpr Macro kMacros[] = {{"Width", 0}, {"Depth", 1},  {"Height", 2}, {"W Mode", 3},
                             {"D Mode", 4}, {"H Mode", 5}, {"In", 6},     {"Out", 7}};

// 0: saves in a loop; else the period between the starts of two saves.
struct Pacing {
  const char* name;
  int32_t periodMs;
};
constexpr Pacing kPacings[] = {{"in a loop", 0}, {"1 ms apart", 1}, {"5 ms apart", 5}};

// Two instances through one face, the saved one and its twin.
class Twins {
 public:
  virtual ~Twins() = default;
  virtual bool Ready() const = 0;
  // One block through both, the parameter at v in it; the largest
  // difference between their outputs.
  virtual double Play(int32_t index, double v) = 0;
  // One save of the saved instance, as the face's hosts make it; whether
  // it gave a state.
  virtual bool Save() = 0;
};

double Largest(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b) {
  double most = 0.0;
  for (size_t c = 0; c < a.size() && c < b.size(); ++c)
    most = std::max(most, testsupport::MaxAbsDifference(a[c].data(), b[c].data(), static_cast<int64_t>(a[c].size())));
  return most;
}

class Vst2Twins : public Twins {
 public:
  explicit Vst2Twins(vst2::VSTPluginMainProc entry)
      : ready_(hostvalues::OpenVst2(saved_, entry, static_cast<float>(kRate), kBlock) &&
               hostvalues::OpenVst2(twin_, entry, static_cast<float>(kRate), kBlock)),
        in_{testsupport::Noise(kBlock, 51, 0.25), testsupport::Noise(kBlock, 52, 0.25)},
        savedOut_(2, std::vector<float>(kBlock)),
        twinOut_(2, std::vector<float>(kBlock)) {}
  ~Vst2Twins() override {
    for (vst2test::Vst2TestHost* host : {&saved_, &twin_}) {
      if (host->Effect() == nullptr) continue;
      host->Dispatch(vst2::effMainsChanged, 0, 0);
      host->Close();
    }
  }
  bool Ready() const override { return ready_; }
  double Play(int32_t index, double v) override {
    PlayOne(saved_, index, v, savedOut_);
    PlayOne(twin_, index, v, twinOut_);
    return Largest(savedOut_, twinOut_);
  }
  bool Save() override { return !hostvalues::ZVst2InstancePair::SaveOf(saved_).empty(); }

 private:
  void PlayOne(vst2test::Vst2TestHost& host, int32_t index, double v, std::vector<std::vector<float>>& out) {
    host.SetParameter(index, static_cast<float>(v));
    float* inputs[2] = {in_[0].data(), in_[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    host.ProcessReplacing(inputs, outputs, kBlock);
  }

  vst2test::Vst2TestHost saved_, twin_;
  bool ready_;
  std::vector<std::vector<float>> in_, savedOut_, twinOut_;
};

class Vst3Twins : public Twins {
 public:
  Vst3Twins(std::unique_ptr<ZVst3HostSession> saved, std::unique_ptr<ZVst3HostSession> twin)
      : saved_(std::move(saved)), twin_(std::move(twin)) {
    savedBlock_.samples = kBlock;
    savedBlock_.input = {testsupport::Noise(kBlock, 51, 0.25), testsupport::Noise(kBlock, 52, 0.25)};
    twinBlock_ = savedBlock_;
  }
  ~Vst3Twins() override {
    if (saved_) saved_->Teardown();
    if (twin_) twin_->Teardown();
  }
  bool Ready() const override { return saved_ && twin_; }
  double Play(int32_t index, double v) override {
    const ParamID id = static_cast<ParamID>(index);
    saved_->ProcessWithPoints(savedBlock_, {{id, v}});
    twin_->ProcessWithPoints(twinBlock_, {{id, v}});
    return Largest(savedBlock_.output, twinBlock_.output);
  }
  bool Save() override {
    std::vector<uint8_t> bytes;
    return saved_->SaveState(bytes) && !bytes.empty();
  }

 private:
  std::unique_ptr<ZVst3HostSession> saved_, twin_;
  ZVst3Block savedBlock_, twinBlock_;
};

// The saving thread: saves until stopped, each save started a period after
// the one before (or at once).
class Saver {
 public:
  Saver(Twins& twins, int32_t periodMs) : twins_(twins), periodMs_(periodMs), thread_([this] { Run(); }) {}
  ~Saver() { Stop(); }
  Saver(const Saver&) = delete;
  Saver& operator=(const Saver&) = delete;
  void Stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
  }
  int64_t Saves() const { return saves_.load(); }
  int64_t Failed() const { return failed_.load(); }

 private:
  void Run() {
    auto next = std::chrono::steady_clock::now();
    while (!stop_.load()) {
      if (periodMs_ > 0) {
        next += std::chrono::milliseconds(periodMs_);
        std::this_thread::sleep_until(next);
      }
      if (!twins_.Save()) failed_.fetch_add(1);
      saves_.fetch_add(1);
    }
  }

  Twins& twins_;
  const int32_t periodMs_;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> saves_{0};
  std::atomic<int64_t> failed_{0};
  std::thread thread_;
};

struct RunResult {
  int32_t blocks = 0;
  int32_t unlike = 0;
  int64_t saves = 0;
  int64_t failedSaves = 0;
  double most = 0.0;
};

class SaveKeepsTheSound : public productbundle::ZProductBundleTest {
 protected:
  std::unique_ptr<Twins> MakeTwins(bool vst3) {
    if (!vst3) return std::make_unique<Vst2Twins>(Vst2Entry());
    std::unique_ptr<ZVst3HostSession> saved = MakeSession(kRate, kBlock);
    std::unique_ptr<ZVst3HostSession> twin = MakeSession(kRate, kBlock);
    if (!saved || !twin) return nullptr;
    return std::make_unique<Vst3Twins>(std::move(saved), std::move(twin));
  }

  // One run: a few quiet blocks, then the saver starts and every block
  // carries a new value, compared with the twin's.
  RunResult Run(Twins& twins, int32_t index, int32_t periodMs, int32_t blocks, uint32_t seed) {
    RunResult result;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> values(0.05, 0.95);
    for (int32_t i = 0; i < 4; ++i) twins.Play(index, 0.5);
    Saver saver(twins, periodMs);
    // The blocks go on until a few saves ran beside them.
    for (; result.blocks < blocks || (saver.Saves() < 4 && result.blocks < 100 * blocks); ++result.blocks) {
      const double difference = twins.Play(index, values(random));
      if (difference > 0.0) ++result.unlike;
      result.most = std::max(result.most, difference);
    }
    saver.Stop();
    result.saves = saver.Saves();
    result.failedSaves = saver.Failed();
    return result;
  }
};

// Every macro, both faces, the three pacings of saves: one run of 4,000
// blocks each, and In and Out through VST3 in a loop (the roads that showed
// faults most often) in runs enough to see one that shows once in 20.
TEST_F(SaveKeepsTheSound, EveryBlockOfTheSavedInstanceEqualsItsTwins) {
  for (const bool vst3 : {false, true}) {
    const char* face = vst3 ? "VST3" : "VST2";
    std::unique_ptr<Twins> twins = MakeTwins(vst3);
    ASSERT_TRUE(twins && twins->Ready());
    for (const Macro& macro : kMacros) {
      for (const Pacing& pacing : kPacings) {
        SCOPED_TRACE(std::string(face) + ", " + macro.name + ", saves " + pacing.name);
        const bool long_ = pacing.periodMs == 0 && macro.index >= 6;
        const int32_t runs = long_ ? kLongRuns : 1;
        RunResult total;
        int32_t runsUnlike = 0;
        for (int32_t r = 0; r < runs; ++r) {
          const RunResult one = Run(*twins, macro.index, pacing.periodMs, kRunBlocks / kScale,
                                    static_cast<uint32_t>(1000 * macro.index + 10 * r + pacing.periodMs + 7));
          total.blocks += one.blocks;
          total.unlike += one.unlike;
          total.saves += one.saves;
          total.failedSaves += one.failedSaves;
          total.most = std::max(total.most, one.most);
          if (one.unlike > 0) ++runsUnlike;
        }
        std::printf("[ save    ] %s %-6s saves %-10s: %d runs, %d blocks beside %lld saves: %d unlike the twin's in "
                    "%d runs (most %g)\n",
                    face, macro.name, pacing.name, runs, total.blocks, static_cast<long long>(total.saves),
                    total.unlike, runsUnlike, total.most);
        EXPECT_GE(total.saves, 4 * runs);
        EXPECT_EQ(total.failedSaves, 0);
        EXPECT_EQ(total.unlike, 0) << "blocks of the saved instance unlike its twin's, of " << total.blocks;
      }
    }
  }
}

}  // namespace

}  // namespace save_keeps_the_sound_test
