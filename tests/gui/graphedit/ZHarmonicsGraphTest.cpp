// The harmonics bar graph's editing on a view of known geometry (400 x 200
// plot, events handed to the graph as the view would), its labels and
// their mask cache, and its picture with 16 harmonics against a golden.
#include <gtest/gtest.h>

#include <string>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/graphedit/ZHarmonicsGraph.h"
#include "gui/styles/ZTexturedStyle.h"
#include "system/ZPlatformText.h"
#include "tests/gui/envelope/ZEnvelopeFixture.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZZoomButtonsInView.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZTestBaseStyle.h"

namespace harmonics_graph_test {
namespace {

// Modifier bits as the events carry them; they can be combined, as in kCtrl | kShift.
constexpr uint8_t kCtrl = 0x10, kShift = 0x40;

// Counts the change events and keeps the last index.
class Changes : public ZEventReceiver {
 public:
  // Keeps only the latest index, so a test that cares about an earlier event has to look before
  // sending the next.
  void On(ZHarmonicsGraphChange* change) {
    ++count;
    index = change->index;
  }
  int32_t count = 0;
  int32_t index = -1;
};

// Swaps the base fixture's graph for a bar graph on the same view. The graph holds pointers to
// values_ and count_, so a test changes the data by writing to these members, with no further
// call. Both are declared before bars_ and so outlive it.
class HarmonicsGraph : public envelope_test::EnvelopeFixture {
 protected:
  HarmonicsGraph() {
    view_->RemoveGraph(&graph_);
    bars_.Values = values_;
    bars_.Count = &count_;
    view_->AddGraph(&bars_, 0);
    bars_.Changed.AddListener(&changes_, &Changes::On);
  }
  // The view comes from the base class and outlives bars_, so the graph is taken out while both
  // still exist.
  ~HarmonicsGraph() override { view_->RemoveGraph(&bars_); }
  // Turns fractions of the plot into pixels, with uy counted upwards: Unit(0.3, 0.75) is x = 120
  // and y = 200 - 150 = 50.
  ZPoint Unit(double ux, double uy) const {
    return ZPoint{static_cast<int32_t>(ux * 400), static_cast<int32_t>(200 - uy * 200)};
  }
  // Sets the plot again before each event, so the pixel sums hold whatever layout the view had,
  // and returns whether the graph handled the event.
  bool Send(int32_t type, ZPoint p, uint8_t m = 0) {
    ZControlEvent e;
    e.type = type;
    e.x = p.x;
    e.y = p.y;
    e.modifiers = m;
    view_->plot = ZRect{0, 0, 400, 200};
    return bars_.OnEvent(*view_, e);
  }

  float values_[256] = {};
  int32_t count_ = 4;
  ZHarmonicsGraph bars_;
  Changes changes_;
};

TEST_F(HarmonicsGraph, WithoutHarmonicsEveryEventIsUnhandled) {
  count_ = 0;
  for (const int32_t type : {ZControlEvent::kLeftDown, ZControlEvent::kMove, ZControlEvent::kLeftUp,
                             ZControlEvent::kRightDown, ZControlEvent::kRightUp, ZControlEvent::kRightDoubleClick})
    EXPECT_FALSE(Send(type, Unit(0.5, 0.5))) << type;
  EXPECT_EQ(changes_.count, 0);
}

TEST_F(HarmonicsGraph, DragsPaintEachBarFineAdjustAndStepsSnap) {
  // Beyond the last bar: unhandled, but the drag is armed.
  EXPECT_FALSE(Send(ZControlEvent::kLeftDown, ZPoint{450, 100}));
  EXPECT_TRUE(bars_.Pointer(0).leftDrag);
  EXPECT_EQ(bars_.GetCursorAt(*view_, ZPoint{0, 0}), ZHarmonicsGraph::kCursorDrag);
  // Four bars share 400 pixels, so each is 100 wide: x = 120 falls on index 1, and y = 50 of 200
  // is the value 0.75.
  EXPECT_TRUE(Send(ZControlEvent::kMove, Unit(0.3, 0.75)));
  EXPECT_FLOAT_EQ(values_[1], 0.75f) << "moving onto a bar paints it";
  EXPECT_TRUE(Send(ZControlEvent::kMove, Unit(0.6, 0.25)));
  EXPECT_FLOAT_EQ(values_[2], 0.25f);
  // Two events for two painted bars: the press beyond the last bar armed the drag but reported no
  // change.
  EXPECT_EQ(changes_.count, 2);
  EXPECT_EQ(changes_.index, 2);
  EXPECT_TRUE(Send(ZControlEvent::kLeftUp, Unit(0.6, 0.25)));
  EXPECT_FALSE(Send(ZControlEvent::kLeftUp, Unit(0.6, 0.25))) << "an up without its down";
  EXPECT_EQ(bars_.GetCursorAt(*view_, ZPoint{0, 0}), 0);
  // Ctrl: 100 pixels up is 0.1 on 0..1, on the captured harmonic only.
  values_[0] = 0.2f;
  const ZPoint start = Unit(0.1, 0.5);
  EXPECT_TRUE(Send(ZControlEvent::kLeftDown, start, kCtrl));
  EXPECT_FLOAT_EQ(values_[0], 0.2f) << "no movement, no change";
  // Ends at x = 340, over the last bar, yet only the captured first bar changes: 0.2 + 0.1 = 0.3.
  // A plain drag covers the whole range in 200 pixels, so Ctrl is five times finer.
  Send(ZControlEvent::kMove, ZPoint{start.x + 300, start.y - 100}, kCtrl);
  EXPECT_NEAR(values_[0], 0.3, 1e-6);
  EXPECT_FLOAT_EQ(values_[3], 0.0f);
  Send(ZControlEvent::kLeftUp, start);
  // Steps 5: 0.6 is rint(2.4) = 2 of 4, so 0.5.
  bars_.Steps = 5;
  Send(ZControlEvent::kLeftDown, Unit(0.9, 0.6));
  EXPECT_FLOAT_EQ(values_[3], 0.5f);
  Send(ZControlEvent::kLeftUp, Unit(0.9, 0.6));
  // Focus lost clears every pointer.
  Send(ZControlEvent::kLeftDown, Unit(0.1, 0.5));
  // No button-up is sent, so it is the lost focus that has to end the drag.
  Send(ZControlEvent::kFocusLost, Unit(0.1, 0.5));
  for (int32_t n = 0; n < ZHarmonicsGraph::kPointerCount; ++n) EXPECT_FALSE(bars_.Pointer(n).leftDrag);
}

TEST_F(HarmonicsGraph, RightClickResetsOrOpensTheMenuByTheOptionAndCtrl) {
  // Unlike the left press at the same point, which is reported as unhandled.
  EXPECT_TRUE(Send(ZControlEvent::kRightDown, ZPoint{450, 100})) << "handled beyond the last bar";
  Send(ZControlEvent::kRightUp, ZPoint{450, 100});
  EXPECT_EQ(changes_.count, 0) << "and nothing done";
  // Each case gives the option, the modifiers held and whether the bar goes back to its default.
  // Ctrl alone swaps what the option selects; Ctrl with Shift does not reset while the option is
  // off.
  struct Case {
    bool option;
    uint8_t modifiers;
    bool resets;
  };
  // The menu runs modal without a platform window and answers nothing, so a
  // gesture that opens it leaves the value.
  for (const Case c : {Case{false, 0, false}, Case{false, kCtrl, true}, Case{false, kCtrl | kShift, false},
                       Case{true, 0, true}, Case{true, kCtrl, false}}) {
    bars_.RightClickResets = c.option;
    bars_.DefaultValue = 0.125;
    // Written anew for each case, since an earlier case may have reset the bar. 0.9 differs from
    // the default, so a reset shows.
    values_[2] = 0.9f;
    EXPECT_TRUE(Send(ZControlEvent::kRightDown, Unit(0.6, 0.5), c.modifiers));
    Send(ZControlEvent::kRightUp, Unit(0.6, 0.5), c.modifiers);
    EXPECT_FLOAT_EQ(values_[2], c.resets ? 0.125f : 0.9f) << c.option << " " << int{c.modifiers};
  }
}

// Indexes start at 0 and harmonics at 1, so index 7 is harmonic 8 = 2 to the power 3, labelled +3
// oct. Harmonics that are not powers of two give an empty text and are left out of the string.
TEST(HarmonicsGraphLabels, FundamentalAndOctavesAreLabelled) {
  std::string labels;
  for (int32_t i = 0; i < 16; ++i) {
    const ZString text = ZHarmonicsGraph::LabelOf(i);
    if (!text.IsEmpty()) labels += std::to_string(i + 1) + "=" + zplatform::ToUtf8(text) + ";";
  }
  EXPECT_EQ(labels, "1=Fundamental;2=+1 oct;4=+2 oct;8=+3 oct;16=+4 oct;");
}

class HarmonicsGraphPicture : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
  }
  // Builds a new window and editor around the caller's graph, paints it the given number of times
  // and returns the picture. The graph outlives the window, so whatever it caches carries over to
  // the next call.
  ZBitmap Painted(ZHarmonicsGraph& graph, int32_t repaints) {
    style.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(ZString("1.0")));
    style.Initialize(nullptr);
    testsupport::Styled<ZControl> window(nullptr, 2);
    window.CaptionKind = 0;
    auto* editor = new ZGraphEditor(&window, ZString("Magnitudes"));
    editor->AddGraph(&graph, 0);
    window.SetStyle(&style);
    window.SetBounds(0, 0, 480, 240);
    // The client control: it gets the client area inside the window's frame.
    window.SetMainControl(editor);
    // A solid background gives pixels that nothing paints a known colour, so pictures from
    // separate calls can be compared.
    ZBitmap picture = testsupport::SolidBitmap(480, 240, 0xFF202830u);
    for (int32_t k = 0; k < repaints; ++k) {
      ZDrawerToZBitmap drawer(&picture);
      window.LayoutActive = true;
      // Marked again on each round, so a repaint goes through layout as well as painting.
      window.MarkLayoutDirty();
      window.PerformPaintDispatch(drawer, window.RectInWindow());
    }
    EXPECT_EQ(testsupport::ExpectZoomButtonsWhole(window), 8);
    // The window is local and the graph belongs to the caller, so it is taken out before the
    // window goes.
    editor->RemoveGraph(&graph);
    return picture;
  }
  ZTexturedStyle style;
};

TEST_F(HarmonicsGraphPicture, SixteenHarmonicsShowOctaveColumnsAndTurnedLabels) {
  float values[256] = {};
  // Heights fall as 1, 1/2, 1/3 down to 1/16, so neighbouring bars differ.
  for (int32_t i = 0; i < 16; ++i) values[i] = 1.0f / static_cast<float>(i + 1);
  int32_t count = 16;
  ZHarmonicsGraph graph;
  graph.Values = values;
  graph.Count = &count;
  const ZBitmap once = Painted(graph, 1);
  EXPECT_EQ(graph.CachedLabels(), 5) << "one mask a labelled harmonic";
  EXPECT_EQ(graph.RenderedLabels(), 5);
  // With this call the graph has been painted three times in two windows, and the count of
  // rendered masks is still 5: moving to another editor does not drop the cache.
  Painted(graph, 2);
  EXPECT_EQ(graph.RenderedLabels(), 5) << "repaints render no mask again";
  testsupport::ExpectMatchesGolden(once, SOLMERION_GOLDEN_DIR, "graphs-harmonics-sixteen.png");
}

TEST_F(HarmonicsGraphPicture, NoHarmonicsPaintNothing) {
  float values[256] = {};
  // The graph has values to read, but a count of 0 means no bars and no label masks.
  int32_t count = 0;
  ZHarmonicsGraph graph;
  graph.Values = values;
  graph.Count = &count;
  ZHarmonicsGraph none;  // not added: the same view without any bar graph
  int32_t zero = 0;
  none.Count = &zero;
  const ZBitmap with = Painted(graph, 1);
  EXPECT_EQ(graph.CachedLabels(), 0);
  const ZBitmap without = Painted(none, 1);
  // Counts the differing pixels instead of stopping at the first, so a failure tells how much of
  // the picture changed.
  int32_t differing = 0;
  for (int32_t y = 0; y < with.Height(); ++y)
    for (int32_t x = 0; x < with.Width(); ++x) differing += with.Pixel(x, y) != without.Pixel(x, y) ? 1 : 0;
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace harmonics_graph_test
