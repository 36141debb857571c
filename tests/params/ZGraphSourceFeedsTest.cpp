// The modulators' feeds of a graph source: which gate opens each, what the
// meter receives, and that feeding allocates nothing.
#include <gtest/gtest.h>

#include <vector>

#include "params/ZChannelLevelMeter.h"
#include "params/ZGraphSource.h"
#include "tests/params/ZTimeGraphTestDoubles.h"
#include "tests/support/ZAllocationCounter.h"

namespace ZGraphSourceFeedsTest {

namespace {

// Notes the size of each call before passing it to the real meter, so levels are still computed
// and can be checked beside the records.
class ZFeedRecordingMeter : public ZDecibelLevelMeter {
 public:
  void FeedChannel(int32_t channel, const float* samples, int32_t count) override {
    single.push_back(count);
    ZDecibelLevelMeter::FeedChannel(channel, samples, count);
  }
  void Feed(const float* const* channels, int32_t count, int32_t channelCount) override {
    multi.push_back(channelCount);
    ZDecibelLevelMeter::Feed(channels, count, channelCount);
  }
  std::vector<int32_t> single;
  std::vector<int32_t> multi;
};

class ZFeedRecordingSource : public ZDecibelGraphSource {
 public:
  // The cast holds because MakeMeter below creates just this type. Create must have run first,
  // since the meter pointer is dereferenced here.
  ZFeedRecordingMeter& Recorder() const { return *static_cast<ZFeedRecordingMeter*>(Meter()); }

 protected:
  ZLevelMeter* MakeMeter() const override { return new ZFeedRecordingMeter; }
};

// A source attached to a one-channel graph at 48 kHz. The graph is declared last and so destroyed
// first, while the source it was attached to still exists.
struct Fed {
  Fed() {
    graph.SetBlockLength(16);
    source.Create("Peak", "Level");
    source.Attach(graph);
    graph.SetWidth(1, 48000.0);
    graph.Update();
  }
  ZFeedRecordingSource source;
  ZTestTimeGraph graph;
};

}  // namespace

TEST(ZGraphSourceFeedsTest, SamplesGoAtOnceWhileEitherGateIsOpen) {
  Fed f;
  std::vector<float> x(150, 0.5f);
  // Both gates are shut for the first feed, then each is opened alone. The 150 samples arrive as
  // one call and are not split.
  f.graph.needsFeed = false;
  f.source.FeedSamples(0, x.data(), 150);
  EXPECT_TRUE(f.source.Recorder().single.empty());
  f.graph.processes = true;
  f.source.FeedSamples(0, x.data(), 150);
  f.graph.needsFeed = true;
  f.graph.processes = false;
  f.source.FeedSamples(0, x.data(), 150);
  EXPECT_EQ(f.source.Recorder().single, (std::vector<int32_t>{150, 150}));
  EXPECT_FLOAT_EQ(f.source.Meter()->Level(), 0.5f);

  ZFeedRecordingSource unattached;
  unattached.Create("Peak", "Level");
  unattached.FeedSamples(0, x.data(), 150);
  EXPECT_TRUE(unattached.Recorder().single.empty());
}

// The readout shows a level, not audio: only the curve's processing lets
// channels through, cut to what the graph's meters are set up for.
TEST(ZGraphSourceFeedsTest, ChannelsOnlyWhileTheCurveIsProcessedAndCutToTheGraph) {
  struct Case {
    int32_t width;
    int32_t given;
    int32_t handed;
  };
  // The number handed on is the smallest of the channels given, the graph's width and 8: width 20
  // with 10 given yields 8.
  const Case cases[] = {{1, 2, 1}, {1, 1, 1}, {3, 10, 3}, {8, 2, 2}, {20, 10, 8}};
  for (const Case& c : cases) {
    // A fresh fixture per row, because the recorder keeps adding to its lists.
    Fed f;
    f.graph.SetWidth(c.width, 48000.0);
    f.graph.Update();
    std::vector<float> x(32, 0.25f);
    const float* p[10];
    for (auto& q : p) q = x.data();
    // This gate alone lets samples through, but not channels, so the list must still be empty
    // after the first feed.
    f.graph.needsFeed = true;
    f.source.FeedChannels(p, 32, c.given);
    EXPECT_TRUE(f.source.Recorder().multi.empty()) << c.width;
    f.graph.processes = true;
    f.source.FeedChannels(p, 32, c.given);
    // A null channel array and a zero count are dropped before the meter; the list therefore keeps
    // the single entry from the valid feed.
    f.source.FeedChannels(nullptr, 32, c.given);
    f.source.FeedChannels(p, 0, c.given);
    EXPECT_EQ(f.source.Recorder().multi, (std::vector<int32_t>{c.handed})) << c.width << " " << c.given;
  }
}

TEST(ZGraphSourceFeedsTest, FeedingAllocatesNothing) {
  Fed f;
  f.graph.processes = true;
  std::vector<float> x(64, 0.25f);
  const float* p[2] = {x.data(), x.data()};
  // The meter's buffers settle on the first feed of a size.
  f.source.FeedSamples(0, x.data(), 64);
  f.source.FeedChannels(p, 64, 2);
  f.source.FeedConstant(0, 0.5f, 150);
  // The recorder's lists grow with each call and would count as allocations. A constant of 150
  // samples arrives in three pieces, so the loop adds 400 entries to one list and 100 to the
  // other, well below the room reserved.
  f.source.Recorder().single.reserve(1000);  // the recorder's own room
  f.source.Recorder().multi.reserve(1000);
  ZAllocationScope scope;
  for (int i = 0; i < 100; ++i) {
    f.source.FeedSamples(0, x.data(), 64);
    f.source.FeedChannels(p, 64, 2);
    f.source.FeedConstant(0, 0.5f, 150);
  }
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace ZGraphSourceFeedsTest
