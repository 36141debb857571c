/*
 * Tests the items of a time graph: curves and readouts that store their settings, show a meter's
 * history and paint it. Samples fed to a meter become one history value per block; Refresh copies
 * that ring, oldest first, into the curve's history graph, which Paint then maps to pixels.
 * Storing is checked separately, with keys written only for settings that differ from their
 * defaults. Recording doubles for the view, menu and drawer let the tests compare exact points,
 * colours and clips. In the meter tests the block length is set before the meter's Setup, and
 * Setup comes before any Feed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "params/ZChannelLevelMeter.h"
#include "params/ZDualLevelMeter.h"
#include "params/ZTimeGraphCurve.h"
#include "params/ZTimeGraphItem.h"
#include "settings/ZSettingsNode.h"
#include "system/ZVariant.h"
#include "tests/params/ZStoreTestSupport.h"
#include "tests/params/ZTimeGraphTestDoubles.h"

namespace time_graph_item_test {

namespace {

// These contexts carry no kHashPrefix flag, so the item keys are plain names such as "Visible".
void Save(ZTimeGraphItem& item, ZDataNode& node) { item.Store(ZStoreContext{ZStoreContext::kSaving, &node}); }
void Load(ZTimeGraphItem& item, ZDataNode& node) { item.Store(ZStoreContext{0, &node}); }

TEST(ZTimeGraphItemTest, CurveKeysOnlyOffTheirDefaults) {
  ZLevelCurve curve("Level");
  ZDataNode defaults;
  Save(curve, defaults);
  EXPECT_EQ(defaults.Attributes().First(), nullptr);

  curve.SetVisible(false);
  curve.alpha = 0.75f;
  curve.color = ZColor(0x80112233u);
  ZDataNode node, copy;
  Save(curve, node);
  ThroughBinaryForm(node, copy);
  EXPECT_TRUE(copy.HasAttribute(ZHashedName("Visible")));
  ASSERT_TRUE(copy.HasAttribute(ZHashedName("Color")));
  // The colour is built with alpha first, 0x80112233, but its text has alpha last: 112233 followed
  // by 80.
  EXPECT_TRUE(copy.GetAttribute().GetText() == "11223380");
  // This key belongs to readouts; a plain curve doesn't write it.
  EXPECT_FALSE(copy.HasAttribute(ZHashedName("DisplayMaximum")));

  ZLevelCurve loaded("Level");
  Load(loaded, copy);
  EXPECT_FALSE(loaded.IsVisible());
  EXPECT_FLOAT_EQ(loaded.alpha, 0.75f);
  EXPECT_EQ(loaded.color, ZColor(0x80112233u));

  // Missing keys restore the defaults.
  ZDataNode empty;
  // The item still holds the loaded settings, so this shows that an absent key resets a setting
  // instead of leaving it alone.
  Load(loaded, empty);
  EXPECT_TRUE(loaded.IsVisible());
  EXPECT_FLOAT_EQ(loaded.alpha, 0.5f);
  EXPECT_EQ(loaded.color, ZColor());
}

TEST(ZTimeGraphItemTest, ColourKeyFollowsTheStoredFlagAndTheTextLength) {
  ZLevelCurve curve("Level");
  curve.colorStored = false;
  curve.color = ZColor(0xFF445566u);
  ZDataNode node;
  Save(curve, node);
  EXPECT_FALSE(node.HasAttribute(ZHashedName("Color")));

  // Six digits read as an opaque colour; an unstored colour is not loaded.
  ZDataNode six;
  six.SetAttribute(ZHashedName("Color"), ZVariant("A0B0C0"));
  ZLevelCurve loaded("Level");
  Load(loaded, six);
  EXPECT_EQ(loaded.color, ZColor(0xFFA0B0C0u));
  // With the flag off, loading skips the colour altogether, so even a missing key doesn't reset
  // it.
  loaded.colorStored = false;
  loaded.color = ZColor(0x01020304u);
  ZDataNode empty;
  Load(loaded, empty);
  EXPECT_EQ(loaded.color, ZColor(0x01020304u));
}

TEST(ZTimeGraphItemTest, ReadoutStoresDisplayMaximum) {
  ZTimeGraphSource readout("Peak");
  ZDataNode defaults;
  Save(readout, defaults);
  EXPECT_EQ(defaults.Attributes().First(), nullptr);
  readout.SetDisplayMaximum(true);
  ZDataNode node;
  Save(readout, node);
  EXPECT_TRUE(node.HasAttribute(ZHashedName("DisplayMaximum")));
  EXPECT_FALSE(node.HasSubItem("Source"));  // no meter stores settings
  ZTimeGraphSource loaded("Peak");
  Load(loaded, node);
  EXPECT_TRUE(loaded.DisplaysMaximum());
  // The flag is set at this point, and loading a node without the key clears it.
  Load(loaded, defaults);
  EXPECT_FALSE(loaded.DisplaysMaximum());
}

TEST(ZTimeGraphItemTest, MaximumValueEntrySwitchesTheReadout) {
  ZTestTimeGraph graph;
  graph.SetBlockLength(4);
  auto* meter = new ZDecibelLevelMeter();
  graph.AddMeter(meter);
  meter->Setup(1, 48000.0);
  auto* readout = new ZTimeGraphSource("Peak");
  readout->SetMeter(meter);
  graph.AddReadout(readout);
  std::vector<float> loud(4, 0.9f), soft(4, 0.2f);
  const float* p = loud.data();
  meter->Feed(&p, 4, 1);
  // Setting the floor to 0 before Reset makes the cleared hold start from 0, so the loud block
  // leaves no trace in the numbers below.
  meter->SetFloorValue(0.0f);
  meter->Reset();  // hold 0, maximum 0
  p = soft.data();
  meter->Feed(&p, 4, 1);
  // The hold is now 0.2 from the soft block and the maximum 0.9, so the two readout modes give
  // different values.
  meter->SetTotal(0.9, 4);  // a maximum above the hold

  int deaths = 0;
  for (bool on : {false, true, false}) {
    ZTestPopupMenu menu(&deaths);
    readout->FillContextMenu(menu);
    ASSERT_EQ(menu.entries.size(), 1u);
    EXPECT_TRUE(menu.entries[0].title == "Maximum value");
    EXPECT_TRUE(menu.entries[0].description == "Displays maximum value instead of current temporary maximum");
    EXPECT_EQ(menu.entries[0].icon, on ? 93 : 92);
    EXPECT_EQ(menu.entries[0].id, 1000);
    EXPECT_FLOAT_EQ(readout->ReadoutValue(), on ? 0.9f : 0.2f);
    // Each pass ends by toggling the setting, so the next pass sees the opposite state: off, on,
    // off. After the third toggle it is on.
    EXPECT_TRUE(readout->HandleMenuCommand(menu, 1000));
  }
  ZTestPopupMenu menu(&deaths);
  // An unknown command id is refused and must not toggle; the setting stays on from the loop.
  EXPECT_FALSE(readout->HandleMenuCommand(menu, 999));
  EXPECT_TRUE(readout->DisplaysMaximum());

  ZTimeGraphSource alone("Alone");  // no meter: no entry
  alone.FillContextMenu(menu);
  EXPECT_EQ(menu.Count(), 0);
}

TEST(ZTimeGraphItemTest, UnrollPutsTheOldestFirst) {
  ZHistoryGraph graph;
  ZAlignedArray<float> source;
  for (float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) source.Add(v);
  graph.SetSource(0, &source);
  struct Case {
    int32_t start;
    std::vector<float> values;
  };
  // The start index marks the oldest value. With start 2, the ring 1 2 3 4 5 is read from 3 to the
  // end and then wraps to 1 and 2.
  for (const Case& c : {Case{2, {3, 4, 5, 1, 2}}, Case{0, {1, 2, 3, 4, 5}}, Case{4, {5, 1, 2, 3, 4}}}) {
    graph.RingStart(0) = c.start;
    graph.Unroll();
    EXPECT_EQ(std::vector<float>(graph.Values(0).begin(), graph.Values(0).end()), c.values) << c.start;
  }
  EXPECT_EQ(graph.Values(1).Count(), 0);  // no second source: untouched
  // The ring start is still 4 from the last case, beyond the emptied source. Unroll then yields a
  // single 0 rather than an empty list.
  source.Free();
  graph.Unroll();
  EXPECT_EQ(std::vector<float>(graph.Values(0).begin(), graph.Values(0).end()), std::vector<float>{0.0f});
}

// A history graph over a plot from 10 to 109 and 0 to 50 with n values.
struct PaintFixture {
  // The plot is 100 pixel columns wide, both ends included. The values alternate between 0.5 and
  // 0, so every second one lies on the floor.
  explicit PaintFixture(int32_t n, bool band = false) : view(10, 0, 109, 50) {
    for (int32_t i = 0; i < n; ++i) {
      first.Add(i % 2 == 0 ? 0.5f : 0.0f);
      second.Add(0.5f);
    }
    // The graph reads the fixture's own arrays through pointers, so they must be filled before
    // Unroll and live as long as the graph is used.
    graph.SetSource(0, &first);
    if (band) {
      graph.SetSource(1, &second);
      graph.SetBand(true);
    }
    graph.Unroll();
    graph.UpdateMapping(view);
  }
  ZTestGraphView view;
  ZHistoryGraph graph;
  ZAlignedArray<float> first, second;
  ZRecordingDrawer drawer;
};

TEST(ZTimeGraphItemTest, PaintSpreadsFewerValuesAcrossThePixels) {
  // 50 values over 100 columns give a step of 2 pixels. On rows 0 to 50, the value 0.5 falls on
  // row 25 and 0 on row 50.
  PaintFixture f(50);
  f.graph.markerAlpha = 1.0f;
  f.graph.markerSize = 3;
  f.drawer.scale = 2;
  f.graph.Paint(f.view, f.drawer);

  const auto lines = f.drawer.CallsOf("line");
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0]->points.size(), 50u);
  for (int i = 0; i < 50; ++i) {
    EXPECT_DOUBLE_EQ(lines[0]->points[i].x, 10.0 + 2 * i);
    EXPECT_DOUBLE_EQ(lines[0]->points[i].y, i % 2 == 0 ? 25.0 : 50.0);
  }
  EXPECT_EQ(lines[0]->size, 1);  // a width of 1 is not scaled
  // The style colour (alpha 255) times the curve factors.
  EXPECT_EQ(lines[0]->color, ZColor(0xFF204060u));
  const auto fills = f.drawer.CallsOf("fillBelow");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0]->size, 50);  // down to the floor's row
  // The fill has half the line's alpha: 255 / 2 is 127.5, cut to 127, or 0x7F.
  EXPECT_EQ(fills[0]->color, ZColor(0x7F204060u));
  EXPECT_EQ(fills[0]->baseColor, fills[0]->color);
  for (int32_t mode : f.drawer.modes) EXPECT_EQ(mode, kDrawAlphaBlend);
  for (ZPoint origin : f.drawer.origins) EXPECT_EQ(origin, (ZPoint{0, 0}));
  // Markers where the value is off the floor, at pixel columns 10 + i.
  const auto dots = f.drawer.CallsOf("dot");
  // Only the 25 values of 0.5 get a marker. Size 3 at a drawer scale of 2 is drawn as 6.
  ASSERT_EQ(dots.size(), 25u);
  for (size_t k = 0; k < dots.size(); ++k) {
    EXPECT_DOUBLE_EQ(dots[k]->points[0].x, 10.0 + 2 * k);
    EXPECT_DOUBLE_EQ(dots[k]->points[0].y, 25.0);
    EXPECT_EQ(dots[k]->size, 6);
  }
  // The clip was the plot and is given back.
  ASSERT_EQ(f.drawer.clips.size(), 2u);
  EXPECT_EQ(f.drawer.clips[0], (ZRect{10, 0, 109, 50}));
  // The second clip call puts back the wide clip that the drawer had before painting.
  EXPECT_EQ(f.drawer.clip, (ZRect{-1000, -1000, 1000, 1000}));
}

TEST(ZTimeGraphItemTest, PaintBandsTwoPixelsHigherAndSkipsWhatIsOff) {
  PaintFixture f(100, true);
  f.graph.fillAlpha = 0.8f;
  f.graph.lineWidth = 2;
  f.graph.ownColor = ZColor(0x80FF0000u);
  f.graph.Paint(f.view, f.drawer);
  const auto fills = f.drawer.CallsOf("fillBetween");
  ASSERT_EQ(fills.size(), 1u);
  ASSERT_EQ(fills[0]->second.size(), 100u);
  // 100 values fill 100 columns, so value 3 is at column 10 + 3. Its row is 23, two above row 25
  // where 0.5 would normally fall.
  EXPECT_DOUBLE_EQ(fills[0]->second[3].x, 13.0);
  EXPECT_DOUBLE_EQ(fills[0]->second[3].y, 23.0);
  // Own colour alpha 128 over style alpha 255: 128; the fill 0.8 of it.
  EXPECT_EQ(fills[0]->color, ZColor(0x66FF0000u));
  const auto lines = f.drawer.CallsOf("line");
  // A band draws one line for each of its two edges.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->color, ZColor(0x80FF0000u));
  EXPECT_EQ(lines[1]->size, 2);
  EXPECT_TRUE(f.drawer.CallsOf("dot").empty());  // marker alpha 0

  PaintFixture outside(10);
  // This clip starts at column 200, past the plot's end at 109, so Paint returns before drawing or
  // changing the clip.
  outside.drawer.clip = ZRect{200, 0, 300, 50};
  outside.graph.Paint(outside.view, outside.drawer);
  EXPECT_TRUE(outside.drawer.calls.empty());
  EXPECT_TRUE(outside.drawer.clips.empty());

  PaintFixture lineOnly(10);
  lineOnly.graph.fillAlpha = 0.0f;
  lineOnly.graph.Paint(lineOnly.view, lineOnly.drawer);
  // A fill alpha of 0 drops the fill call entirely but leaves the line.
  EXPECT_TRUE(lineOnly.drawer.CallsOf("fillBelow").empty());
  EXPECT_EQ(lineOnly.drawer.CallsOf("line").size(), 1u);
}

TEST(ZTimeGraphItemTest, LevelCurveRefreshesAttachesAndTakesItsAppearance) {
  ZTestTimeGraph graph;
  graph.SetBlockLength(2);
  auto* meter = new ZLinearLevelMeter();
  graph.AddMeter(meter);
  meter->Setup(1, 48000.0);
  meter->SetFloorValue(0.25f);
  auto* curve = new ZLevelCurve("Level");
  curve->SetMeter(meter);
  graph.AddCurve(curve);
  ZTestGraphView view(0, 0, 99, 49);
  curve->AttachToView(view);
  ASSERT_EQ(view.graphs.size(), 1u);
  EXPECT_EQ(view.graphs[0], &curve->Graph());
  EXPECT_EQ(view.flags[0], 1);

  // Refresh also sets the meter's history length, so it has to run once before the feed for the
  // history to have three places.
  curve->Refresh(3);
  EXPECT_EQ(meter->HistoryLength(), 3);
  std::vector<float> x = {0.5f, 0.5f, 0.75f, 0.75f};
  const float* p = x.data();
  meter->Feed(&p, 4, 1);
  curve->Refresh(3);
  const ZAlignedArray<float>& v = curve->Graph().Values(0);
  // Four samples in blocks of two add only 0.5 and 0.75; the oldest of the three places still
  // holds the floor, 0.25.
  EXPECT_EQ(std::vector<float>(v.begin(), v.end()), (std::vector<float>{0.25f, 0.5f, 0.75f}));
  curve->ResetMeter();  // the history cleared to the floor
  curve->Refresh(3);
  EXPECT_EQ(std::vector<float>(v.begin(), v.end()), (std::vector<float>{0.25f, 0.25f, 0.25f}));

  curve->markerSize = 2;
  curve->color = ZColor(0x40102030u);
  curve->alpha = 0.7f;
  curve->SetEnabled(false);
  curve->UpdateAppearance();
  const ZHistoryGraph& g = curve->Graph();
  EXPECT_FALSE(g.IsVisible());
  EXPECT_EQ(g.ownColor, ZColor(0x40102030u));
  EXPECT_FLOAT_EQ(g.alphaFactor, 0.7f);
  EXPECT_FLOAT_EQ(g.markerAlpha, 1.0f);
  EXPECT_EQ(g.markerSize, 2);
  // The graph takes its floor from the meter, set to 0.25 above.
  EXPECT_DOUBLE_EQ(g.floor, 0.25);
  curve->SetEnabled(true);
  curve->UpdateAppearance();
  EXPECT_TRUE(g.IsVisible());
  // Turning the whole graph off hides the curve even though the curve itself is enabled. The other
  // settings aren't copied then, so the new colour doesn't reach the history graph.
  graph.enabled = false;
  curve->color = ZColor();
  curve->UpdateAppearance();
  EXPECT_FALSE(g.IsVisible());
  EXPECT_EQ(g.ownColor, ZColor(0x40102030u));  // only hidden
}

TEST(ZTimeGraphItemTest, BandCurveUnrollsBothRings) {
  ZTestTimeGraph graph;
  graph.SetBlockLength(2);
  auto* meter = new ZLevelRangeMeter();
  graph.AddMeter(meter);
  meter->Setup(1, 48000.0);
  auto* curve = new ZLevelBandCurve("Range");
  curve->SetMeter(meter);
  graph.AddCurve(curve);
  ZTestGraphView view(0, 0, 99, 49);
  curve->AttachToView(view);
  EXPECT_TRUE(curve->Graph().IsBand());
  // Sizes the history to two places first, so the two blocks fed next fill it completely.
  curve->Refresh(2);
  std::vector<float> x = {0.2f, 0.6f, -0.1f, 0.3f};
  const float* p = x.data();
  meter->Feed(&p, 4, 1);
  curve->Refresh(2);
  const ZAlignedArray<float>& lower = curve->Graph().Values(0);
  const ZAlignedArray<float>& upper = curve->Graph().Values(1);
  // The first block spans 0.2 to 0.6. In the second, the lowest sample is -0.1 and is stored as 0,
  // neither as a negative value nor as its magnitude 0.1.
  EXPECT_EQ(std::vector<float>(lower.begin(), lower.end()), (std::vector<float>{0.2f, 0.0f}));
  EXPECT_EQ(std::vector<float>(upper.begin(), upper.end()), (std::vector<float>{0.6f, 0.3f}));
}

}  // namespace

}  // namespace time_graph_item_test
