// The graph editor's mouse, wheel and keys with synthetic events on a plot
// of 100 x 100 pixels: zooms and scrolls through the zoom scroll bars, what
// reaches the graphs, and the cursors.
#include <gtest/gtest.h>

#include <vector>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/standard/ZZoomScrollBar.h"

namespace graph_editor_input_test {
namespace {

using Event = ZControlEvent;

// The modifiers are whatever the test holds.
class KeyedEditor : public ZGraphEditor {
 public:
  using ZGraphEditor::ZGraphEditor;
  // GetCursorAt takes no event, so the cursor tests set the keys here. Send carries its modifiers
  // in the event instead and leaves this at 0.
  uint8_t GetKeyModifiers() const override { return held; }
  uint8_t held = 0;
};

// Takes every event it is offered when asked to; may name a cursor.
class GreedyGraph : public ZGraph {
 public:
  // Each offered event is noted before the answer is given, so the list also holds those the graph
  // turned down.
  bool OnEvent(ZGraphView&, const ZControlEvent& event) override {
    types.push_back(event.type);
    return takes;
  }
  int32_t GetCursorAt(ZGraphView&, ZPoint) override { return cursor; }
  std::vector<int32_t> types;
  bool takes = false;
  // With -1 the graph names no cursor and the editor's own choice stands; the last check in
  // Cursors sets 4 and sees it win.
  int32_t cursor = -1;
};

// Builds an editor with one graph and no window or style. ClientRect has to be set before
// UpdatePlotLayout, which derives the plot from it, and At and Send work in the pixels of that
// plot.
struct Fixture {
  Fixture() : editor(new KeyedEditor(&root, ZString("Graph"))) {
    editor->ClientRect = ZRect{0, 0, 146, 122};
    editor->UpdatePlotLayout();
    editor->AddGraph(&graph, 0);
  }
  // The graph is declared last and so is destroyed first; taking it out here keeps the editor from
  // holding a pointer to a dead graph.
  ~Fixture() { editor->RemoveGraph(&graph); }
  // The pixel of a pair of fractions under the whole view.
  ZPoint At(double fx, double fy) const {
    // Y fractions grow upwards while pixels grow downwards: (0.6, 0.5) is 60 pixels right of the
    // left edge and 50 above the bottom. A negative fx lands left of the plot, so -0.2 is 20
    // pixels into the labels.
    return {editor->plot.left + static_cast<int32_t>(fx * 100), editor->plot.bottom - static_cast<int32_t>(fy * 100)};
  }
  // Hands the event straight to the editor and returns its answer, 1 in the tests where the event
  // was used up.
  int32_t Send(int32_t type, ZPoint p, uint8_t modifiers = 0, int32_t value = 0, int32_t key = 0) {
    Event e;
    e.type = type;
    e.x = p.x;
    e.y = p.y;
    e.modifiers = modifiers;
    e.value = value;
    e.keyCode = key;
    return editor->OnEvent(e);
  }
  // Takes start and size per axis. The vertical bar counts from the top, so its start is mirrored:
  // y0 0.1 with size 0.5 gives 1 - 0.6 = 0.4. The editor is told once, after both ranges are set,
  // so that XStart to YEnd follow.
  void Zoom(double x0, double xs, double y0, double ys) {
    editor->ZoomerX()->SetRange(0, 1, x0, xs, false);
    editor->ZoomerY()->SetRange(0, 1, 1 - (y0 + ys), ys, false);
    editor->OnZoomerChanged(nullptr);
  }
  // Must stay declared before the editor, whose construction in the initializer list is given this
  // parent.
  ZControl root;
  KeyedEditor* editor;
  GreedyGraph graph;
};

// The fractions and pixel distances in the other tests count on this size: one pixel is 0.01 of
// the view.
TEST(ZGraphEditorInput, PlotGeometry) {
  Fixture f;
  EXPECT_EQ(f.editor->plot.right - f.editor->plot.left, 100);
  EXPECT_EQ(f.editor->plot.bottom - f.editor->plot.top, 100);
}

TEST(ZGraphEditorInput, TheWheel) {
  constexpr uint8_t kShift = Event::kShiftKey, kCtrl = Event::kControlKey, kAlt = Event::kAltKey;
  struct Case {
    const char* what;
    double fx, fy;   // the pointer, as fractions (negative x: over the left labels)
    uint8_t modifiers;
    int32_t delta;
    // The pointer in the middle stands at 0.25 + 0.5 x 0.5 = 0.5. Zooming in makes the size 0.5 x
    // 0.8 = 0.4, from 0.3; zooming out makes it 0.5 / 0.8 = 0.625, from 0.5 - 0.3125 = 0.1875.
    double xStart, xSize, yStart, ySize;  // expected, from X 0.25 + 0.5 and Y 0.25 + 0.5
  } const cases[] = {
      {"a notch zooms both axes once around the pointer", 0.5, 0.5, 0, 120, 0.3, 0.4, 0.3, 0.4},
      {"three notches out zoom out once", 0.5, 0.5, 0, -360, 0.1875, 0.625, 0.1875, 0.625},
      {"a delta of 0 zooms in", 0.5, 0.5, 0, 0, 0.3, 0.4, 0.3, 0.4},
      {"over the left labels only Y", -0.2, 0.5, 0, 120, 0.25, 0.5, 0.3, 0.4},
      {"Alt goes to the base handler", 0.5, 0.5, kAlt, 120, 0.25, 0.5, 0.25, 0.5},
  };
  for (const Case& c : cases) {
    // A new fixture for each case, since zooms would otherwise build on one another.
    Fixture f;
    f.Zoom(0.25, 0.5, 0.25, 0.5);
    f.Send(Event::kWheel, f.At(c.fx, c.fy), c.modifiers, c.delta);
    ZGraphEditor& g = *f.editor;
    EXPECT_NEAR(g.XStart.Get(), c.xStart, 1e-6) << c.what;
    EXPECT_NEAR(g.XEnd.Get() - g.XStart.Get(), c.xSize, 1e-6) << c.what;
    EXPECT_NEAR(g.YStart.Get(), c.yStart, 1e-6) << c.what;
    EXPECT_NEAR(g.YEnd.Get() - g.YStart.Get(), c.ySize, 1e-6) << c.what;
  }
  // Shift scrolls X by whole steps (Shift wins over Ctrl); Ctrl scrolls Y.
  for (const uint8_t modifiers : {kShift, static_cast<uint8_t>(kShift | kCtrl), kCtrl}) {
    Fixture f;
    f.Zoom(0.25, 0.5, 0.25, 0.5);
    ZScrollBar* x = f.editor->ZoomerX()->Bar();
    ZScrollBar* y = f.editor->ZoomerY()->Bar();
    const int32_t x0 = x->Position, y0 = y->Position;
    // A delta of -360 is three notches of 120, and turning this way raises the bar's position,
    // hence plus three steps below.
    EXPECT_EQ(f.Send(Event::kWheel, f.At(0.5, 0.5), modifiers, -360), 1);
    const bool horizontal = (modifiers & kShift) != 0;
    EXPECT_EQ(x->Position - x0, horizontal ? 3 * x->Increase : 0) << int(modifiers);
    EXPECT_EQ(y->Position - y0, horizontal ? 0 : 3 * y->Increase) << int(modifiers);
    // The size is unchanged, which tells a scroll from a zoom.
    EXPECT_NEAR(f.editor->XEnd.Get() - f.editor->XStart.Get(), 0.5, 1e-6);
  }
  // A locked Y, or Y zoom off, still zooms over the left labels, not inside.
  Fixture f;
  f.Zoom(0.25, 0.5, 0.25, 0.5);
  bool locked = true;
  f.editor->ZoomerY()->SetLockLink(&locked, false);
  f.Send(Event::kWheel, f.At(0.5, 0.5), 0, 120);
  EXPECT_NEAR(f.editor->YEnd.Get() - f.editor->YStart.Get(), 0.5, 1e-6);
  EXPECT_NEAR(f.editor->XEnd.Get() - f.editor->XStart.Get(), 0.4, 1e-6);
  // The lock is still on here, so the wheel over the labels gets past both the lock and the
  // missing flag.
  f.editor->ViewFlags &= static_cast<uint8_t>(~ZGraphEditor::kZoomY);
  f.Send(Event::kWheel, f.At(-0.2, 0.5), 0, 120);
  EXPECT_NEAR(f.editor->YEnd.Get() - f.editor->YStart.Get(), 0.4, 1e-6);
  // The link points at a local declared after the fixture, which dies before it, so it is cleared
  // while the local still exists.
  f.editor->ZoomerY()->SetLockLink(nullptr, false);
}

TEST(ZGraphEditorInput, AltDragsZoomARectangleOrScrollTheView) {
  constexpr uint8_t kAlt = Event::kAltKey, kCtrl = Event::kControlKey;
  {
    Fixture f;
    EXPECT_EQ(f.Send(Event::kLeftDown, f.At(0.6, 0.5), kAlt), 1);
    // No key is held according to GetKeyModifiers, so this cursor comes from the running drag.
    EXPECT_EQ(f.editor->GetCursorAt(f.At(0.6, 0.5)), 2);
    EXPECT_EQ(f.Send(Event::kMove, f.At(0.2, 0.3), kAlt | Event::kLeftButton), 1);
    EXPECT_EQ(f.Send(Event::kLeftUp, f.At(0.2, 0.3), kAlt), 1);
    ZGraphEditor& g = *f.editor;
    // The drag runs leftwards and down, yet the range comes out sorted: X from 0.2 to 0.6, Y from
    // 0.3 to 0.5. The vertical bar counts from the top, so it starts at 1 - 0.5 = 0.5.
    EXPECT_NEAR(g.ZoomerX()->Position(), 0.2, 1e-9);
    EXPECT_NEAR(g.ZoomerX()->Visible(), 0.4, 1e-9);
    EXPECT_NEAR(g.ZoomerY()->Position(), 0.5, 1e-9);
    EXPECT_NEAR(g.YStart.Get(), 0.3, 1e-9);
    EXPECT_NEAR(g.YEnd.Get(), 0.5, 1e-9);
    EXPECT_EQ(g.ViewFlags & ZGraphEditor::kZoomRectDrag, 0);
    EXPECT_TRUE(f.graph.types.empty());
  }
  {
    // Ending where it started changes nothing but ends the drag.
    Fixture f;
    f.Send(Event::kLeftDown, f.At(0.4, 0.4), kAlt);
    EXPECT_EQ(f.Send(Event::kLeftUp, f.At(0.4, 0.4), kAlt), 1);
    EXPECT_DOUBLE_EQ(f.editor->XStart.Get(), 0.0);
    EXPECT_DOUBLE_EQ(f.editor->XEnd.Get(), 1.0);
    EXPECT_EQ(f.editor->ViewFlags & ZGraphEditor::kZoomRectDrag, 0);
  }
  {
    // The grab point stays under the pointer; the release reaches the graphs.
    Fixture f;
    f.Zoom(0.25, 0.5, 0.25, 0.5);
    const ZPoint grab{f.editor->plot.left + 50, f.editor->plot.top + 50};
    f.Send(Event::kLeftDown, grab, kAlt | kCtrl);
    EXPECT_EQ(f.editor->GetCursorAt(grab), 9);
    f.Send(Event::kMove, {grab.x - 20, grab.y + 10}, kAlt | kCtrl | Event::kLeftButton);
    // The view is 0.5 wide over 100 pixels. Moving 20 pixels left shifts it by 0.2 x 0.5 to 0.35,
    // and 10 pixels down raises the Y start by 0.05 to 0.3.
    EXPECT_NEAR(f.editor->XStart.Get(), 0.25 + 0.2 * 0.5, 1e-6);
    EXPECT_NEAR(f.editor->YStart.Get(), 0.25 + 0.1 * 0.5, 1e-6);
    f.Send(Event::kLeftUp, {grab.x - 20, grab.y + 10}, kAlt | kCtrl);
    EXPECT_EQ(f.editor->ViewFlags & ZGraphEditor::kScrollDrag, 0);
    EXPECT_EQ(f.graph.types, (std::vector<int32_t>{Event::kLeftUp}));
  }
  {
    // Alt double clicks: right zooms in, left out, around the pointer.
    Fixture f;
    // The whole view shrinks to 1 x 0.8, and the left double click divides by 0.8 to come back to
    // 1.
    f.Send(Event::kRightDoubleClick, f.At(0.5, 0.5), kAlt);
    EXPECT_NEAR(f.editor->XEnd.Get() - f.editor->XStart.Get(), 0.8, 1e-6);
    f.Send(Event::kLeftDoubleClick, f.At(0.5, 0.5), kAlt);
    EXPECT_NEAR(f.editor->XEnd.Get() - f.editor->XStart.Get(), 1.0, 1e-6);
  }
  {
    // With both zooms off the Alt drag is the graphs'.
    Fixture f;
    // The graph has to accept, so that the 1 returned for the press is its answer.
    f.graph.takes = true;
    f.editor->ViewFlags &= static_cast<uint8_t>(~(ZGraphEditor::kZoomX | ZGraphEditor::kZoomY));
    EXPECT_EQ(f.Send(Event::kLeftDown, f.At(0.6, 0.5), kAlt), 1);
    f.Send(Event::kLeftDoubleClick, f.At(0.6, 0.5), kAlt);
    EXPECT_EQ(f.graph.types, (std::vector<int32_t>{Event::kLeftDown, Event::kLeftDoubleClick}));
    EXPECT_EQ(f.editor->ViewFlags & (ZGraphEditor::kZoomRectDrag | ZGraphEditor::kScrollDrag), 0);
    EXPECT_DOUBLE_EQ(f.editor->XEnd.Get(), 1.0);
  }
}

TEST(ZGraphEditorInput, ArrowKeysStepTheZoomersAndTheirKeyUpsAreSwallowed) {
  Fixture f;
  f.Zoom(0.25, 0.5, 0.25, 0.5);
  ZScrollBar* x = f.editor->ZoomerX()->Bar();
  ZScrollBar* y = f.editor->ZoomerY()->Bar();
  const int32_t x0 = x->Position, y0 = y->Position;
  EXPECT_EQ(f.Send(Event::kKeyDown, {}, 0, 0, Event::kRightKey), 1);
  // The zoomer takes the new place back into the bar, within a unit.
  EXPECT_NEAR(x->Position, x0 + x->Increase, 1);
  EXPECT_EQ(f.Send(Event::kKeyDown, {}, 0, 0, Event::kUpKey), 1);
  // Up lowers the position because the vertical bar counts from the top.
  EXPECT_NEAR(y->Position, y0 - y->Increase, 1);
  EXPECT_GT(f.editor->XStart.Get(), 0.25);
  // Left and Down were never pressed here, yet their releases are used up too, and the bar stays
  // where it was.
  for (const int32_t key : {Event::kLeftKey, Event::kUpKey, Event::kRightKey, Event::kDownKey})
    EXPECT_EQ(f.Send(Event::kKeyUp, {}, 0, 0, key), 1);
  EXPECT_NEAR(x->Position, x0 + x->Increase, 1);
  EXPECT_EQ(f.Send(Event::kKeyUp, {}, 0, 0, '5'), 0);  // the digits do nothing
}

TEST(ZGraphEditorInput, Cursors) {
  constexpr uint8_t kAlt = Event::kAltKey, kCtrl = Event::kControlKey, kShift = Event::kShiftKey;
  constexpr uint8_t kBoth = ZGraphEditor::kZoomX | ZGraphEditor::kZoomY;
  struct Case {
    uint8_t zooms, held;
    // Here -2 stands for the cursor seen with no keys held. Alt alone needs both zooms for its
    // cursor, while Alt with Ctrl is content with either one.
    int32_t cursor;
  } const cases[] = {
      {kBoth, kAlt, 2},          {ZGraphEditor::kZoomX, kAlt, -2}, {ZGraphEditor::kZoomY, kAlt, -2},
      {kBoth, kAlt | kCtrl, 9},  {ZGraphEditor::kZoomX, kAlt | kCtrl, 9}, {ZGraphEditor::kZoomY, kAlt | kCtrl, 9},
      {kBoth, kAlt | kShift, -2}, {kBoth, kCtrl, -2},
  };
  Fixture f;
  const int32_t plain = f.editor->GetCursorAt(f.At(0.5, 0.5));
  for (const Case& c : cases) {
    // Swaps just the two zoom bits and keeps the other view flags.
    f.editor->ViewFlags = static_cast<uint8_t>((f.editor->ViewFlags & ~kBoth) | c.zooms);
    f.editor->held = c.held;
    EXPECT_EQ(f.editor->GetCursorAt(f.At(0.5, 0.5)), c.cursor == -2 ? plain : c.cursor)
        << int(c.zooms) << " " << int(c.held);
  }
  // Without keys the label areas show their own cursors, 11 left of the plot and 12 below it.
  f.editor->held = 0;
  EXPECT_EQ(f.editor->GetCursorAt({f.editor->plot.left - 5, f.editor->plot.top + 5}), 11);
  EXPECT_EQ(f.editor->GetCursorAt({f.editor->plot.left + 5, f.editor->plot.bottom + 5}), 12);
  f.graph.cursor = 4;
  EXPECT_EQ(f.editor->GetCursorAt({f.editor->plot.left - 5, f.editor->plot.top + 5}), 4);
}

}  // namespace
}  // namespace graph_editor_input_test
