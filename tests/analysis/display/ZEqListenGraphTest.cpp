// The listen probe and the frequency markers: where a press listens, the
// zoomed mapping, the information text, the release's redesign, and the
// markers' axis mapping.
#include <gtest/gtest.h>

#include <cmath>

#include "../ZSideChainEqTestSupport.h"
#include "ZEqDisplayTestSupport.h"
#include "analysis/display/ZEqListenGraph.h"
#include "analysis/display/ZSideChainEqDisplay.h"
#include "core/ZValueText.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZRecordingDrawer.h"

namespace eq_listen_graph_test {
namespace {

using Event = ZControlEvent;

struct View : ZGraphView {
  View() { plot = ZRect{10, 5, 310, 105}; }
  void AddGraph(ZGraph*, int32_t) override {}
  void RemoveGraph(ZGraph*) override {}
};

TEST(ZEqListenGraph, TheMappingFromThePointerToTheListenedRegion) {
  View view;
  double f = 0.0, w = 0.0;
  struct Case {
    ZPoint p;
    double hz, width;
  } const cases[] = {
      {{10, 105}, 20.0, 0.0},                 // left edge, bottom
      {{310, 5}, 20000.0, 1.0},               // right edge, top
      {{160, 55}, 632.455532033676, 0.5},     // the middle: 20 x 1000^0.5
      {{-500, 900}, 20.0, 0.0},               // outside: clamped
      {{900, -500}, 20000.0, 1.0},
  };
  for (const Case& c : cases) {
    ZEqListenGraph::ListenAt(view, c.p, f, w);
    EXPECT_NEAR(f, c.hz, c.hz * 1e-12) << c.p.x;
    EXPECT_DOUBLE_EQ(w, c.width) << c.p.y;
  }
  // The X zoom on the second half: the left edge is the middle frequency.
  const double start = 0.5, end = 1.0;
  view.zoomXStart = &start;
  view.zoomXEnd = &end;
  ZEqListenGraph::ListenAt(view, ZPoint{10, 105}, f, w);
  EXPECT_NEAR(f, 632.455532033676, 1e-9);
}

TEST(ZEqListenGraph, ShiftPressListensReleaseRedesigns) {
  ZTestEqualizer t(1, 48000.0, 1);
  t.SetBand(0, ZEqBandType::Peak, 1000.0, 6.0);
  t.Update();
  ASSERT_EQ(t.eq.SectionCount, 1);
  eqdisplaytest::HeadlessEditor headless(ZRect{0, 0, 340, 160});
  ZGraphEditor* editor = headless.editor;
  ZSideChainEqDisplay display(t.eq);
  display.AddTo(*editor);
  const ZRect plot = editor->plot;
  const auto send = [&](int32_t type, int32_t x, int32_t y, uint8_t modifiers) {
    return eqdisplaytest::Send(display.Listen, *editor, type, ZPoint{x, y}, modifiers);
  };
  const int32_t middle = (plot.left + plot.right) / 2;
  // Without Shift (and AutoListenEnabled off) a press is not the probe's.
  EXPECT_FALSE(send(Event::kLeftDown, middle, plot.top + 10, 0));
  EXPECT_FALSE(send(Event::kMove, middle, plot.top + 10, 0));
  EXPECT_TRUE(send(Event::kLeftDown, middle, plot.top + 10, Event::kShiftKey));
  EXPECT_TRUE(t.eq.ListenBandPass);
  const double expected = 20.0 * std::pow(1000.0, (middle - plot.left) / double(plot.right - plot.left));
  EXPECT_NEAR(t.eq.ListenFrequency, expected, 1e-9);
  EXPECT_NEAR(std::abs(expected - 632.46), 0.0, 632.46 * 3.0 / (plot.right - plot.left)) << "about the middle";
  EXPECT_TRUE(t.eq.NeedsUpdate.load());
  // The next design is the band-pass section alone.
  t.eq.NeedsUpdate.store(false);
  t.eq.Update();
  EXPECT_EQ(t.eq.SectionCount, 1);
  EXPECT_EQ(t.eq.Sections[0].Section.type, static_cast<int32_t>(ZFilterSectionType::BandPass));

  // The information text of the next paint: frequency, line break, note.
  ZRecordingDrawer drawer;
  display.Listen.Paint(*editor, drawer);
  const std::string text = zplatform::ToUtf8(editor->InfoText);
  EXPECT_EQ(text, zplatform::ToUtf8(FormatFrequency(t.eq.ListenFrequency)) + "\n" +
                      zplatform::ToUtf8(FormatNoteName(t.eq.ListenFrequency)));

  // A move outside the view still follows, clamped.
  EXPECT_TRUE(send(Event::kMove, plot.right + 400, plot.top - 50, 0));
  EXPECT_NEAR(t.eq.ListenFrequency, 20000.0, 1e-9);
  EXPECT_DOUBLE_EQ(t.eq.ListenWidth, 1.0);
  // The release ends listening and designs the band again.
  EXPECT_TRUE(send(Event::kLeftUp, 0, 0, 0));
  EXPECT_FALSE(t.eq.ListenBandPass);
  EXPECT_EQ(t.eq.SectionCount, 1);
  EXPECT_NE(t.eq.Sections[0].Section.type, static_cast<int32_t>(ZFilterSectionType::BandPass));
  EXPECT_FALSE(send(Event::kLeftUp, 0, 0, 0));
  // With AutoListenEnabled no modifier is needed; outside the view a press
  // is ignored; the band handles start no rubber band then.
  t.eq.AutoListenEnabled = true;
  display.Listen.Paint(*editor, drawer);
  EXPECT_EQ(display.Points.PaintOptions & ZEqPointGraph::kRubberBandSelection, 0);
  EXPECT_FALSE(send(Event::kLeftDown, 500, 10, 0));
  EXPECT_TRUE(send(Event::kLeftDown, middle, plot.top + 10, 0));
  send(Event::kLeftUp, 0, 0, 0);
  t.eq.AutoListenEnabled = false;
  display.Listen.Paint(*editor, drawer);
  EXPECT_NE(display.Points.PaintOptions & ZEqPointGraph::kRubberBandSelection, 0);
}

TEST(ZEqFrequencyMarker, TheThreeDecadesOnTheAxis) {
  ZEqFrequencyMarker marker;
  EXPECT_NEAR(marker.ValueToAxis(std::log10(200.0)), 1.0 / 3.0, 1e-15);
  EXPECT_DOUBLE_EQ(marker.ValueToAxis(0.0), 0.0);
  EXPECT_DOUBLE_EQ(marker.ValueToAxis(9.0), 1.0);
  EXPECT_DOUBLE_EQ(marker.AxisToValue(1.5), 4.301029995663981);
  EXPECT_DOUBLE_EQ(marker.AxisToValue(-1.0), 1.3010299956639813);
  View view;
  ZString text;
  marker.FormatValue(text, view, 3.0);
  EXPECT_EQ(zplatform::ToUtf8(text), zplatform::ToUtf8(FormatFrequency(1000.0)));
}

}  // namespace
}  // namespace eq_listen_graph_test
