// The equalizer's frequency areas on the graph: rows stretched, inverted
// and from the top, disabled areas, exchanged ends, names that wrap or
// stand word by word, the alpha rules, and stored values out of range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysis/ZGraphAreaList.h"
#include "analysis/display/ZEqAreaGraph.h"
#include "graphics/ZFont.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZRecordingDrawer.h"
#include "tests/support/ZTestBaseStyle.h"

namespace eq_area_graph_test {
namespace {

// A 301 x 101 plot at (0, 0).
struct View : ZGraphView {
  View() { plot = ZRect{0, 0, 300, 100}; }
  void AddGraph(ZGraph*, int32_t) override {}
  void RemoveGraph(ZGraph*) override {}
};

struct Drawer : ZRecordingDrawer {
  Drawer() { clip = ZRect{0, 0, 300, 100}; }
  int32_t ScaleY(int32_t n) override { return n; }
  ZColor GetColor(int32_t) override { return ZColor(0xC0E0E0E0u); }
  ZFont* GetFont(int32_t) override { return font; }
  void FillRectangle(ZRect r, ZColor c, ZDrawMode) override { fills.push_back({r, c}); }
  void Rectangle(ZRect r, ZColor c, ZDrawMode) override { borders.push_back({r, c}); }
  void AlignedTextOut(ZFont*, ZRect r, const ZString& t, uint8_t flags, ZColor c, ZDrawMode) override {
    texts.push_back({r, zplatform::ToUtf8(t), flags, c});
  }
  struct Box {
    ZRect rect;
    ZColor colour;
  };
  struct Text {
    ZRect rect;
    std::string text;
    uint8_t flags;
    ZColor colour;
  };
  ZFont* font = nullptr;
  std::vector<Box> fills, borders;
  std::vector<Text> texts;
};

ZGraphArea* AddArea(ZGraphAreaList& list, double lowHz, double highHz, int32_t row, int32_t height,
                    const char* name = "Area") {
  auto* a = new ZGraphArea();
  a->minimum.SetValue(std::log10(lowHz));
  a->maximum.SetValue(std::log10(highHz));
  a->row = row;
  a->height = height;
  a->name = ZString(name);
  list.areas.Add(a);
  return a;
}

TEST(ZEqAreaGraph, RowsStretchedInvertedAndCountedFromTheTop) {
  View view;
  ZGraphAreaList list;
  ZEqAreaGraph graph(&list);
  AddArea(list, 200.0, 2000.0, 2, 2);
  AddArea(list, 20.0, 200.0, 5, 1);
  // MaximizeRows: lo 2, hi 6; four rows of 25 pixels fill the plot from the bottom.
  list.maximizeRows = true;
  Drawer d;
  graph.Paint(view, d);
  ASSERT_EQ(d.fills.size(), 2u);
  EXPECT_EQ(d.fills[0].rect.bottom, 100);
  EXPECT_EQ(d.fills[0].rect.top, 50);
  EXPECT_EQ(d.fills[1].rect.bottom, 25);
  EXPECT_EQ(d.fills[1].rect.top, 0);
  // 200 Hz .. 2 kHz is the middle decade: columns 100 and 200.
  EXPECT_EQ(d.fills[0].rect.left, 100);
  EXPECT_EQ(d.fills[0].rect.right, 200);

  // InvertRows with rows 0 and 2 (lo 0, hi 3): row 0 shows as row 2.
  ZGraphAreaList inverted;
  ZEqAreaGraph second(&inverted);
  AddArea(inverted, 100.0, 1000.0, 0, 1);
  AddArea(inverted, 100.0, 1000.0, 2, 1);
  inverted.invertRows = true;
  Drawer e;
  second.Paint(view, e);
  EXPECT_EQ(second.DisplayRows[0], 2);
  EXPECT_EQ(second.DisplayRows[1], 0);
  EXPECT_EQ(e.fills[0].rect.top, 100 - 60);
  EXPECT_EQ(e.fills[0].rect.bottom, 100 - 40);
  // From the top: row 0 starts at the plot's top edge.
  inverted.invertRows = false;
  inverted.fromTop = true;
  e.fills.clear();
  second.Paint(view, e);
  EXPECT_EQ(e.fills[0].rect.top, 0);
  EXPECT_EQ(e.fills[0].rect.bottom, 20);
}

TEST(ZEqAreaGraph, DisabledAreasExchangedEndsAndTheAlphaRules) {
  View view;
  ZGraphAreaList list;
  ZEqAreaGraph graph(&list);
  ZGraphArea* a = AddArea(list, 2000.0, 200.0, 0, 1);  // Min above Max
  Drawer d;
  graph.Paint(view, d);
  ASSERT_EQ(d.fills.size(), 1u);
  EXPECT_EQ(d.fills[0].rect.left, 100);
  EXPECT_EQ(d.fills[0].rect.right, 200);
  // Alpha 0.5 (127) with the default red at alpha 100: fill alpha 50, so
  // border and label take the style's colour 1.
  EXPECT_EQ(d.fills[0].colour.Alpha(), 50);
  EXPECT_EQ(d.fills[0].colour.Word() & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(d.borders[0].colour.Word() & 0xFFFFFF, 0xE0E0E0u);
  EXPECT_EQ(d.borders[0].colour.Alpha(), (0xC0 + 1) * 255 / 256);
  // Alpha 1.0 and an opaque bright yellow: black border and label.
  list.alpha = 1.0;
  a->color = ZColor(0xFFFFFF00u);
  d.fills.clear();
  d.borders.clear();
  graph.Paint(view, d);
  EXPECT_EQ(d.fills[0].colour.Alpha(), 255);
  EXPECT_EQ(d.borders[0].colour.Word() & 0xFFFFFF, 0u);

  // Every area disabled: nothing at all, with or without the row options.
  a->enabled = false;
  for (const bool maximize : {false, true}) {
    list.maximizeRows = maximize;
    Drawer e;
    graph.Paint(view, e);
    EXPECT_TRUE(e.fills.empty() && e.borders.empty() && e.texts.empty()) << maximize;
  }
}

class ZEqAreaGraphText : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    ZFontDescription d;
    d.family = ZString("Roboto");
    d.height = 12;
    font_.Select(d);
  }
  ZFont font_;
};

TEST_F(ZEqAreaGraphText, ANameWrapsInsideItsBarOrStandsWordByWord) {
  View view;
  ZGraphAreaList list;
  ZEqAreaGraph graph(&list);
  AddArea(list, 200.0, 2000.0, 0, 1, "Kick drum");  // 100 pixels: "Kick" fits
  AddArea(list, 200.0, 230.0, 1, 1, "Kick drum");   // a few pixels: it does not
  AddArea(list, 200.0, 230.0, 2, 1, "Snare");       // one word: always the wide box
  Drawer d;
  d.font = &font_;
  graph.Paint(view, d);
  ASSERT_EQ(d.texts.size(), 3u);
  EXPECT_EQ(d.texts[0].text, "Kick drum");
  EXPECT_EQ(d.texts[0].rect.left, 101);
  EXPECT_EQ(d.texts[0].rect.right, 199);
  EXPECT_EQ(d.texts[0].flags, 9);
  EXPECT_EQ(d.texts[1].text, "Kick\ndrum");
  EXPECT_EQ(d.texts[1].rect.left, 100 - 999);
  EXPECT_EQ(d.texts[2].text, "Snare");
  EXPECT_EQ(d.texts[2].rect.right, d.fills[2].rect.right + 999);
}

// Stored values out of range paint within bounds (no overflow, no row of
// infinite height) and are saved back as they were loaded.
TEST(ZEqAreaGraph, StoredValuesOutOfRangePaintAndSaveUnchanged) {
  View view;
  ZGraphAreaList list;
  ZEqAreaGraph graph(&list);
  AddArea(list, 100.0, 1000.0, 0, 0);
  AddArea(list, 100.0, 1000.0, 3, -5);
  AddArea(list, 100.0, 1000.0, std::numeric_limits<int32_t>::max(), 1);
  list.rowHeight = -7;
  for (const bool maximize : {false, true}) {
    list.maximizeRows = maximize;
    Drawer d;
    graph.Paint(view, d);
    ASSERT_EQ(d.fills.size(), 3u);
    for (const auto& f : d.fills) EXPECT_LE(f.rect.top, f.rect.bottom);
  }
  ZDataNode saved;
  list.Store(ZStoreContext{ZStoreContext::kSaving, &saved});
  ZGraphAreaList loaded;
  loaded.Store(ZStoreContext{0, &saved});
  ASSERT_EQ(loaded.areas.Count(), 3);
  EXPECT_EQ(loaded.areas[0]->height, 0);
  EXPECT_EQ(loaded.areas[1]->height, -5);
  EXPECT_EQ(loaded.areas[2]->row, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(loaded.rowHeight, -7);
}

}  // namespace
}  // namespace eq_area_graph_test
