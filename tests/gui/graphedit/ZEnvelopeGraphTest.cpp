// The envelope graph in a headless graph editor with a 100 x 100 plot over
// an envelope of range 0..1: its point-type table, geometry and hit tests,
// what it paints (points on the plot's edges whole), its edits by synthetic
// events, its binding and its state.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "core/ZLock.h"
#include "dsp/envelope/ZEnvelope.h"
#include "dsp/envelope/ZEnvelopeCurve.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/graphedit/ZEnvelopeGraph.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZRecordingDrawer.h"

namespace envelope_graph_test {
namespace {

using Event = ZControlEvent;
using Point = ZEnvelopePoint;

class KeyedEditor : public ZGraphEditor {
 public:
  using ZGraphEditor::ZGraphEditor;
  uint8_t GetKeyModifiers() const override { return held; }
  uint8_t held = 0;
};

// Counts the change events of an envelope.
struct Counter : ZEventReceiver {
  void OnChanged(ZEnvelopeChangedPayload* p) {
    ++events;
    last = p->index;
  }
  int32_t events = 0;
  int32_t last = -2;
};

struct Fixture {
  Fixture() : editor(new KeyedEditor(&root, ZString("Envelope"))) {
    editor->ClientRect = ZRect{0, 0, 146, 122};
    editor->UpdatePlotLayout();
    editor->AddGraph(&graph, 0);
    graph.Envelope()->Lock = &lock;
    graph.Envelope()->ChangedEvent.AddListener(&counter, &Counter::OnChanged);
  }
  ~Fixture() { editor->RemoveGraph(&graph); }
  ZEnvelope& E() { return *graph.Envelope(); }
  void Add(double x, double y, uint8_t flags = Point::kDefaultFlags, int32_t type = kPointMode2) {
    Point p(x, y, 0.0);
    p.Flags = flags;
    p.Type = type;
    E().AddPoint(p);
    E().SortPoints();
    E().Changed();
  }
  ZPoint At(double x, double y) const {
    return {editor->plot.left + static_cast<int32_t>(x * 100), editor->plot.bottom - static_cast<int32_t>(y * 100)};
  }
  bool Send(int32_t type, ZPoint p, uint8_t modifiers = 0, int32_t key = 0, int32_t touch = 0) {
    Event e;
    e.type = type;
    e.x = p.x;
    e.y = p.y;
    e.modifiers = modifiers;
    e.keyCode = key;
    e.touch = touch;
    return graph.OnEvent(*editor, e);
  }
  int32_t Count(const char* what) {
    return static_cast<int32_t>(std::count_if(drawer.log.begin(), drawer.log.end(), [what](const std::string& s) {
      return s.rfind(what, 0) == 0;
    }));
  }
  ZControl root;
  KeyedEditor* editor;
  ZEnvelopeGraph graph;
  ZCriticalSection lock;
  Counter counter;
  ZRecordingDrawer drawer;
};

TEST(ZEnvelopeGraph, PointTypeTable) {
  const uint8_t expected[kEnvelopePointTypeCount] = {6, 6, 6, 3, 6, 6, 4, 4, 2, 2, 2, 2, 2};
  for (int32_t i = 0; i < kEnvelopePointTypeCount; ++i) {
    EXPECT_EQ(ZEnvelopePointTypes[i].flags, expected[i]) << i;
    EXPECT_NE(std::string(ZEnvelopePointTypes[i].help), "") << i;
  }
}

TEST(ZEnvelopeGraph, GeometryAndHitTests) {
  Fixture f;
  EXPECT_EQ(f.editor->plot.right - f.editor->plot.left, 100);
  EXPECT_DOUBLE_EQ(f.graph.XToPixel(0.5), f.editor->plot.left + 50);
  EXPECT_DOUBLE_EQ(f.graph.YToPixel(0.25), f.editor->plot.bottom - 25);
  EXPECT_NEAR(f.graph.PixelToX(*f.editor, f.editor->plot.left + 30, false), 0.3, 1e-12);

  // Two points 1e-5 apart with an on-curve handle type: the handle sits at
  // the first X, halfway in Y.
  f.Add(0.5, 0.2, Point::kDefaultFlags, kPointSmooth1);
  f.Add(0.500001, 0.8);
  double hx = 0.0, hy = 0.0;
  f.graph.GetCurvatureHandle(f.E(), 0, hx, hy);
  EXPECT_DOUBLE_EQ(hx, 0.5);
  EXPECT_DOUBLE_EQ(hy, 0.5);

  // A touch pointer hits at twice the mouse's radius.
  const int32_t r = ZEnvelopeGraph::Metric(*f.editor, 6);
  const ZPoint p{f.graph.PointAt(*f.editor, false, f.At(0.5, 0.2)) == 0 ? f.At(0.5, 0.2).x : -1, f.At(0.5, 0.2).y};
  ASSERT_GE(p.x, 0);
  const ZPoint far{p.x - 2 * r, p.y - 2 * r};
  EXPECT_EQ(f.graph.PointAt(*f.editor, false, far), -1);
  EXPECT_EQ(f.graph.PointAt(*f.editor, true, far), 0);
}

TEST(ZEnvelopeGraph, UnitMarks) {
  struct Case {
    bool snap;
    int32_t units;
    bool marks;
  } const cases[] = {{true, 0, true}, {false, 2, false}, {false, 101, false}, {false, 3, true}, {true, 101, true}};
  for (const Case& c : cases) {
    Fixture f;
    f.E().SnapToGridX = c.snap;
    f.E().OverrideUnitsX = c.units;
    f.graph.OnEditorChanged(*f.editor);
    EXPECT_EQ(f.editor->XUnitMarks != nullptr, c.marks) << c.snap << " " << c.units;
  }
}

TEST(ZEnvelopeGraph, Painting) {
  Fixture f;
  f.graph.Paint(*f.editor, f.drawer);
  EXPECT_TRUE(f.drawer.log.empty()) << "no points paint nothing";

  f.Add(0.5, 0.5);
  f.graph.Paint(*f.editor, f.drawer);
  EXPECT_EQ(f.Count("FillRectangle"), 0) << "one point has no smoothing bars";
  EXPECT_EQ(f.Count("FillCircle"), 1);

  // A point fixed in X and Y is drawn in the locked colour; a selected one
  // in the selection colour.
  f.Add(0.2, 0.3, Point::kDefaultFlags | Point::kFixedXY);
  f.E().Point(1).Flags |= Point::kSelected;
  f.drawer.log.clear();
  f.graph.Paint(*f.editor, f.drawer);
  int32_t locked = 0, selected = 0;
  for (const std::string& s : f.drawer.log) {
    if (s.rfind("FillCircle", 0) != 0) continue;
    locked += s.find("#ffff0000") != std::string::npos;
    selected += s.find("#ff00ff00") != std::string::npos;
  }
  EXPECT_EQ(locked, 1);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(f.Count("FillRectangle"), 6) << "a bar and two caps per point";
}

// A point on the plot's edge (a shape's ends, its highest and lowest
// values) is drawn as whole as one in the middle: the control's clip holds
// it, not the plot's. Painted into a bitmap of the editor's client area;
// locked points are red, which nothing else is.
TEST(ZEnvelopeGraph, PointsOnThePlotsEdgesAreDrawnWhole) {
  Fixture f;
  const struct {
    const char* where;
    double x, y;
  } points[] = {{"the middle", 0.5, 0.5}, {"the left end", 0.0, 0.5}, {"the top", 0.25, 1.0},
                {"the bottom", 0.75, 0.0}, {"the right end", 1.0, 0.5}};
  for (const auto& p : points) f.Add(p.x, p.y, Point::kDefaultFlags | Point::kLocked);
  ZBitmap picture(f.editor->ClientRect.right + 1, f.editor->ClientRect.bottom + 1);
  picture.Fill(ZColor(0xFFFFFFFFu));
  ZDrawerToZBitmap drawer(&picture);
  f.graph.Paint(*f.editor, drawer);
  const int32_t r = ZEnvelopeGraph::Metric(*f.editor, 3) + 1;
  const auto redAround = [&](ZPoint c) {
    int32_t n = 0;
    for (int32_t y = c.y - r; y <= c.y + r; ++y)
      for (int32_t x = c.x - r; x <= c.x + r; ++x) {
        if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height()) continue;
        const ZColor pixel(picture.Pixel(x, y));
        n += pixel.Red() > 200 && pixel.Green() < 80 && pixel.Blue() < 80 ? 1 : 0;
      }
    return n;
  };
  const int32_t whole = redAround(f.At(0.5, 0.5));
  ASSERT_GT(whole, 8);
  for (const auto& p : points) {
    const ZPoint at{static_cast<int32_t>(std::lround(f.graph.XToPixel(p.x))),
                    static_cast<int32_t>(std::lround(f.graph.YToPixel(p.y)))};
    EXPECT_EQ(redAround(at), whole) << p.where;
  }
}

TEST(ZEnvelopeGraph, Editing) {
  // Each case on a fresh graph with points at 0.2 / 0.2 (locked) and
  // 0.8 / 0.8; the count of points after it, and the change events.
  struct Case {
    const char* name;
    int32_t maximum;
    void (*act)(Fixture&);
    int32_t points;
    int32_t events;
  } const cases[] = {
      {"double click on a locked point adds one beside it", 2147483647,
       [](Fixture& f) { f.Send(Event::kLeftDoubleClick, f.At(0.2, 0.2)); }, 3, 1},
      {"double click on a free point deletes it", 2147483647,
       [](Fixture& f) { f.Send(Event::kLeftDoubleClick, f.At(0.8, 0.8)); }, 1, 1},
      {"at the maximum nothing is added", 2,
       [](Fixture& f) { f.Send(Event::kLeftDoubleClick, f.At(0.5, 0.9)); }, 2, 0},
      {"Delete removes the selection", 2147483647,
       [](Fixture& f) {
         f.E().Point(1).Flags |= Point::kSelected;
         f.Send(Event::kKeyUp, f.At(0, 0), 0, 0x2E);
       },
       1, 1},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.graph.MaximumPoints = c.maximum;
    f.Add(0.2, 0.2, Point::kDefaultFlags | Point::kLocked);
    f.Add(0.8, 0.8);
    const int32_t counter = f.E().ChangeCounter;
    c.act(f);
    EXPECT_EQ(f.E().Count(), c.points) << c.name;
    EXPECT_EQ(f.counter.events, c.events) << c.name;
    EXPECT_EQ(f.E().ChangeCounter - counter, c.events) << c.name << ": one counter step per change";
  }
}

TEST(ZEnvelopeGraph, DragsSelectionAndKeys) {
  Fixture f;
  f.Add(0.2, 0.2);
  f.Add(0.5, 0.5);
  f.Add(0.8, 0.8);

  // A point drag follows the pointer; each step is one change.
  EXPECT_TRUE(f.Send(Event::kLeftDown, f.At(0.5, 0.5)));
  EXPECT_EQ(f.graph.GetCursorAt(*f.editor, f.At(0.5, 0.5)), 9);
  f.Send(Event::kMove, f.At(0.6, 0.4), Event::kLeftButton);
  EXPECT_NEAR(f.E().Point(1).x, 0.6, 0.011);
  EXPECT_NEAR(f.E().Point(1).y, 0.4, 0.011);
  EXPECT_EQ(f.counter.events, 1);

  // Another edit deletes the dragged point: the drag does nothing further.
  {
    ZLockGuard hold(&f.lock);
    f.E().RemovePoint(1, false, false);
  }
  f.Send(Event::kMove, f.At(0.7, 0.1), Event::kLeftButton);
  EXPECT_EQ(f.E().Count(), 2);
  EXPECT_DOUBLE_EQ(f.E().Point(1).y, 0.8);
  EXPECT_EQ(f.counter.events, 1);
  f.Send(Event::kLeftUp, f.At(0.7, 0.1));

  // Focus loss in the middle of a drag ends it without a notification.
  f.Send(Event::kLeftDown, f.At(0.8, 0.8));
  f.Send(Event::kFocusLost, f.At(0, 0));
  EXPECT_EQ(f.graph.Pointer(0).index, -1);
  f.Send(Event::kMove, f.At(0.9, 0.3), Event::kLeftButton);
  EXPECT_DOUBLE_EQ(f.E().Point(1).y, 0.8);
  EXPECT_EQ(f.counter.events, 1);

  // A rubber band selects; with Shift a second one adds.
  f.Send(Event::kLeftDown, f.At(0.1, 0.1));
  f.Send(Event::kMove, f.At(0.3, 0.3), Event::kLeftButton);
  f.Send(Event::kLeftUp, f.At(0.3, 0.3));
  EXPECT_EQ(f.E().CountSelectedPoints(), 1);
  f.Send(Event::kLeftDown, f.At(0.7, 0.95), Event::kShiftKey);
  f.Send(Event::kMove, f.At(0.9, 0.7), Event::kLeftButton | Event::kShiftKey);
  f.Send(Event::kLeftUp, f.At(0.9, 0.7), Event::kShiftKey);
  EXPECT_EQ(f.E().CountSelectedPoints(), 2);

  // Ctrl+A acts on key up only.
  f.E().DeselectAll();
  EXPECT_FALSE(f.Send(Event::kKeyDown, f.At(0, 0), Event::kControlKey, 0x41));
  EXPECT_EQ(f.E().CountSelectedPoints(), 0);
  EXPECT_TRUE(f.Send(Event::kKeyUp, f.At(0, 0), Event::kControlKey, 0x41));
  EXPECT_EQ(f.E().CountSelectedPoints(), 2);

  // A right click opens no menu yet: nothing changes.
  const int32_t events = f.counter.events;
  EXPECT_TRUE(f.Send(Event::kRightUp, f.At(0.5, 0.5)));
  EXPECT_EQ(f.counter.events, events);
  EXPECT_EQ(f.E().Count(), 2);
}

// With deferred changes a drag reports its edit once, at the release, even
// when another edit deleted the dragged point on the way.
TEST(ZEnvelopeGraph, ADeferredDragReportsItsEditAtTheReleaseEvenWhenItsPointWent) {
  Fixture f;
  f.graph.OwnFlags &= static_cast<uint8_t>(~ZEnvelopeGraph::kImmediateNotify);
  f.Add(0.2, 0.2);
  f.Add(0.5, 0.5);
  f.Add(0.8, 0.8);
  for (const bool deleted : {false, true}) {
    const int32_t events = f.counter.events;
    EXPECT_TRUE(f.Send(Event::kLeftDown, f.At(0.5, 0.5)));
    f.Send(Event::kMove, f.At(0.55, 0.45), Event::kLeftButton);
    EXPECT_EQ(f.counter.events, events) << "deferred";
    if (deleted) {
      ZLockGuard hold(&f.lock);
      f.E().RemovePoint(1, false, false);
    }
    f.Send(Event::kMove, f.At(0.6, 0.4), Event::kLeftButton);
    EXPECT_TRUE(f.Send(Event::kLeftUp, f.At(0.6, 0.4)));
    EXPECT_EQ(f.counter.events, events + 1) << (deleted ? "the point went" : "the point stayed");
    // A release without a drag reports nothing.
    EXPECT_FALSE(f.Send(Event::kLeftUp, f.At(0.6, 0.4)));
    EXPECT_EQ(f.counter.events, events + 1);
    if (!deleted) {
      EXPECT_NEAR(f.E().Point(1).x, 0.6, 0.011);
      f.Send(Event::kLeftDown, f.At(0.6, 0.4));
      f.Send(Event::kMove, f.At(0.5, 0.5), Event::kLeftButton);
      f.Send(Event::kLeftUp, f.At(0.5, 0.5));
    }
  }
  EXPECT_EQ(f.E().Count(), 2);
}

TEST(ZEnvelopeGraph, PencilAndEraser) {
  Fixture f;
  // A pencil stroke to the right over a straight run keeps its last point.
  for (int32_t x = 10; x <= 50; x += 10) f.Send(Event::kMove, f.At(x / 100.0, 0.5), Event::kMiddleButton);
  EXPECT_EQ(f.E().Count(), 2);
  EXPECT_NEAR(f.E().Point(1).x, 0.5, 0.011);

  // The still eraser removes only to the right of the pointer.
  Fixture g;
  const int32_t r = ZEnvelopeGraph::Metric(*g.editor, 3);
  const ZPoint at = g.At(0.5, 0.5);
  for (const int32_t dx : {-r, 0, r}) g.Add(g.graph.PixelToX(*g.editor, at.x + dx, false), 0.5);
  ASSERT_EQ(g.E().Count(), 3);
  g.Send(Event::kRightDown, at, Event::kControlKey);
  EXPECT_EQ(g.E().Count(), 1);
  EXPECT_LT(g.E().Point(0).x, 0.5);
}

TEST(ZEnvelopeGraph, BindingAndState) {
  ZEnvelope outside;
  {
    ZEnvelopeGraph graph;
    EXPECT_EQ(graph.MaximumPoints, 2147483647);
    EXPECT_EQ(graph.MinimumPoints, 0);
    EXPECT_EQ(graph.OwnFlags & ZEnvelopeGraph::kOwnsEnvelope, ZEnvelopeGraph::kOwnsEnvelope);
    graph.Provider().ProviderFlags = 1;
    graph.SetEnvelope(&outside, false);
    EXPECT_EQ(graph.Provider().ProviderFlags, 0);
    EXPECT_EQ(graph.Provider().GetEnvelope(), &outside);
    EXPECT_EQ(graph.Provider().GetEnvelopeLock(), nullptr);
    graph.CreateOwnEnvelope();  // the outside envelope stays
    EXPECT_NE(graph.Envelope(), &outside);
    // An owned envelope goes with the next binding: its change event
    // leaves every listener as it is deleted (AddressSanitizer watches for
    // a leak or a double delete besides).
    Counter owned, kept;
    auto* e = new ZEnvelope();
    const void* ownedEvent = &e->ChangedEvent;
    e->ChangedEvent.AddListener(&owned, &Counter::OnChanged);
    outside.ChangedEvent.AddListener(&kept, &Counter::OnChanged);
    graph.SetEnvelope(e, true);
    EXPECT_TRUE(owned.IsConnectedTo(static_cast<const ZEventBase*>(ownedEvent)));
    graph.SetEnvelope(&outside, false);
    EXPECT_FALSE(owned.IsConnectedTo(static_cast<const ZEventBase*>(ownedEvent))) << "the owned envelope was deleted";
    graph.CreateOwnEnvelope();
    EXPECT_TRUE(kept.IsConnectedTo(&outside.ChangedEvent)) << "an outside envelope stays";
    kept.DisconnectAll();
  }
  outside.ResetToLine(0.25, 0.75);  // still alive

  // The state round trip through a real file.
  ZEnvelopeGraph graph;
  graph.Envelope()->ResetToLine(0.1, 0.9);
  graph.Envelope()->Point(1).SmoothX1 = 0.5;
  ZDataNode node;
  EXPECT_TRUE(graph.SaveState(node));
  testsupport::TempFolder folder;
  const std::string path = folder.Root() + "/envelope-graph-state.xml";
  ASSERT_NO_THROW(node.SaveToFile(ZString(path.c_str()), false));
  ZDataNode loaded;
  loaded.LoadFromFile(ZString(path.c_str()));
  ZEnvelopeGraph back;
  back.LoadState(loaded);
  ASSERT_EQ(back.Envelope()->Count(), 2);
  EXPECT_DOUBLE_EQ(back.Envelope()->Point(0).y, 0.1);
  EXPECT_DOUBLE_EQ(back.Envelope()->Point(1).y, 0.9);
  EXPECT_DOUBLE_EQ(back.Envelope()->Point(1).SmoothX1, 0.5);
}

}  // namespace
}  // namespace envelope_graph_test

namespace envelope_graph_test {
namespace {

// The audio thread's use beside a user dragging: it compiles with
// TryCompile (never waiting) at least 100 000 times, and on until the user
// is done, and evaluates what it got, which must always be a whole point
// list: every value inside the range. (A user thread preempted while it
// holds the envelope can make every try of a short run fail, and on a busy
// core the user can finish before the audio thread has had a turn with
// the envelope free: until a compile has come through beside the drags,
// the user pauses between them, as a hand does, and drags whole rounds,
// at least 200, until it has.)
TEST(ZEnvelopeGraphThreads, AudioCompilesNeverSeeATornListWhileTheUserDrags) {
  Fixture f;
  for (int32_t i = 0; i <= 8; ++i) f.Add(i / 8.0, 0.5);
  std::atomic<bool> torn{false};
  std::atomic<int32_t> compiled{0};
  std::atomic<bool> userDone{false};
  std::thread audio([&] {
    ZEnvelopeCurve curve;
    curve.ReserveFor(64);
    for (int32_t k = 0; k < 100000 || !userDone.load(); ++k) {
      if (curve.TryCompile(f.E(), false, false)) compiled.fetch_add(1, std::memory_order_relaxed);
      const double v = curve.Evaluate((k % 101) / 100.0);
      if (!(v >= -1e-9 && v <= 1.0 + 1e-9)) torn.store(true);
    }
  });
  constexpr int32_t kMostRounds = 20000;
  for (int32_t round = 0; round < 200 || (compiled.load() == 0 && round < kMostRounds); ++round) {
    const double y = (round % 10) / 10.0;
    f.Send(Event::kLeftDown, f.At(0.5, 0.5));
    f.Send(Event::kMove, f.At(0.5, y), Event::kLeftButton);
    f.Send(Event::kMove, f.At(0.5, 0.5), Event::kLeftButton);
    f.Send(Event::kLeftUp, f.At(0.5, 0.5));
    f.Send(Event::kLeftDoubleClick, f.At(0.55, 0.9));
    f.Send(Event::kLeftDoubleClick, f.At(0.55, 0.9));
    if (compiled.load() == 0) std::this_thread::yield();
  }
  userDone.store(true);
  audio.join();
  EXPECT_FALSE(torn.load());
  EXPECT_GT(compiled.load(), 0);
  EXPECT_EQ(f.E().Count(), 9);
}

}  // namespace
}  // namespace envelope_graph_test
