// A modulator's meter feeds through a real plug-in object's blocks: with a
// stand-in of the editor's time graph, the values each graph source's meter
// takes, block by block; without a graph nothing is fed; and feeding
// allocates nothing on the audio thread.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "params/ZLevelMeter.h"
#include "tests/modulation/ZModulatorTestPlugin.h"
#include "tests/params/ZTimeGraphTestDoubles.h"
#include "tests/support/ZAllocationCounter.h"

namespace ZLFOMetersTest {

namespace {

constexpr int32_t kBlock = 32;
constexpr int32_t kBlocks = 40;

template <class P>
void Put(P& p, double v) {
  p.Value().SetValue(v);
  p.CommitValue();
}

// The ring in time order, oldest first.
std::vector<float> History(ZLevelMeter& meter) {
  ZAlignedArray<float> array;
  int32_t start = 0;
  meter.CopyHistory(array, start);
  std::vector<float> out;
  const int32_t n = array.Count();
  for (int32_t i = 0; i < n; ++i) out.push_back(array[(start + i) % n]);
  return out;
}

// One block's three sources shown on a stand-in graph that wants every
// feed, one history value per 32-sample sub-block.
template <class Block>
void ShowOn(Block& block, ZTestTimeGraph& graph) {
  graph.SetBlockLength(kBlock);
  graph.processes = true;
  block.LevelSource.Create("Level", "Level");
  block.ValueSource.Create("Output", "Output");
  block.RangeSource.Create("Input", "Input");
  block.LevelSource.Attach(graph);
  block.ValueSource.Attach(graph);
  block.RangeSource.Attach(graph);
  block.Meters.Graph = &graph;
}

template <class Block>
void KeepHistory(Block& block) {
  for (ZGraphSource* s : {static_cast<ZGraphSource*>(&block.LevelSource), static_cast<ZGraphSource*>(&block.ValueSource),
                          static_cast<ZGraphSource*>(&block.RangeSource)})
    s->Meter()->SetHistoryLength(kBlocks);
}

struct Rig {
  explicit Rig(int32_t mode) {
    plugin.HostSampleRate = 48000.0;
    lfo.Enabled.SetNormalized(1.0);
    lfo.Mode = mode;
    plugin.Link(lfo, plugin.mix);
    plugin.Setup();
  }

  // Host blocks of one sub-block each, the input a ramp that changes per
  // block; records the target, the follower's raw level and the input.
  void Run(int32_t blocks, int64_t* allocations = nullptr) {
    for (int32_t b = 0; b < blocks; ++b) {
      const float x = 0.1f + 0.02f * static_cast<float>(b % 20);
      for (int32_t i = 0; i < kBlock; ++i) in[0][i] = in[1][i] = x;
      float* ins[2] = {in[0], in[1]};
      float* outs[2] = {out[0], out[1]};
      {
        ZAllocationScope scope;
        plugin.ProcessHostBlock(ins, outs, kBlock, nullptr);
        if (allocations != nullptr) *allocations += scope.Count();
      }
      targets.push_back(plugin.mix.Processing());
      levels.push_back(lfo.FollowerLevel);
      inputs.push_back(x);
    }
  }

  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  ZTestTimeGraph graph;
  float in[2][kBlock] = {};
  float out[2][kBlock] = {};
  std::vector<double> targets;
  std::vector<double> levels;
  std::vector<float> inputs;
};

}  // namespace

// The set-up gives both graphs the editor's lock and one channel at the
// rate; the output is what the links receive, the level the root of the
// raw level, the input the first channel.
TEST(ZLFOMetersTest, FollowerFeedsLevelOutputAndInputEveryBlock) {
  Rig r(kLFOFollower);
  ShowOn(r.lfo.Follower, r.graph);
  r.graph.SetWidth(2, 44100.0);
  r.plugin.Setup();
  EXPECT_EQ(r.lfo.Follower.Meters.GraphLock, &r.plugin.GUILock);
  EXPECT_EQ(r.lfo.Envelope.Meters.GraphLock, &r.plugin.GUILock);
  EXPECT_EQ(r.graph.ChannelCount(), 1);
  EXPECT_EQ(r.graph.SampleRate(), 48000.0);
  KeepHistory(r.lfo.Follower);
  r.Run(kBlocks);

  ZLFOFollower& f = r.lfo.Follower;
  const std::vector<float> output = History(*f.ValueSource.Meter());
  const std::vector<float> level = History(*f.LevelSource.Meter());
  const std::vector<float> input = History(*f.RangeSource.Meter());
  ASSERT_EQ(output.size(), static_cast<size_t>(kBlocks));
  for (int32_t b = 0; b < kBlocks; ++b) {
    const auto i = static_cast<size_t>(b);
    EXPECT_NEAR(output[i], r.targets[i], 1e-6) << b;
    EXPECT_NEAR(level[i], f.LevelSource.Meter()->ToHistory(std::sqrt(r.levels[i])), 1e-4) << b;
    EXPECT_NEAR(input[i], r.inputs[i], 1e-6) << b;
  }
}

TEST(ZLFOMetersTest, EnvelopeFeedsTheGateLevelOnlyWhileActive) {
  for (const bool active : {false, true}) {
    Rig r(kLFOEnvelope);
    ZLFOEnvelope& e = r.lfo.Envelope;
    ASSERT_EQ(e.TriggerSource, 1);
    for (ZTimeParameter* t : {&e.Attack, &e.Release, &e.Hold, &e.RMSLength}) Put(*t, 0.0);
    ShowOn(e, r.graph);
    e.Meters.Active = active;
    r.plugin.Setup();
    KeepHistory(e);
    const std::vector<float> before = History(*e.LevelSource.Meter());
    r.Run(kBlocks);
    const std::vector<float> level = History(*e.LevelSource.Meter());
    const std::vector<float> output = History(*e.ValueSource.Meter());
    for (int32_t b = 0; b < kBlocks; ++b) {
      const auto i = static_cast<size_t>(b);
      EXPECT_NEAR(output[i], r.targets[i], 1e-6) << b;
      // The detection leaves its raw level in FollowerLevel; the display
      // shows its root.
      const double expected = active ? e.LevelSource.Meter()->ToHistory(std::sqrt(r.levels[i])) : before[i];
      EXPECT_NEAR(level[i], expected, 1e-3) << active << " " << b;
    }
  }
}

// Without an editor the graph pointer is null: attached sources get
// nothing. Neither way does a block allocate once the meters took their
// first block.
TEST(ZLFOMetersTest, NoGraphFeedsNothingAndNoBlockAllocates) {
  for (const int32_t mode : {kLFOFollower, kLFOEnvelope}) {
    Rig r(mode);
    ShowOn(r.lfo.Follower, r.graph);
    ShowOn(r.lfo.Envelope, r.graph);
    r.lfo.Envelope.Meters.Active = true;
    r.lfo.Follower.Meters.Graph = nullptr;
    r.lfo.Envelope.Meters.Graph = nullptr;
    r.plugin.Setup();
    KeepHistory(r.lfo.Follower);
    KeepHistory(r.lfo.Envelope);
    const std::vector<float> empty = History(*r.lfo.Follower.ValueSource.Meter());
    int64_t allocations = 0;
    r.Run(kBlocks, &allocations);
    EXPECT_EQ(allocations, 0) << mode;
    EXPECT_EQ(History(*r.lfo.Follower.ValueSource.Meter()), empty) << mode;
    EXPECT_EQ(History(*r.lfo.Envelope.ValueSource.Meter()), empty) << mode;

    r.lfo.Follower.Meters.Graph = &r.graph;
    r.lfo.Envelope.Meters.Graph = &r.graph;
    r.plugin.Setup();
    KeepHistory(r.lfo.Follower);
    KeepHistory(r.lfo.Envelope);
    r.Run(2);
    allocations = 0;
    r.Run(kBlocks, &allocations);
    EXPECT_EQ(allocations, 0) << mode;
    ZLFOFollower& f = r.lfo.Follower;
    ZLFOEnvelope& e = r.lfo.Envelope;
    EXPECT_NE(History(*(mode == kLFOFollower ? f.ValueSource.Meter() : e.ValueSource.Meter())), empty) << mode;
  }
}

}  // namespace ZLFOMetersTest
