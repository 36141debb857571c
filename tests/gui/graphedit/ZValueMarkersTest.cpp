// Value markers and the position range without a window: grabbing, coarse
// and fine drags with their clamps, the modulators' decibel mapping,
// cursors, the label tags' boxes and points on every side and position, the
// tag's text contrast, and a range bound to an outside number.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/ZFont.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/graphedit/ZValueMarkers.h"
#include "tests/support/ZRecordingDrawer.h"
#include "tests/support/ZTestBaseStyle.h"

namespace value_markers_test {
namespace {

using Event = ZControlEvent;

// A 201 x 101 plot from (0, 0): one X unit is 200 pixels, one Y unit 100.
struct View : ZGraphView {
  View() { plot = ZRect{0, 0, 200, 100}; }
  void AddGraph(ZGraph*, int32_t) override {}
  void RemoveGraph(ZGraph*) override {}
};

// Records the polygons and the text colour, scales by `scale`, gives the
// style colour asked for and the font handed in.
struct Drawer : ZRecordingDrawer {
  int32_t ScaleX(int32_t n) override { return n * scale; }
  int32_t ScaleY(int32_t n) override { return n * scale; }
  ZColor GetColor(int32_t) override { return colour; }
  ZFont* GetFont(int32_t) override { return font; }
  void FillPolygon(const ZPointArray& p, ZColor c, ZDrawMode m, ZPoint o) override {
    polygon.clear();
    for (int32_t i = 0; i < p.Count(); ++i) polygon.push_back(p[i]);
    ZRecordingDrawer::FillPolygon(p, c, m, o);
  }
  void AlignedTextOut(ZFont* f, ZRect r, const ZString& t, uint8_t flags, ZColor c, ZDrawMode m) override {
    text = c;
    ZRecordingDrawer::AlignedTextOut(f, r, t, flags, c, m);
  }
  int32_t scale = 1;
  ZColor colour{0xFF808080u};
  ZFont* font = nullptr;
  std::vector<ZPoint> polygon;
  ZColor text;
};

bool Send(ZGraph& graph, View& view, int32_t type, int32_t x, int32_t y, uint8_t modifiers = 0) {
  Event e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.modifiers = modifiers;
  return graph.OnEvent(view, e);
}

struct Fixture {
  Fixture() {
    drawer.clip = view.plot;
    vertical.Value = &x;
    horizontal.Value = &y;
    for (ZCurveGraph* g : {static_cast<ZCurveGraph*>(&vertical), static_cast<ZCurveGraph*>(&horizontal)}) {
      g->UpdateMapping(view);
      g->Paint(view, drawer);
    }
  }
  View view;
  Drawer drawer;
  double x = 0.5, y = 0.5;
  ZVerticalMarker vertical;
  ZHorizontalMarker horizontal;
};

TEST(ZValueMarkers, GrabbingAndDraggingWithinTheirClamps) {
  for (const int32_t scale : {1, 2}) {
    Fixture f;
    f.drawer.scale = scale;
    f.vertical.Paint(f.view, f.drawer);
    // The line at x 100: 7 (14) pixels away grabs it, 8 (16) does not.
    EXPECT_FALSE(Send(f.vertical, f.view, Event::kLeftDown, 100 + 8 * scale, 50)) << scale;
    EXPECT_TRUE(Send(f.vertical, f.view, Event::kLeftDown, 100 - 7 * scale, 50)) << scale;
    EXPECT_TRUE(f.vertical.IsDragging());
    EXPECT_TRUE(Send(f.vertical, f.view, Event::kLeftUp, 0, 0));
  }
  Fixture f;
  int changes = 0;
  struct Counter : ZEventReceiver {
    void On(ZCurveGraphChange*) { ++*count; }
    int* count;
  } counter;
  counter.count = &changes;
  f.vertical.OnChange.AddListener(&counter, &Counter::On);
  // A coarse drag keeps the grab offset and stops at the range.
  ASSERT_TRUE(Send(f.vertical, f.view, Event::kLeftDown, 103, 50));
  EXPECT_TRUE(Send(f.vertical, f.view, Event::kMove, 143, 50));
  EXPECT_DOUBLE_EQ(f.x, 0.7);
  Send(f.vertical, f.view, Event::kMove, 900, 50);
  EXPECT_DOUBLE_EQ(f.x, 1.0);
  Send(f.vertical, f.view, Event::kMove, -900, 50);
  EXPECT_DOUBLE_EQ(f.x, 0.0);
  EXPECT_EQ(changes, 3);
  // Ctrl: 10 pixels right of the last position are 0.002 of the axis (the
  // pointer is put back there), never past 0 or 1.
  f.x = 0.5;
  Send(f.vertical, f.view, Event::kMove, -900 + 10, 50, Event::kControlKey);
  EXPECT_NEAR(f.x, 0.502, 1e-12);
  f.x = 0.9995;
  Send(f.vertical, f.view, Event::kMove, -900 + 20, 50, Event::kControlKey);
  EXPECT_DOUBLE_EQ(f.x, 1.0);
  Send(f.vertical, f.view, Event::kLeftUp, 0, 0);
  EXPECT_FALSE(Send(f.vertical, f.view, Event::kMove, 120, 50)) << "released";

  // Horizontal, fine steps count upwards.
  ASSERT_TRUE(Send(f.horizontal, f.view, Event::kLeftDown, 10, 50));
  Send(f.horizontal, f.view, Event::kMove, 10, 40, Event::kControlKey);
  EXPECT_NEAR(f.y, 0.502, 1e-12);
  Send(f.horizontal, f.view, Event::kMove, 10, 25);
  EXPECT_NEAR(f.y, 0.75, 1e-12);
}

// The modulators' level graphs: a horizontal marker over -80..0 dB.
TEST(ZValueMarkers, TheDecibelMappingStoresMinusFortyHalfwayUp) {
  struct LevelMarker : ZHorizontalMarker {
    double ValueToAxis(double v) const override { return v * 0.0125 + 1.0; }
    double AxisToValue(double a) const override { return a * 80.0 - 80.0; }
  } marker;
  View view;
  double level = -12.0;
  marker.Value = &level;
  marker.UpdateMapping(view);
  const int32_t row = static_cast<int32_t>(std::lround(marker.LinePixel()));
  ASSERT_TRUE(Send(marker, view, Event::kLeftDown, 20, row));
  Send(marker, view, Event::kMove, 20, 50 + (row - static_cast<int32_t>(std::lround(marker.LinePixel()))));
  EXPECT_DOUBLE_EQ(level, -40.0);
}

TEST(ZValueMarkers, CursorsAndAMarkerWithoutAValue) {
  Fixture f;
  EXPECT_EQ(f.vertical.GetCursorAt(f.view, ZPoint{104, 10}), 12);
  EXPECT_EQ(f.vertical.GetCursorAt(f.view, ZPoint{120, 10}), -1);
  EXPECT_EQ(f.horizontal.GetCursorAt(f.view, ZPoint{10, 47}), 11);
  Send(f.vertical, f.view, Event::kLeftDown, 100, 10);
  EXPECT_EQ(f.vertical.GetCursorAt(f.view, ZPoint{180, 10}), 12) << "while dragging, anywhere";

  ZVerticalMarker bare;
  bare.UpdateMapping(f.view);
  f.drawer.log.clear();
  bare.Paint(f.view, f.drawer);
  EXPECT_TRUE(f.drawer.log.empty());
  EXPECT_FALSE(Send(bare, f.view, Event::kLeftDown, 0, 0));
  EXPECT_EQ(bare.GetCursorAt(f.view, ZPoint{0, 0}), -1);
}

class ZValueMarkerTags : public testsupport::RobotoStyleFixture {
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

// Each side and position of a tag: its box, and for a horizontal line the
// polygon's points (the table of the tag shapes).
TEST_F(ZValueMarkerTags, BoxesAndPointsOnEverySide) {
  Fixture f;
  f.drawer.font = &font_;
  f.vertical.name = ZString("Mark");
  f.horizontal.name = ZString("Mark");
  const ZTextSize size = font_.GetTextSize(ZString("Mark"));
  const int32_t w = size.width, h = size.height;
  ASSERT_GT(w, 0);
  struct Case {
    int8_t side;
    double position;
  } const cases[] = {{-1, 0.0}, {0, 0.0}, {1, 0.0}, {-1, 1.0}, {0, 1.0}, {1, 1.0}, {-1, 0.5}, {0, 0.5}, {1, 0.5}};
  for (const Case& c : cases) {
    f.vertical.LabelSide = f.horizontal.LabelSide = c.side;
    f.vertical.LabelPosition = f.horizontal.LabelPosition = c.position;
    f.vertical.Paint(f.view, f.drawer);
    const ZRect v = f.vertical.LabelRect;
    const int32_t left = c.side == 0 ? 100 - (w + 2) / 2 : (c.side < 0 ? 100 - (w + 2) : 100);
    EXPECT_EQ(v.left, left) << int(c.side) << " " << c.position;
    EXPECT_EQ(v.right - v.left, c.side == 0 ? w + 1 : w + 2);
    const int32_t top = c.position == 0.0 ? 0 : (c.position == 1.0 ? 100 - h - 7 : 0 + 51 - (h + 8) / 2);
    EXPECT_EQ(v.top, top);
    EXPECT_EQ(v.bottom, top + h + 7);

    f.horizontal.Paint(f.view, f.drawer);
    const ZRect r = f.horizontal.LabelRect;
    const int32_t th = h + 2;
    EXPECT_EQ(r.top, c.side < 0 ? 50 : (c.side == 0 ? 50 - th / 2 : 50 - th));
    const int32_t hl = c.position == 0.0 ? 0 : (c.position == 1.0 ? 200 - w - 7 : 0 + 101 - (w + 8) / 2);
    EXPECT_EQ(r.left, hl);
    const int32_t half = (r.bottom - r.top + 1) / 2, m = (r.top + r.bottom) / 2;
    // The point of the tag: right of it at the start, left at the end,
    // both ways in the middle; at the line's row (side 0) or its far edge.
    const std::vector<ZPoint>& p = f.drawer.polygon;
    ASSERT_EQ(p.size(), c.side == 0 ? (c.position == 0.5 ? 6u : 5u) : 4u);
    const int32_t tipY = c.side == 0 ? m : (c.side < 0 ? r.top : r.bottom);
    const int32_t tipX = c.position == 1.0 ? r.left - half : r.right + half;
    bool found = false;
    for (const ZPoint& q : p) found = found || (q.x == tipX && q.y == tipY);
    EXPECT_TRUE(found) << int(c.side) << " " << c.position;
  }
  // Without the tag flag the rectangle is empty.
  f.vertical.flags &= static_cast<uint8_t>(~ZGraph::kDefaultBit);
  f.vertical.Paint(f.view, f.drawer);
  EXPECT_EQ(f.vertical.LabelRect.right, -1);
  // Pressing the tag grabs the line however far the line is.
  f.horizontal.LabelSide = 1;
  f.horizontal.LabelPosition = 1.0;
  f.horizontal.Paint(f.view, f.drawer);
  const ZRect tag = f.horizontal.LabelRect;
  EXPECT_TRUE(Send(f.horizontal, f.view, Event::kLeftDown, tag.left + 1, tag.top));
}

TEST_F(ZValueMarkerTags, YellowTagsGetBlackTextAndBlueWhite) {
  Fixture f;
  f.drawer.font = &font_;
  f.vertical.name = ZString("Hz");
  for (const auto& [colour, text] : {std::pair{0xFFFFFF00u, 0xFF000000u}, std::pair{0xFF0000FFu, 0xFFFFFFFFu}}) {
    f.vertical.ownColor = ZColor(colour);
    f.vertical.alphaFactor = 1.0f;
    f.drawer.colour = ZColor(0xFFFFFFFFu);
    f.vertical.Paint(f.view, f.drawer);
    EXPECT_EQ(f.drawer.text.Word(), text) << std::hex << colour;
  }
}

TEST(ZPositionRange, AnOutsideNumberPaintsOneColumnAndOwnStorageASpan) {
  View view;
  Drawer drawer;
  drawer.clip = view.plot;
  ZPositionRange range;
  range.UpdateMapping(view);
  ASSERT_TRUE(Send(range, view, Event::kLeftDown, 50, 10));
  Send(range, view, Event::kMove, 150, 10);
  EXPECT_DOUBLE_EQ(*range.Anchor, 0.25);
  EXPECT_DOUBLE_EQ(*range.Current, 0.75);
  EXPECT_TRUE(range.Changed);
  drawer.log.clear();
  range.Paint(view, drawer);
  ASSERT_EQ(drawer.log.size(), 3u);  // clip, fill, clip back
  EXPECT_EQ(drawer.log[1].rfind("FillRectangle (50,0,150,100)", 0), 0u) << drawer.log[1];
  EXPECT_TRUE(Send(range, view, Event::kLeftUp, 0, 0));

  double outside = 0.0;
  range.Current = &outside;
  Send(range, view, Event::kLeftDown, 120, 10);
  EXPECT_DOUBLE_EQ(outside, 0.6);
  EXPECT_EQ(range.Anchor, &outside);
  drawer.log.clear();
  range.Paint(view, drawer);
  EXPECT_EQ(drawer.log[1].rfind("FillRectangle (120,0,120,100)", 0), 0u) << drawer.log[1];
  range.Enabled = false;
  EXPECT_FALSE(Send(range, view, Event::kLeftDown, 10, 10));
}

}  // namespace
}  // namespace value_markers_test
