// The equalizer's band handles: their geometry and colours, hit tests, the
// ring cache, the mouse editing as tables of event sequences, and a band
// list beyond the pending-change bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../ZSideChainEqTestSupport.h"
#include "ZEqDisplayTestSupport.h"
#include "analysis/display/ZEqPointGraph.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "system/ZPlatformText.h"
#include "gui/styles/ZBaseStyle.h"
#include "settings/ZSettingsNode.h"
#include "tests/support/ZRecordingDrawer.h"

namespace eq_point_graph_test {
namespace {

using Event = ZControlEvent;

// 601 x 241: 200 pixels a decade, 5 pixels a dB; 0 dB on row 120.
struct View : ZGraphView {
  View() { plot = ZRect{0, 0, 600, 240}; }
  void AddGraph(ZGraph*, int32_t) override {}
  void RemoveGraph(ZGraph*) override {}
};

struct Drawer : ZRecordingDrawer {
  Drawer() { clip = ZRect{-10, -10, 700, 300}; }
  int32_t ScaleX(int32_t n) override { return n; }
  int32_t ScaleY(int32_t n) override { return n; }
  ZColor GetColor(int32_t) override { return ZColor(0xFF808080u); }
  int32_t GetMetric(int32_t i) override {
    return i == kMetricPointGraphAlpha ? 230 : (i == kMetricPointGraphAxisAlpha ? 25 : 0);
  }
  void FillRectangle(ZRect r, ZColor c, ZDrawMode m) override {
    rects.push_back({r, c});
    ZRecordingDrawer::FillRectangle(r, c, m);
  }
  void FillCircle(ZPoint p, int32_t radius, ZColor c, ZDrawMode m) override {
    circles.push_back({ZRect{p.x, p.y, radius, 0}, c});
    ZRecordingDrawer::FillCircle(p, radius, c, m);
  }
  struct Shape {
    ZRect r;
    ZColor c;
  };
  std::vector<Shape> rects, circles;
};

struct Recorder : ZEventReceiver {
  void Selected(ZEqPointChange* c) { log.push_back("selected " + std::to_string(c->band)); }
  void Changed(ZEqPointChange* c) { log.push_back("changed " + std::to_string(c->band)); }
  void Enabled(ZEqPointChange* c) { log.push_back("enabled " + std::to_string(c->band)); }
  void PointDown(ZEqPointMouse* m) { log.push_back("point down " + std::to_string(m->band)); }
  void WidthDown(ZEqPointMouse* m) { log.push_back("width down " + std::to_string(m->band)); }
  std::vector<std::string> log;
};

double Hz(double hz) { return std::log10(hz); }

struct Fixture {
  explicit Fixture(int32_t bands) : t(bands, 48000.0, 1), graph(&t.eq) {
    for (int32_t i = 0; i < bands; ++i) {
      t.Band(i).X = Hz(100.0 * (i + 1));
      t.Band(i).Y = 0.0;
    }
    graph.UpdateMapping(view);
    graph.OnPointSelected.AddListener(&recorder, &Recorder::Selected);
    graph.OnBandChanged.AddListener(&recorder, &Recorder::Changed);
    graph.OnBandEnabledChanged.AddListener(&recorder, &Recorder::Enabled);
    graph.OnPointMouseDown.AddListener(&recorder, &Recorder::PointDown);
    graph.OnWidthHandleMouseDown.AddListener(&recorder, &Recorder::WidthDown);
  }
  ZPoint At(int32_t band) {
    return {static_cast<int32_t>(graph.mapping.MapX(t.Band(band).X)),
            static_cast<int32_t>(graph.mapping.MapY(t.Band(band).Y))};
  }
  bool Send(int32_t type, ZPoint p, uint8_t modifiers = 0, int32_t value = 0, int32_t touch = 0) {
    return eqdisplaytest::Send(graph, view, type, p, modifiers, value, touch);
  }
  ZTestEqualizer t;
  View view;
  ZEqPointGraph graph;
  Recorder recorder;
  Drawer drawer;
};

TEST(ZEqPointGraph, HandlesColoursAndHits) {
  Fixture f(1);
  ZEqBand& band = f.t.Band(0);
  for (const auto& [width, distance] : {std::pair{0.0, 18}, std::pair{1.0, 58}}) {
    band.Width = width;
    f.drawer.rects.clear();
    f.graph.Paint(f.view, f.drawer);
    // Guide lines (2), then the four handle rectangles; the right tick is centred at X + d.
    ASSERT_EQ(f.drawer.rects.size(), 6u);
    const ZRect tick = f.drawer.rects[5].r;
    const auto painted = static_cast<int32_t>(std::lround(f.graph.mapping.MapX(band.X)));  // painting rounds
    EXPECT_EQ((tick.left + tick.right) / 2 - painted, distance) << width;
  }
  // A lone disabled band: e = (a x 51) / 256, no guides and no handles.
  band.Enabled = false;
  f.drawer.rects.clear();
  f.drawer.circles.clear();
  f.graph.Paint(f.view, f.drawer);
  EXPECT_TRUE(f.drawer.rects.empty());
  ASSERT_EQ(f.drawer.circles.size(), 1u);
  const int32_t e = (255 * 51) / 256, expected = (((e * 231) / 256) * 256) / 256;
  EXPECT_EQ(f.drawer.circles[0].c.Alpha(), expected);
  // LowPass6 and HighPass6 have no handles and no handle zone.
  band.Enabled = true;
  band.Type = static_cast<int32_t>(ZEqBandType::LowPass6);
  f.drawer.rects.clear();
  f.graph.Paint(f.view, f.drawer);
  EXPECT_EQ(f.drawer.rects.size(), 2u) << "guide lines only";
  EXPECT_EQ(f.graph.HitWidthHandle(f.view, 0, ZPoint{f.At(0).x + 30, f.At(0).y}), -1);

  // Two bands at one place: band 0 is painted last (on top) and hit first.
  Fixture g(2);
  g.t.Band(1).X = g.t.Band(0).X;
  g.graph.Paint(g.view, g.drawer);
  ASSERT_EQ(g.drawer.circles.size(), 2u);
  EXPECT_EQ(g.drawer.circles[1].c.Word() & 0xFFFFFF, g.graph.BandColour(0, ZColor(0xFF808080u), ZColor(0xFF808080u)).Word() & 0xFFFFFF);
  EXPECT_EQ(g.graph.HitPoint(g.view, g.At(0)), 0);
  g.t.Band(0).Enabled = false;
  EXPECT_EQ(g.graph.HitPoint(g.view, g.At(0)), 1) << "the first enabled one";

  // The ring mask is drawn anew only for a new diameter.
  g.t.Band(0).Selected = g.t.Band(1).Selected = true;
  g.graph.Paint(g.view, g.drawer);
  g.graph.Paint(g.view, g.drawer);
  EXPECT_EQ(g.graph.RingMaskBuilds, 1);
  g.graph.HandleSize = 10;
  g.graph.Paint(g.view, g.drawer);
  EXPECT_EQ(g.graph.RingMaskBuilds, 2);
}

TEST(ZEqPointGraph, PressesDragsAndTheGroup) {
  Fixture f(3);
  // A press selects band 1 alone: pressed, changed, mouse down, selected.
  EXPECT_TRUE(f.Send(Event::kLeftDown, f.At(1)));
  EXPECT_EQ(f.recorder.log, (std::vector<std::string>{"changed 1", "point down 1", "selected 1"}));
  EXPECT_EQ(f.t.eq.ListenBand, 1);
  // The release fires one change for the unmoved band and ends listening.
  f.recorder.log.clear();
  EXPECT_TRUE(f.Send(Event::kLeftUp, f.At(1)));
  EXPECT_EQ(f.recorder.log, (std::vector<std::string>{"changed 1"}));
  EXPECT_EQ(f.t.eq.ListenBand, -1);

  // Shift-click on the selected point deselects it without "selected".
  f.recorder.log.clear();
  f.Send(Event::kLeftDown, f.At(1), Event::kShiftKey);
  EXPECT_FALSE(f.t.Band(1).Selected);
  EXPECT_EQ(f.recorder.log, (std::vector<std::string>{"changed 1", "point down 1"}));
  f.Send(Event::kLeftUp, f.At(1));

  // A group drag: bands 0 and 2 selected, band 2 dragged; the group stops
  // with the dragged band at the range's edge, band 0 keeps its distance.
  f.t.Band(0).Selected = true;
  f.t.Band(2).Selected = true;
  const double gap = f.t.Band(2).X - f.t.Band(0).X;
  ZPoint p = f.At(2);
  ASSERT_TRUE(f.Send(Event::kLeftDown, p));
  EXPECT_TRUE(f.t.Band(0).Selected) << "a press on a selected point keeps the selection";
  p.x += 100;
  f.Send(Event::kMove, p, Event::kLeftButton);
  EXPECT_NEAR(f.t.Band(2).X, Hz(300.0) + 0.5, 1e-9);
  EXPECT_NEAR(f.t.Band(2).X - f.t.Band(0).X, gap, 1e-9);
  p.x += 5000;
  f.Send(Event::kMove, p, Event::kLeftButton);
  EXPECT_DOUBLE_EQ(f.t.Band(2).X, ZSideChainEqBase::kMaxX);
  EXPECT_NEAR(f.t.Band(2).X - f.t.Band(0).X, gap, 1e-9);
  f.Send(Event::kLeftUp, p);

  // Ctrl: 2000 pixels to the right are the whole X range (3 decades).
  Fixture g(1);
  g.t.Band(0).X = ZSideChainEqBase::kMinX;
  ZPoint q = g.At(0);
  ASSERT_TRUE(g.Send(Event::kLeftDown, q));
  q.x += 2000;
  g.Send(Event::kMove, q, Event::kLeftButton | Event::kControlKey);
  EXPECT_NEAR(g.t.Band(0).X, ZSideChainEqBase::kMaxX, 1e-12);
  EXPECT_DOUBLE_EQ(g.t.Band(0).Y, 0.0) << "no vertical movement";
  g.Send(Event::kLeftUp, q);

  // Alt+Shift moves X and widens the band upwards, listening to it alone.
  g.t.Band(0).X = Hz(1000.0);
  g.t.Band(0).Width = 0.5;
  q = g.At(0);
  ASSERT_TRUE(g.Send(Event::kLeftDown, q));
  g.Send(Event::kMove, ZPoint{q.x, q.y - 10}, Event::kAltKey | Event::kShiftKey);
  EXPECT_NEAR(g.t.Band(0).Width, 0.55, 1e-12);
  EXPECT_TRUE(g.t.eq.ListenActive);
  g.Send(Event::kLeftUp, q);
  EXPECT_FALSE(g.t.eq.ListenActive);
}

TEST(ZEqPointGraph, WidthsByHandleWheelAndRightButton) {
  Fixture f(2);
  f.t.Band(0).Width = 0.5;
  f.t.Band(0).Selected = true;
  const ZPoint handle{f.At(0).x + 30, f.At(0).y};
  // A press on the handle; Ctrl + 10 pixels outwards: 0.005 wider.
  ASSERT_TRUE(f.Send(Event::kLeftDown, handle));
  EXPECT_EQ(f.recorder.log.back(), "width down 0");
  f.Send(Event::kMove, ZPoint{handle.x + 10, handle.y}, Event::kLeftButton | Event::kControlKey);
  EXPECT_NEAR(f.t.Band(0).Width, 0.505, 1e-12);
  EXPECT_EQ(f.graph.Record(0).LastPosition.x, handle.x + 10) << "no window: the pointer is not put back";
  f.Send(Event::kLeftUp, handle);

  // Wheel: 120 one handle pixel (1/40), Ctrl 0.0005, 60 one step, Alt not ours.
  struct Case {
    int32_t value;
    uint8_t modifiers;
    bool used;
    double change;
  } const cases[] = {
      {120, 0, true, 0.025}, {120, Event::kControlKey, true, 0.0005}, {60, 0, true, 0.025},
      {-240, 0, true, -0.05}, {120, Event::kAltKey, false, 0.0},
  };
  for (const Case& c : cases) {
    const double before = f.t.Band(0).Width;
    EXPECT_EQ(f.Send(Event::kWheel, f.At(0), c.modifiers, c.value), c.used) << c.value;
    EXPECT_NEAR(f.t.Band(0).Width - before, c.change, 1e-12) << c.value;
  }

  // Right press and release on the handle restore the default width.
  f.t.Band(0).Width = 0.2;
  EXPECT_TRUE(f.Send(Event::kRightDown, handle));
  EXPECT_TRUE(f.Send(Event::kRightUp, handle));
  EXPECT_DOUBLE_EQ(f.t.Band(0).Width, 0.8746168546108438);
  // On a point: the context is posted; released elsewhere: used, nothing else.
  f.t.Band(0).Width = 0.2;
  EXPECT_TRUE(f.Send(Event::kRightDown, f.At(1)));
  EXPECT_TRUE(f.Send(Event::kRightUp, ZPoint{590, 5}));
  EXPECT_DOUBLE_EQ(f.t.Band(0).Width, 0.2);
}

TEST(ZEqPointGraph, DoubleClicksRubberBandAndFocus) {
  Fixture f(3);
  // Every band enabled: a double-click on empty space does nothing.
  EXPECT_FALSE(f.Send(Event::kLeftDoubleClick, ZPoint{550, 20}));
  // Two disabled: the nearer one comes on at the click as a new band.
  for (const int32_t i : {1, 2}) {
    f.t.Band(i).Enabled = false;
    f.t.Band(i).Type = static_cast<int32_t>(ZEqBandType::Notch);
    f.t.Band(i).Width = 0.1;
    f.t.Band(i).DynamicGain = 3.0;
  }
  const ZPoint empty{f.At(2).x + 3, 20};
  EXPECT_TRUE(f.Send(Event::kLeftDoubleClick, empty));
  EXPECT_TRUE(f.t.Band(2).Enabled);
  EXPECT_FALSE(f.t.Band(1).Enabled);
  EXPECT_EQ(f.t.Band(2).Type, static_cast<int32_t>(ZEqBandType::Peak));
  EXPECT_DOUBLE_EQ(f.t.Band(2).Width, ZEqBand::kDefaultWidth);
  EXPECT_DOUBLE_EQ(f.t.Band(2).DynamicGain, 3.0);
  EXPECT_NEAR(f.t.Band(2).Y, (120 - 20) / 5.0, 1e-9);
  EXPECT_EQ(f.graph.Record(0).PressedPoint, 2) << "the held button drags it";
  EXPECT_EQ(f.recorder.log.back(), "enabled 2");
  f.Send(Event::kLeftUp, empty);

  // A double-click on a point switches it off.
  EXPECT_TRUE(f.Send(Event::kLeftDoubleClick, f.At(0)));
  EXPECT_FALSE(f.t.Band(0).Enabled);
  f.t.Band(0).Enabled = true;

  // A rubber band over everything takes only the enabled bands.
  EXPECT_FALSE(f.Send(Event::kLeftDown, ZPoint{2, 2}));
  EXPECT_TRUE(f.graph.Record(0).RubberBand);
  EXPECT_TRUE(f.Send(Event::kMove, ZPoint{598, 238}, Event::kLeftButton));
  EXPECT_TRUE(f.t.Band(0).Selected);
  EXPECT_FALSE(f.t.Band(1).Selected);
  EXPECT_TRUE(f.t.Band(2).Selected);
  f.Send(Event::kLeftUp, ZPoint{598, 238});
  EXPECT_TRUE(f.t.Band(2).Selected) << "the selection stays";

  // Focus lost resets every pointer's record.
  f.Send(Event::kLeftDown, f.At(0), 0, 0, 0);
  f.Send(Event::kLeftDown, ZPoint{2, 2}, 0, 0, 7);
  EXPECT_FALSE(f.Send(Event::kFocusLost, ZPoint{}));
  for (int32_t i = 0; i < ZEqPointGraph::kDragRecords; ++i) EXPECT_TRUE(f.graph.Record(i).IsIdle()) << i;
  EXPECT_FALSE(f.Send(Event::kLeftDown, f.At(0), 0, 0, 16)) << "pointer 16 has no record";
}

// The read-out of a held point: its coordinates, and the width for the
// types that have one.
TEST(ZEqPointGraph, TheReadOutOfAHeldPoint) {
  ZTestEqualizer t(1, 48000.0, 1);
  t.Band(0).X = std::log10(1000.0);
  eqdisplaytest::HeadlessEditor headless;
  ZGraphEditor* editor = headless.editor;
  ZEqPointGraph graph(&t.eq);
  editor->AddGraph(&graph, 1);
  Drawer drawer;
  std::vector<std::string> texts;
  for (const ZEqBandType type : {ZEqBandType::HighPass, ZEqBandType::LowPass6}) {
    t.Band(0).Type = static_cast<int32_t>(type);
    graph.UpdateMapping(*editor);
    const ZPoint p{static_cast<int32_t>(graph.mapping.MapX(t.Band(0).X)),
                   static_cast<int32_t>(graph.mapping.MapY(t.Band(0).Y))};
    ASSERT_TRUE(eqdisplaytest::Send(graph, *editor, Event::kLeftDown, p));
    graph.Paint(*editor, drawer);
    texts.push_back(zplatform::ToUtf8(editor->InfoText));
    eqdisplaytest::Send(graph, *editor, Event::kLeftUp, p);
  }
  // The coordinates alone for LowPass6; a line "Q 0.71" more for HighPass.
  ZString coordinates;
  editor->FormatReadout(coordinates, t.Band(0).X, t.Band(0).Y);
  EXPECT_EQ(texts[1], zplatform::ToUtf8(coordinates));
  EXPECT_EQ(texts[0], zplatform::ToUtf8(coordinates) + "\nQ 0.71");
  editor->RemoveGraph(&graph);
}

// 300 bands: the last one is painted and edited; from 256 on a deferred
// change has no pending bit (the release reports the held band itself).
TEST(ZEqPointGraph, ThreeHundredBands) {
  Fixture f(300);
  for (int32_t i = 0; i < 300; ++i) f.t.Band(i).X = Hz(20.0 * std::pow(1000.0, i / 300.0));
  f.t.Band(299).X = Hz(19000.0);
  f.t.Band(299).Y = 12.0;
  // Through a node of 300 "point" items, as a state file brings them.
  ZDataNode node;
  EXPECT_TRUE(f.graph.SaveState(node));
  f.t.eq.Bands.Truncate(0);
  f.graph.LoadState(node);
  ASSERT_EQ(f.t.eq.Bands.Count(), 300);
  EXPECT_DOUBLE_EQ(f.t.Band(299).Y, 12.0);
  f.graph.Paint(f.view, f.drawer);
  EXPECT_EQ(f.drawer.circles.size(), 300u);
  f.graph.PaintOptions &= static_cast<uint8_t>(~ZEqPointGraph::kChangedAtEachStep);
  f.t.Band(299).Selected = true;
  f.t.Band(10).Selected = true;
  ZPoint p = f.At(299);
  ASSERT_TRUE(f.Send(Event::kLeftDown, p));
  ASSERT_EQ(f.graph.Record(0).PressedPoint, 299);
  p.y += 10;
  f.Send(Event::kMove, p, Event::kLeftButton);
  EXPECT_NEAR(f.t.Band(299).Y, 10.0, 1e-9);
  EXPECT_TRUE(f.graph.Record(0).PendingChanged.test(10));
  EXPECT_EQ(f.graph.Record(0).PendingChanged.count(), 1u);
  f.recorder.log.clear();
  f.Send(Event::kLeftUp, p);
  EXPECT_EQ(f.recorder.log, (std::vector<std::string>{"changed 10"}));
}

}  // namespace
}  // namespace eq_point_graph_test
