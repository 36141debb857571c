// The channel level meter view's data as the audio thread writes it: the
// bar's end and the peak marker's band, NaNs that never replace a value,
// the changed marks, the colour boundary copied on every call, an index
// beyond the built channels ignored, and no allocation in 100 000 calls on
// a real second thread.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "params/ZTimeGraphItem.h"
#include "tests/support/ZAllocationCounter.h"

namespace channel_level_view_test {
namespace {

void ClearMarks(const ZMeterBand& band) {
  auto& b = const_cast<ZMeterBand&>(band);
  b.startChanged = false;
  b.endChanged = false;
}

TEST(ChannelLevelView, BarAndMarkerFollowTheLevelsAndNaNsLeaveThem) {
  ZTimeGraphSource view(ZString("Out"));
  EXPECT_EQ(view.BuiltChannels(), 0);
  view.SetChannelLevels(0, 0.5, 0.5);  // nothing built: nothing written
  view.BuildChannels(2);
  EXPECT_DOUBLE_EQ(view.ColourBoundary.load(), 8.0 / 9.0);

  view.SetChannelLevels(1, 0.25, 1.0);
  EXPECT_DOUBLE_EQ(view.Bar(1).end.load(), 0.25);
  EXPECT_DOUBLE_EQ(view.Bar(1).start.load(), 0.0);
  EXPECT_DOUBLE_EQ(view.Peak(1).start.load(), 1.0);
  EXPECT_DOUBLE_EQ(view.Peak(1).end.load(), 1.00001);
  EXPECT_DOUBLE_EQ(view.Bar(0).end.load(), 0.0) << "the other channel keeps its values";

  // The same level again: the value stays, the mark is set.
  ClearMarks(view.Bar(1));
  view.SetChannelLevels(1, 0.25, 1.0);
  EXPECT_TRUE(view.Bar(1).endChanged.load());
  EXPECT_DOUBLE_EQ(view.Bar(1).end.load(), 0.25);

  // NaN level and peak: bar and marker as they were, marks set.
  ClearMarks(view.Bar(1));
  ClearMarks(view.Peak(1));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  view.SetChannelLevels(1, nan, nan);
  EXPECT_DOUBLE_EQ(view.Bar(1).end.load(), 0.25);
  EXPECT_DOUBLE_EQ(view.Peak(1).start.load(), 1.0);
  EXPECT_DOUBLE_EQ(view.Peak(1).end.load(), 1.00001);
  EXPECT_TRUE(view.Bar(1).endChanged.load());
  EXPECT_TRUE(view.Peak(1).startChanged.load());
  EXPECT_TRUE(view.Peak(1).endChanged.load());

  // The boundary reaches both bands from the next call on.
  view.ColourBoundary = 0.5;
  view.SetChannelLevels(0, 0.75, 0.8);
  EXPECT_DOUBLE_EQ(view.Bar(0).boundary.load(), 0.5);
  EXPECT_DOUBLE_EQ(view.Peak(0).boundary.load(), 0.5);
  EXPECT_GT(view.Bar(0).end.load(), view.Bar(0).boundary.load()) << "the bar's top in the second colour";

  // An index at or above the built count changes nothing.
  view.SetChannelLevels(2, 0.9, 0.9);
  view.SetChannelLevels(-1, 0.9, 0.9);
  EXPECT_DOUBLE_EQ(view.Bar(0).end.load(), 0.75);
  EXPECT_DOUBLE_EQ(view.Bar(1).end.load(), 0.25);
}

TEST(ChannelLevelView, TheAudioThreadAllocatesNothing) {
  ZTimeGraphSource view(ZString("Out"));
  view.BuildChannels(2);
  int64_t allocations = -1;
  std::thread audio([&] {
    ZAllocationScope scope;
    for (int32_t i = 0; i < 100000; ++i) {
      const double level = (i % 1000) / 1000.0;
      view.SetChannelLevels(i & 1, level, level + 0.01);
      view.SetChannelLevels(5, level, level);  // beyond the built count
    }
    allocations = scope.Count();
  });
  audio.join();
  EXPECT_EQ(allocations, 0);
  EXPECT_DOUBLE_EQ(view.Bar(1).end.load(), 0.999);
}

}  // namespace
}  // namespace channel_level_view_test
