/*
 * Checks the life of a graph source: Create makes the meter, readout and curve, Attach hands them
 * to a time graph, and from then on the graph owns them. Feeds and setters take effect only after
 * Attach, and feeds also pass the graph's gates. The recording classes count calls and
 * destructions, the latter through pointers to outside counters, so the order in which the objects
 * are declared matters. The remaining tests cover the context menu and the range variant.
 */
#include <gtest/gtest.h>

#include <vector>

#include "params/ZChannelLevelMeter.h"
#include "params/ZDualLevelMeter.h"
#include "params/ZGraphSource.h"
#include "settings/ZSettingsNode.h"
#include "tests/params/ZTimeGraphTestDoubles.h"

namespace graph_source_test {

namespace {

// A decibel meter that records its feeds and its end.
class ZRecordingMeter : public ZDecibelLevelMeter {
 public:
  // The counter is not owned and is written by the destructor, so it must outlive the meter.
  explicit ZRecordingMeter(int* deaths, bool offers = true) : deaths_(deaths), offers_(offers) {}
  ~ZRecordingMeter() override { ++*deaths_; }
  void FeedChannel(int32_t channel, const float* samples, int32_t count) override {
    channelCounts.push_back(count);
    // The size is recorded even for a null buffer, but the first sample is read only when there is
    // one.
    if (samples != nullptr) firstValues.push_back(samples[0]);
    ZDecibelLevelMeter::FeedChannel(channel, samples, count);
  }
  void Feed(const float* const* channels, int32_t count, int32_t channelCount) override {
    feedChannels.push_back(channelCount);
    ZDecibelLevelMeter::Feed(channels, count, channelCount);
  }
  // Decides whether the context menu gets an entry: with false the menu stays empty and is not
  // shown.
  bool OffersMaximum() const override { return offers_; }

  std::vector<int32_t> channelCounts;
  std::vector<float> firstValues;
  std::vector<int32_t> feedChannels;

 private:
  int* deaths_;
  bool offers_;
};

class ZRecordingSource : public ZDecibelGraphSource {
 public:
  ZRecordingMeter* Recorder() const { return static_cast<ZRecordingMeter*>(Meter()); }
  // Mutable because MakeMeter is const yet passes the counter's address to a meter that increments
  // it.
  mutable int meterDeaths = 0;
  bool offers = true;

 protected:
  // The flag is copied into the meter here, so it has to be set before Create; a later change does
  // not reach an existing meter.
  ZLevelMeter* MakeMeter() const override { return new ZRecordingMeter(&meterDeaths, offers); }
};

struct AttachedSource {
  explicit AttachedSource(bool attach = true) {
    graph.SetBlockLength(16);
    source.Create("Peak", "Level");
    // Set up by hand, since an unattached source has no graph to give its meter a width and sample
    // rate.
    source.Meter()->Setup(1, 48000.0);
    if (attach) source.Attach(graph);
  }
  // The source first: the graph owns the attached meter, which counts its
  // end in the source.
  ZRecordingSource source;
  ZTestTimeGraph graph;
};

TEST(ZGraphSourceTest, FeedsOnlyWhenAttachedAndWanted) {
  AttachedSource s(false);
  s.source.FeedConstant(0, 0.5f, 100);
  EXPECT_TRUE(s.source.Recorder()->channelCounts.empty());
  std::vector<float> x(100, 0.5f);
  const float* p = x.data();
  s.source.Feed(&p, 100, 1);
  s.source.FeedChannel(0, x.data(), 100);
  // All three kinds of feed were dropped without a graph, so the level is still zero.
  EXPECT_EQ(s.source.Meter()->Level(), 0.0);

  s.source.Attach(s.graph);
  EXPECT_EQ(s.graph.MeterCount(), 1);
  EXPECT_EQ(s.graph.ReadoutCount(), 1);
  EXPECT_EQ(s.graph.CurveCount(), 1);
  EXPECT_EQ(s.source.Readout()->Owner(), &s.graph);
  s.graph.needsFeed = false;  // the gate shut
  s.source.Feed(&p, 100, 1);
  s.source.FeedConstant(0, 0.5f, 100);
  EXPECT_EQ(s.source.Meter()->Level(), 0.0);
  s.graph.processes = true;  // processing the curve opens it
  s.source.Feed(&p, 100, 1);
  EXPECT_FLOAT_EQ(s.source.Meter()->Level(), 0.5f);
}

TEST(ZGraphSourceTest, ConstantGoesInPiecesOf64AndChannelsAreCut) {
  AttachedSource s;
  // 150 samples are fed as 64 + 64 + 22, each piece holding the constant.
  s.source.FeedConstant(0, 0.25f, 150);
  EXPECT_EQ(s.source.Recorder()->channelCounts, (std::vector<int32_t>{64, 64, 22}));
  EXPECT_EQ(s.source.Recorder()->firstValues, (std::vector<float>{0.25f, 0.25f, 0.25f}));
  EXPECT_FLOAT_EQ(s.source.Meter()->Level(), 0.25f);

  std::vector<float> x(16, 0.1f);
  const float* p[10];
  for (auto& q : p) q = x.data();
  // Ten channels are given and eight arrive, the limit for one feed.
  s.source.Feed(p, 16, 10);
  EXPECT_EQ(s.source.Recorder()->feedChannels.back(), 8);
}

TEST(ZGraphSourceTest, SettersWaitForAttach) {
  AttachedSource s(false);
  // These calls are not remembered for later: the curve keeps its defaults, and the same setters
  // have to be called again after Attach.
  s.source.SetVisible(false);
  s.source.SetColour(ZColor(0xFF00FF00u));
  s.source.SetCaption("Input");
  EXPECT_TRUE(s.source.Curve()->IsVisible());
  EXPECT_EQ(s.source.Curve()->color, ZColor());

  s.source.Attach(s.graph);
  s.source.SetVisible(false);
  s.source.SetColour(ZColor(0xFF00FF00u));
  s.source.SetColourStored(false);
  s.source.SetCaption("Input");
  s.source.SetSecondCaption("dB");
  s.source.SetEnabled(false);
  ZTimeGraphCurve& curve = *s.source.Curve();
  EXPECT_FALSE(curve.IsVisible());
  EXPECT_FALSE(s.source.Readout()->IsVisible());
  EXPECT_EQ(curve.color, ZColor(0xFF00FF00u));
  // The colour setter moves the default along with the value, which is why the Store below finds
  // nothing that differs.
  EXPECT_EQ(curve.defaultColor, ZColor(0xFF00FF00u));
  EXPECT_FALSE(curve.colorStored);
  EXPECT_TRUE(s.source.Readout()->Caption() == "Input");
  EXPECT_TRUE(curve.SecondCaption() == "dB");
  EXPECT_FALSE(curve.IsEnabled());
  EXPECT_FALSE(s.source.Readout()->IsEnabled());
  // The defaults moved with the values: nothing to store.
  ZDataNode node;
  curve.Store(ZStoreContext{ZStoreContext::kSaving, &node});
  EXPECT_EQ(node.Attributes().First(), nullptr);
}

TEST(ZGraphSourceTest, ContextMenuChoiceRunsTheCommandAndDeletesTheMenu) {
  AttachedSource s;
  // Declared after the source, which works only because both menus are deleted before the test
  // ends; each counts its end in this control.
  ZTestMenuControl control;
  ZTimeGraphSource& readout = *s.source.Readout();
  readout.RequestContextMenu(&control);
  ASSERT_EQ(control.menusMade, 1);
  ZTestPopupMenu* menu = control.last;
  EXPECT_EQ(s.source.Menu(), menu);
  EXPECT_EQ(menu->shows, 1);
  ASSERT_EQ(menu->entries.size(), 1u);
  EXPECT_EQ(menu->entries[0].id, 1000);

  // A second request replaces the first menu.
  readout.RequestContextMenu(&control);
  EXPECT_EQ(control.menuDeaths, 1);
  menu = control.last;

  // Choosing only queues the command. ExecuteAll then switches the display, and the menu is gone
  // afterwards, so this pointer must not be used past that call.
  menu->Choose(1000);
  EXPECT_FALSE(readout.DisplaysMaximum());  // deferred
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_TRUE(readout.DisplaysMaximum());
  EXPECT_EQ(control.menuDeaths, 2);
  EXPECT_EQ(s.source.Menu(), nullptr);
}

TEST(ZGraphSourceTest, MenuWithoutEntriesIsNotShown) {
  // The control outlives the source, which keeps the unshown menu until it
  // goes (the menu counts its end in the control); the source outlives the
  // graph, which owns the attached meter (it counts its end in the source).
  ZTestMenuControl control;
  ZRecordingSource source;
  ZTestTimeGraph graph;
  source.offers = false;
  source.Create("Peak", "Level");
  source.Attach(graph);
  source.Readout()->RequestContextMenu(&control);
  ASSERT_EQ(control.menusMade, 1);
  EXPECT_EQ(control.last->shows, 0);
  // A menu that is not shown can report no choice, so the source does not listen to it.
  EXPECT_EQ(control.last->OnChoice.ListenerCount(), 0);
}

TEST(ZGraphSourceTest, TheGraphDeletesMeterReadoutAndCurve) {
  ZRecordingSource source;
  ZTestGraphView view(0, 0, 99, 49);
  {
    // The graph lives only in this block, while the source and the view outlive it and can be
    // examined after its end.
    ZTestTimeGraph graph;
    source.Create("Peak", "Level");
    source.Attach(graph);
    source.Curve()->AttachToView(view);
    EXPECT_TRUE(source.IsConnectedTo(&source.Readout()->OnContextMenu));
    // Clears the source's pointers without deleting anything; the objects stay with the graph. The
    // single death counted after the block shows that the meter is deleted once, and not a second
    // time by the source.
    source.Forget();
    EXPECT_EQ(source.Meter(), nullptr);
  }
  EXPECT_EQ(source.meterDeaths, 1);
  EXPECT_EQ(view.removed.size(), 1u);  // the curve's graph left the view
  EXPECT_EQ(source.EventCount(), 0);   // the readout's event is gone

  // Objects made but never attached go with the source or the next Create.
  {
    ZRecordingSource unattached;
    unattached.Create("Peak", "Level");
    // The second Create replaces the unattached objects of the first, so one meter has died while
    // its successor still lives.
    unattached.Create("Peak", "Level");
    EXPECT_EQ(unattached.meterDeaths, 1);
  }
}

TEST(ZGraphSourceTest, RangeSourceFeedsItsBandCurve) {
  ZTestTimeGraph graph;
  // The block length equals the four samples fed below, so a single feed completes a block.
  graph.SetBlockLength(4);
  ZRangeGraphSource source;
  source.Create("unused", "Range");
  ZTimeGraphCurve& curve = *source.Curve();
  EXPECT_FLOAT_EQ(curve.fillAlpha, 0.8f);
  EXPECT_FLOAT_EQ(curve.lineAlpha, 1.0f);
  EXPECT_EQ(source.Meter()->ReadoutCount(), 0);
  source.Attach(graph);
  EXPECT_EQ(graph.ReadoutCount(), 0);
  source.Meter()->Setup(1, 48000.0);
  std::vector<float> x = {-0.2f, -0.5f, -0.3f, -0.4f};
  const float* p = x.data();
  source.Feed(&p, 4, 1);  // needs the feed, but the curve is not processed
  EXPECT_EQ(source.Meter()->HoldLevel(), 0.0);
  graph.processes = true;
  source.Feed(&p, 4, 1);
  // The level is the smallest magnitude in the block and the hold level the largest: signs are
  // dropped, and 0.2 and 0.5 bound the band.
  EXPECT_FLOAT_EQ(source.Meter()->Level(), 0.2f);
  EXPECT_FLOAT_EQ(source.Meter()->HoldLevel(), 0.5f);
  ZTestMenuControl control;
  int deaths = 0;
  ZTestPopupMenu menu(&deaths);
  source.FillContextMenu(menu);
  EXPECT_EQ(menu.Count(), 0);
  // The range source has no readout and adds no entries, so it also declines the id that the
  // decibel source handles.
  EXPECT_FALSE(source.HandleMenuCommand(menu, 1000, &control));
}

}  // namespace

}  // namespace graph_source_test
