// Whatever order the host's thread and the audio thread use, the built
// product's parameter ends at the value set last: a host's value set just
// before a state load never overwrites the loaded one (read back, saved and
// played as loaded), a host value set on the audio thread right before a
// block is heard in that block while saves run beside it, and a newer
// automation point in the block right after a controller edit leaves the
// read-back, the save and the sound in agreement; a controller edit with
// its points is heard by stages that rested neutral. The module is loaded
// with dlopen and driven as hosts drive it, an audio thread playing blocks
// in real time beside the host's thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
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
#include "tests/support/ZAwaitCount.h"
#include "tests/support/ZSanitizer.h"
#include "tests/support/ZSignal.h"
#include "tools/vst3host/ZVst3HostObjects.h"
#include "tools/vst3host/ZVst3HostSession.h"
#include "tools/vst3host/ZVst3HostStateRounds.h"

namespace newest_value_wins_test {

namespace {

using namespace vst3;
using namespace zvst3host;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
// Fewer tries under the sanitizers (each try waits for blocks in real time).
constexpr int32_t kTryScale = testsupport::kThreadSanitized ? 10 : testsupport::kSanitized ? 4 : 1;

const std::vector<std::vector<float>>& StereoNoise() {
  static const std::vector<std::vector<float>> noise = {testsupport::Noise(kBlock, 21, 0.25),
                                                        testsupport::Noise(kBlock, 22, 0.25)};
  return noise;
}

double Difference(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b) {
  if (a.size() != b.size() || a.empty()) return INFINITY;
  double most = 0.0;
  for (size_t c = 0; c < a.size(); ++c) {
    if (a[c].size() != b[c].size()) return INFINITY;
    most = std::max(most, testsupport::MaxAbsDifference(a[c].data(), b[c].data(), static_cast<int64_t>(a[c].size())));
  }
  return most;
}

// Width of one instance through one face: the played instance, and a
// second one that loads what the first saves (and makes the states).
class Face {
 public:
  virtual ~Face() = default;
  virtual bool Ready() const = 0;
  // One block of the stereo noise through the played instance; its output.
  virtual void Play(std::vector<std::vector<float>>& output) = 0;
  // The host's set on its own thread, as the face's hosts make it.
  virtual void Set(double v) = 0;
  virtual bool Load(const std::vector<uint8_t>& state) = 0;
  virtual double ReadBack() = 0;
  // The played instance's save, loaded into the second and read there.
  virtual double Saved() = 0;
  // A state with Width at v, made on the second instance (not playing).
  virtual std::vector<uint8_t> StateWith(double v) = 0;
  // The second instance's output once it has played a while with the
  // state loaded (the sound of that state).
  virtual std::vector<std::vector<float>> SoundOf(const std::vector<uint8_t>& state) = 0;
  // VST2 values are floats.
  virtual double Tolerance() const = 0;
};

class Vst2Face : public Face {
 public:
  explicit Vst2Face(vst2::VSTPluginMainProc entry) : pair_(entry, static_cast<float>(kRate), kBlock, StereoNoise()) {}
  bool Ready() const override { return pair_.Ready(); }
  void Play(std::vector<std::vector<float>>& output) override { output = pair_.Play(pair_.Played()); }
  void Set(double v) override { pair_.Played().SetParameter(kWidth, static_cast<float>(v)); }
  bool Load(const std::vector<uint8_t>& state) override { return Pair::LoadInto(pair_.Played(), state); }
  double ReadBack() override { return pair_.Played().GetParameter(kWidth); }
  double Saved() override { return pair_.SavedValue(kWidth); }
  std::vector<uint8_t> StateWith(double v) override {
    pair_.Second().SetParameter(kWidth, static_cast<float>(v));
    pair_.Play(pair_.Second());
    return Pair::SaveOf(pair_.Second());
  }
  std::vector<std::vector<float>> SoundOf(const std::vector<uint8_t>& state) override {
    if (!Pair::LoadInto(pair_.Second(), state)) return {};
    for (int32_t i = 0; i < 15; ++i) pair_.Play(pair_.Second());
    return pair_.Play(pair_.Second());
  }
  double Tolerance() const override { return 1e-6; }

 private:
  using Pair = hostvalues::ZVst2InstancePair;
  static constexpr int32_t kWidth = 0;
  Pair pair_;
};

// setParamNormalized and a flush (a 0-sample process() on the host's
// thread carrying the point); the component's state and the controller's,
// loaded as hosts load them.
class Vst3Face : public Face {
 public:
  Vst3Face(std::unique_ptr<ZVst3HostSession> played, std::unique_ptr<ZVst3HostSession> second, ParamID width)
      : played_(std::move(played)), second_(std::move(second)), width_(width) {
    block_.samples = kBlock;
    block_.input = StereoNoise();
    secondBlock_ = block_;
    flush_.samples = 0;
    flush_.input.assign(2, {});
  }
  ~Vst3Face() override {
    if (played_) played_->Teardown();
    if (second_) second_->Teardown();
  }
  bool Ready() const override { return played_ && second_; }
  void Play(std::vector<std::vector<float>>& output) override {
    played_->Process(block_);
    output = block_.output;
  }
  void Set(double v) override {
    played_->Controller()->setParamNormalized(width_, v);
    played_->ProcessWithPoints(flush_, {{width_, v}});
  }
  bool Load(const std::vector<uint8_t>& state) override { return LoadInto(*played_, state); }
  double ReadBack() override { return played_->Controller()->getParamNormalized(width_); }
  double Saved() override {
    const std::vector<uint8_t> state = SaveOf(*played_);
    if (state.empty() || !LoadInto(*second_, state)) return -1.0;
    return second_->Controller()->getParamNormalized(width_);
  }
  std::vector<uint8_t> StateWith(double v) override {
    second_->Controller()->setParamNormalized(width_, v);
    second_->ProcessWithPoints(secondBlock_, {{width_, v}});
    return SaveOf(*second_);
  }
  std::vector<std::vector<float>> SoundOf(const std::vector<uint8_t>& state) override {
    if (!LoadInto(*second_, state)) return {};
    for (int32_t i = 0; i < 16; ++i) second_->Process(secondBlock_);
    return secondBlock_.output;
  }
  double Tolerance() const override { return 1e-9; }

 private:
  // The component's bytes; the controller's state is the same document.
  static std::vector<uint8_t> SaveOf(ZVst3HostSession& session) {
    ZHostState state;
    if (!SaveHostState(session, state)) return {};
    return state.component;
  }
  static bool LoadInto(ZVst3HostSession& session, const std::vector<uint8_t>& bytes) {
    ZHostState state;
    state.component = bytes;
    state.controller = bytes;
    return RestoreHostState(session, state);
  }

  std::unique_ptr<ZVst3HostSession> played_;
  std::unique_ptr<ZVst3HostSession> second_;
  const ParamID width_;
  ZVst3Block block_;
  ZVst3Block secondBlock_;
  ZVst3Block flush_;
};

// An audio thread that plays the face's instance in real time and keeps
// the latest block's output.
class RealTimeAudio {
 public:
  explicit RealTimeAudio(Face& face) : face_(face), thread_([this] { Run(); }) {}
  ~RealTimeAudio() {
    stop_.store(true);
    thread_.join();
  }
  int64_t Blocks() const { return blocks_.load(); }
  // Waits (10 s at most) for n more blocks to end; whether they did.
  bool Await(int64_t n) const { return testsupport::AwaitMore(blocks_, n); }
  std::vector<std::vector<float>> LastOutput() {
    std::lock_guard<std::mutex> guard(outputLock_);
    return last_;
  }

 private:
  void Run() {
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kBlock / kRate));
    auto next = std::chrono::steady_clock::now();
    std::vector<std::vector<float>> output;
    while (!stop_.load()) {
      next += period;
      std::this_thread::sleep_until(next);
      face_.Play(output);
      {
        std::lock_guard<std::mutex> guard(outputLock_);
        last_ = output;
      }
      blocks_.fetch_add(1);
    }
  }
  Face& face_;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> blocks_{0};
  std::mutex outputLock_;
  std::vector<std::vector<float>> last_;
  std::thread thread_;
};

class NewestValueWins : public productbundle::ZProductBundleTest {
 protected:
  std::unique_ptr<ZVst3HostSession> Make() { return MakeSession(kRate, kBlock); }
  static ParamID IdOf(ZVst3HostSession& session, const std::string& title) {
    for (const ZAutomatableParameter& p : AutomatableParameters(session.Controller()))
      if (p.title.rfind(title, 0) == 0) return p.id;
    ADD_FAILURE() << "no parameter " << title;
    return 0;
  }
  std::unique_ptr<Face> MakeFace(bool vst3) {
    if (!vst3) return std::make_unique<Vst2Face>(Vst2Entry());
    std::unique_ptr<ZVst3HostSession> played = Make();
    std::unique_ptr<ZVst3HostSession> second = Make();
    if (!played || !second) return nullptr;
    const ParamID width = IdOf(*played, "Width");
    return std::make_unique<Vst3Face>(std::move(played), std::move(second), width);
  }
};

// Each try: the state with Width 0.5 loaded and two blocks played; the
// host sets Width 0.2, then (at once, or after two blocks) loads a state
// with Width 0.8. Right after the load the host reads 0.8 and saves 0.8,
// and three blocks later it still reads 0.8 and the instance sounds as one
// loaded with 0.8 (nearer to it than to one loaded with 0.2).
TEST_F(NewestValueWins, AHostValueSetBeforeAStateLoadNeverOverwritesIt) {
  struct Sequence {
    const char* name;
    int32_t blocksBetween;
    int32_t tries;
  };
  const Sequence sequences[] = {{"set, then the load at once", 0, 100 / kTryScale},
                                {"set, two blocks, then the load", 2, 30 / kTryScale}};
  for (const bool vst3 : {false, true}) {
    SCOPED_TRACE(vst3 ? "VST3" : "VST2");
    std::unique_ptr<Face> face = MakeFace(vst3);
    ASSERT_TRUE(face && face->Ready());
    const std::vector<uint8_t> half = face->StateWith(0.5);
    const std::vector<uint8_t> low = face->StateWith(0.2);
    const std::vector<uint8_t> high = face->StateWith(0.8);
    ASSERT_FALSE(half.empty() || low.empty() || high.empty());
    const std::vector<std::vector<float>> soundLow = face->SoundOf(low);
    const std::vector<std::vector<float>> soundHigh = face->SoundOf(high);
    ASSERT_GT(Difference(soundLow, soundHigh), 1e-2) << "Width must change the sound plainly";
    RealTimeAudio audio(*face);
    ASSERT_TRUE(audio.Await(4));
    for (const Sequence& sequence : sequences) {
      SCOPED_TRACE(sequence.name);
      int32_t readWrong = 0, savedWrong = 0, laterWrong = 0, playedWrong = 0, stalled = 0;
      for (int32_t t = 0; t < sequence.tries; ++t) {
        ASSERT_TRUE(face->Load(half));
        if (!audio.Await(2)) ++stalled;
        face->Set(0.2);
        if (sequence.blocksBetween > 0 && !audio.Await(sequence.blocksBetween)) ++stalled;
        ASSERT_TRUE(face->Load(high));
        if (std::fabs(face->ReadBack() - 0.8) > face->Tolerance()) ++readWrong;
        if (std::fabs(face->Saved() - 0.8) > face->Tolerance()) ++savedWrong;
        if (!audio.Await(3)) ++stalled;
        if (std::fabs(face->ReadBack() - 0.8) > face->Tolerance()) ++laterWrong;
        const std::vector<std::vector<float>> played = audio.LastOutput();
        if (Difference(played, soundHigh) >= Difference(played, soundLow)) ++playedWrong;
      }
      std::printf("[ newest  ] %s, %s: %d tries: read back 0.2 %d, saved 0.2 %d, after 3 blocks read %d, "
                  "played as 0.2 %d\n",
                  vst3 ? "VST3" : "VST2", sequence.name, sequence.tries, readWrong, savedWrong, laterWrong,
                  playedWrong);
      EXPECT_EQ(stalled, 0);
      EXPECT_EQ(readWrong, 0);
      EXPECT_EQ(savedWrong, 0);
      EXPECT_EQ(laterWrong, 0);
      EXPECT_EQ(playedWrong, 0);
    }
  }
}

// The controller's Width set to 0.8, then a block carrying other points for
// it: a newer automation point in the block right after the edit, the edit
// delivered with a newer point after it, a point the host queued before
// the edit, or a newer point two blocks on. Once the blocks that may carry
// what the host queued before the edit have passed (eight quiet blocks),
// whichever value the host reads back is the one its save holds and the
// one the instance plays: it sounds nearer to an instance restored with
// that value than to one with the other value the block could have left
// (the edit's or the block's last point).
TEST_F(NewestValueWins, AVst3ControllerEditAndTheNextBlocksPointsEndInAgreement) {
  struct Case {
    const char* name;
    int32_t blocksBefore;  // plain blocks between the edit and the block
    std::vector<std::pair<int32_t, double>> points;
  };
  const Case cases[] = {
      {"a newer point in the first block", 0, {{0, 0.3}}},
      {"the edit delivered, a newer point after it", 0, {{0, 0.8}, {256, 0.3}}},
      {"a point queued before the edit", 0, {{0, 0.5}}},
      {"a newer point two blocks on", 1, {{0, 0.3}}},
  };
  std::unique_ptr<ZVst3HostSession> probe = Make();
  ASSERT_TRUE(probe);
  const ParamID width = IdOf(*probe, "Width");
  probe->Teardown();
  ZVst3Block block;
  block.samples = kBlock;
  block.input = StereoNoise();
  // The sound of an instance restored from a state with Width at v, after
  // eight quiet blocks.
  const auto soundOf = [&](double v) {
    std::unique_ptr<ZVst3HostSession> maker = Make();
    std::unique_ptr<ZVst3HostSession> restored = Make();
    if (!maker || !restored) return std::vector<std::vector<float>>{};
    maker->Controller()->setParamNormalized(width, v);
    maker->ProcessWithPoints(block, {{width, v}});
    ZHostState state;
    std::vector<std::vector<float>> sound;
    if (SaveHostState(*maker, state) && RestoreHostState(*restored, state)) {
      for (int32_t i = 0; i < 8; ++i) restored->Process(block);
      sound = block.output;
    }
    maker->Teardown();
    restored->Teardown();
    return sound;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ZVst3HostSession> edited = Make();
    std::unique_ptr<ZVst3HostSession> reloaded = Make();
    ASSERT_TRUE(edited && reloaded);
    IEditController* controller = edited->Controller();
    ASSERT_EQ(controller->setParamNormalized(width, 0.5), kResultOk);
    edited->ProcessWithPoints(block, {{width, 0.5}});
    ASSERT_EQ(controller->setParamNormalized(width, 0.8), kResultOk);
    for (int32_t i = 0; i < c.blocksBefore; ++i) edited->Process(block);
    auto* changes = new ZHostParameterChanges;
    for (const auto& [offset, value] : c.points) changes->Add(width, offset, value);
    block.changes = changes;
    edited->Process(block);
    block.changes = nullptr;
    changes->Release();

    for (int32_t i = 0; i < 8; ++i) edited->Process(block);
    const double readBack = controller->getParamNormalized(width);
    ZHostState state;
    ASSERT_TRUE(SaveHostState(*edited, state));
    ASSERT_TRUE(RestoreHostState(*reloaded, state));
    EXPECT_NEAR(reloaded->Controller()->getParamNormalized(width), readBack, 1e-9);
    // The other value the block could have left: the edit's, or the
    // block's last point.
    const double other = std::fabs(readBack - 0.8) < 1e-9 ? c.points.back().second : 0.8;
    const std::vector<std::vector<float>> played = block.output;
    EXPECT_LT(Difference(played, soundOf(readBack)), Difference(played, soundOf(other)))
        << "read back " << readBack << ", but the instance plays nearer to " << other;
    edited->Teardown();
    reloaded->Teardown();
  }
}

// The VST3 road to a neutral stage: the controller moves the In and Out
// macros from their neutral 0.5 and the next block delivers the same
// values as points, after blocks in which the product's In and Out stages
// rested neutral (and copied their input). The instance then plays at the
// level of one restored with those values, read back and saved as them:
// a move the stages did not count would leave them copying at the neutral
// level, about 2 dB away.
TEST_F(NewestValueWins, AVst3ControllerEditAndItsPointsReachTheNeutralStages) {
  constexpr double kIn = 0.75, kOut = 0.3;
  ZVst3Block block;
  block.samples = kBlock;
  block.input = StereoNoise();
  ZVst3Block neutralBlock = block;
  const auto levelOf = [](const std::vector<std::vector<float>>& sound) {
    double sum = 0.0;
    size_t n = 0;
    for (const std::vector<float>& channel : sound)
      for (const float x : channel) {
        sum += double{x} * x;
        ++n;
      }
    return n == 0 ? -999.0 : 10.0 * std::log10(sum / static_cast<double>(n));
  };
  std::unique_ptr<ZVst3HostSession> edited = Make();
  std::unique_ptr<ZVst3HostSession> reloaded = Make();
  std::unique_ptr<ZVst3HostSession> neutral = Make();
  ASSERT_TRUE(edited && reloaded && neutral);
  const ParamID in = IdOf(*edited, "In ("), out = IdOf(*edited, "Out (");
  IEditController* controller = edited->Controller();
  ASSERT_NEAR(controller->getParamNormalized(in), 0.5, 1e-9);
  ASSERT_NEAR(controller->getParamNormalized(out), 0.5, 1e-9);
  for (int32_t i = 0; i < 8; ++i) {
    edited->Process(block);
    neutral->Process(neutralBlock);
  }
  ASSERT_EQ(controller->setParamNormalized(in, kIn), kResultOk);
  ASSERT_EQ(controller->setParamNormalized(out, kOut), kResultOk);
  edited->ProcessWithPoints(block, {{in, kIn}, {out, kOut}});
  neutral->Process(neutralBlock);
  for (int32_t i = 0; i < 16; ++i) {
    edited->Process(block);
    neutral->Process(neutralBlock);
  }
  const std::vector<std::vector<float>> played = block.output;
  EXPECT_NEAR(controller->getParamNormalized(in), kIn, 1e-9);
  EXPECT_NEAR(controller->getParamNormalized(out), kOut, 1e-9);
  ZHostState state;
  ASSERT_TRUE(SaveHostState(*edited, state));
  ASSERT_TRUE(RestoreHostState(*reloaded, state));
  EXPECT_NEAR(reloaded->Controller()->getParamNormalized(in), kIn, 1e-9);
  EXPECT_NEAR(reloaded->Controller()->getParamNormalized(out), kOut, 1e-9);
  for (int32_t i = 0; i < 25; ++i) reloaded->Process(block);
  const double level = levelOf(played), expected = levelOf(block.output);
  const double neutralLevel = levelOf(neutralBlock.output);
  std::printf("[ neutral ] VST3 controller edit and its points: %.3f dB, restored %.3f dB, neutral %.3f dB\n", level,
              expected, neutralLevel);
  EXPECT_NEAR(level, expected, 0.05);
  EXPECT_GT(std::fabs(expected - neutralLevel), 1.0);
  edited->Teardown();
  reloaded->Teardown();
  neutral->Teardown();
}

// The usual VST2 automation: setParameter on the audio thread right before
// each processReplacing, a new Width every block, while another thread
// saves the played instance in a loop. Every block sounds as that of a
// twin given the same values with no saves beside it (bit for bit): a
// value that met the table held by a save is still heard in its block.
TEST_F(NewestValueWins, Vst2AutomationOnTheAudioThreadIsNeverABlockLate) {
  constexpr int32_t kSmallBlock = 64;
  const int32_t kBlocks = 4000 / kTryScale;
  constexpr int64_t kLeastSaves = 20;
  const vst2::VSTPluginMainProc entry = Vst2Entry();
  vst2test::Vst2TestHost played, twin;
  ASSERT_TRUE(hostvalues::OpenVst2(played, entry, static_cast<float>(kRate), kSmallBlock));
  ASSERT_TRUE(hostvalues::OpenVst2(twin, entry, static_cast<float>(kRate), kSmallBlock));
  std::vector<float> left = testsupport::Noise(kSmallBlock, 31, 0.25), right = testsupport::Noise(kSmallBlock, 32, 0.25);
  std::vector<std::vector<float>> out(4, std::vector<float>(kSmallBlock));
  const auto play = [&](vst2test::Vst2TestHost& host, float* first, float* second) {
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {first, second};
    host.ProcessReplacing(inputs, outputs, kSmallBlock);
  };
  for (int32_t i = 0; i < 8; ++i) {
    play(played, out[0].data(), out[1].data());
    play(twin, out[2].data(), out[3].data());
  }
  std::atomic<bool> stop{false};
  std::atomic<int64_t> saves{0};
  std::thread saver([&] {
    while (!stop.load()) {
      void* data = nullptr;
      played.Dispatch(vst2::effGetChunk, 0, 0, &data);
      saves.fetch_add(1);
    }
  });
  // The audio thread is this one; the blocks go on until the saver has
  // saved a few times beside them too.
  std::mt19937 random(41);
  int32_t late = 0, blocks = 0;
  double most = 0.0;
  for (; blocks < kBlocks || (saves.load() < kLeastSaves && blocks < 100 * kBlocks); ++blocks) {
    const float width = std::uniform_real_distribution<float>(0.1f, 0.9f)(random);
    played.SetParameter(0, width);
    play(played, out[0].data(), out[1].data());
    twin.SetParameter(0, width);
    play(twin, out[2].data(), out[3].data());
    double difference = 0.0;
    for (int32_t c = 0; c < 2; ++c)
      difference = std::max(difference, testsupport::MaxAbsDifference(out[c].data(), out[c + 2].data(), kSmallBlock));
    if (difference > 0.0) ++late;
    most = std::max(most, difference);
  }
  stop.store(true);
  saver.join();
  std::printf("[ newest  ] VST2 automation on the audio thread: %d blocks beside %lld saves: %d unlike the twin's "
              "(most %g)\n",
              blocks, static_cast<long long>(saves.load()), late, most);
  EXPECT_GE(saves.load(), kLeastSaves);
  EXPECT_EQ(late, 0) << "blocks that played a late value, of " << blocks;
  for (vst2test::Vst2TestHost* host : {&played, &twin}) {
    host->Dispatch(vst2::effMainsChanged, 0, 0);
    host->Close();
  }
}

}  // namespace

}  // namespace newest_value_wins_test
