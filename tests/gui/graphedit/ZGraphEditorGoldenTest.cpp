// A 300 x 200 graph editor without graphs (both zoomers, X and left labels,
// both grids and the axis lines) painted by the software drawer with the
// built-in style at scales 1 and 1.5, compared with its golden.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZZoomScrollBar.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/widgets/ZGraphAxis.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZZoomButtonsInView.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZTestBaseStyle.h"

namespace graph_editor_golden_test {
namespace {

constexpr uint32_t kBackground = 0xFF202830u;

// Counts its paints.
class CountingGraph : public ZGraph {
 public:
  explicit CountingGraph(uint8_t startFlags) { flags = startFlags; }
  void Paint(ZGraphView&, ZDrawer&) override { ++paints; }
  int32_t paints = 0;
};

class ZGraphEditorGolden : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
  }
  ZBitmap Painted(const char* resize, const std::vector<ZGraph*>& graphs = {}, ZGraphAxis* xAxis = nullptr,
                  ZGraphAxis* leftAxis = nullptr, const std::function<void(ZGraphEditor&)>& inspect = {}) {
    style.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(ZString(resize)));
    style.Initialize(nullptr);
    testsupport::Styled<ZControl> window(nullptr, 2);
    window.CaptionKind = 0;
    auto* editor = new ZGraphEditor(&window, ZString("Graph"));
    for (ZGraph* graph : graphs) editor->AddGraph(graph, 0);
    editor->XAxis = xAxis;
    editor->LeftAxis = leftAxis;
    window.SetStyle(&style);
    const int32_t w = style.ScaleX(300), h = style.ScaleY(200);
    window.SetBounds(0, 0, w, h);
    // The client control: it gets the client area inside the window's frame.
    window.SetMainControl(editor);
    ZBitmap picture = testsupport::SolidBitmap(w, h, kBackground);
    ZDrawerToZBitmap drawer(&picture);
    window.LayoutActive = true;
    window.MarkLayoutDirty();
    window.PerformPaintDispatch(drawer, window.RectInWindow());
    if (inspect) inspect(*editor);
    return picture;
  }
  ZTexturedStyle style;
};

TEST_F(ZGraphEditorGolden, AnEmptyEditorAtBothScales) {
  testsupport::ExpectMatchesGolden(Painted("1"), SOLMERION_GOLDEN_DIR, "graphedit-empty-editor.png", 2);
  testsupport::ExpectMatchesGolden(Painted("1.5"), SOLMERION_GOLDEN_DIR, "graphedit-empty-editor-1.5.png", 2);
}

// The analyzer's axes: 20 Hz to 20 kHz below, -30 to 0 dB on the left.
TEST_F(ZGraphEditorGolden, AnEditorWithFrequencyAndDecibelAxes) {
  ZFrequencyAxis frequencies(20, 20000);
  ZGraphAxis decibels(-30, 0, 10, ZString("dB"));
  testsupport::ExpectMatchesGolden(Painted("1", {}, &frequencies, &decibels), SOLMERION_GOLDEN_DIR,
                                   "graphedit-axes-editor.png", 2);
}

// Each zoom bar's buttons (lock, zoom in, zoom out, default) lie whole
// inside the client area of the framed window the editor is the client
// control of, and inside their own bar, for each kind of view at every
// scale: the frame must never cut an icon.
TEST_F(ZGraphEditorGolden, EveryZoomButtonLiesInsideTheWindowAtEachScale) {
  ZFrequencyAxis frequencies(20, 20000);
  ZGraphAxis decibels(-30, 0, 10, ZString("dB"));
  const struct {
    const char* view;
    ZGraphAxis* x;
    ZGraphAxis* left;
  } views[] = {{"empty", nullptr, nullptr}, {"frequency and decibel axes", &frequencies, &decibels}};
  for (const auto& v : views) {
    for (const char* scale : {"1", "1.5", "2"}) {
      SCOPED_TRACE(::testing::Message() << v.view << " at " << scale);
      Painted(scale, {}, v.x, v.left, [&](ZGraphEditor& editor) {
        ZControl& window = *editor.Parent();
        EXPECT_EQ(testsupport::ExpectZoomButtonsWhole(window), 8);
        for (ZZoomScrollBar* bar : {editor.ZoomerX(), editor.ZoomerY()}) {
          ASSERT_NE(bar, nullptr);
          const ZRect own = bar->RectInWindow();
          for (ZButton* button :
               {bar->LockButton(), bar->ZoomInButton(), bar->ZoomOutButton(), bar->ZoomDefaultButton()}) {
            ASSERT_NE(button, nullptr);
            const ZRect r = button->RectInWindow();
            EXPECT_GE(r.top, own.top);
            EXPECT_LE(r.bottom, own.bottom);
            EXPECT_GE(r.left, own.left);
            EXPECT_LE(r.right, own.right);
          }
        }
      });
    }
  }
}

TEST_F(ZGraphEditorGolden, OnlyVisibleGraphsArePainted) {
  CountingGraph shown(ZGraph::kDefaultFlags), onTop(ZGraph::kDefaultFlags | ZGraph::kOnTop),
      hidden(ZGraph::kDefaultFlags & ~ZGraph::kVisible);
  Painted("1", {&shown, &onTop, &hidden});
  EXPECT_EQ(shown.paints, 1);
  EXPECT_EQ(onTop.paints, 1);
  EXPECT_EQ(hidden.paints, 0);
}

// Each zoom bar's thumb reads as a thumb: at rest (the whole range in view,
// the thumb spanning the track) and zoomed in its middle differs from the
// track, from the view's ground beside the bar, and it follows a scroll.
TEST_F(ZGraphEditorGolden, EachZoomBarsThumbStandsApartFromItsTrackAndMovesWithTheScroll) {
  Painted("1", {}, nullptr, nullptr, [&](ZGraphEditor& editor) {
    ZControl& window = *editor.Parent();
    const auto paint = [&] {
      ZBitmap picture = testsupport::SolidBitmap(window.Width(), window.Height(), kBackground);
      ZDrawerToZBitmap drawer(&picture);
      window.PerformPaintDispatch(drawer, window.RectInWindow());
      return picture;
    };
    for (ZZoomScrollBar* zoomer : {editor.ZoomerX(), editor.ZoomerY()}) {
      ASSERT_NE(zoomer, nullptr);
      ZScrollBar& bar = *zoomer->Bar();
      const bool vertical = zoomer->Vertical;
      const ZRect r = bar.RectInWindow();
      // A pixel on the bar's middle line, at `along` pixels from its start.
      const auto at = [&](const ZBitmap& picture, int32_t along) {
        return vertical ? picture.Pixel((r.left + r.right) / 2, r.top + along)
                        : picture.Pixel(r.left + along, (r.top + r.bottom) / 2);
      };
      // The view's ground just before the bar, across it.
      const auto ground = [&](const ZBitmap& picture) {
        const int32_t mid = (vertical ? r.bottom - r.top : r.right - r.left) / 2;
        return vertical ? picture.Pixel(r.left - 3, r.top + mid) : picture.Pixel(r.left + mid, r.top - 3);
      };
      const int32_t length = vertical ? r.bottom - r.top + 1 : r.right - r.left + 1;
      SCOPED_TRACE(vertical ? "vertical" : "horizontal");

      zoomer->ZoomDefault(false, true);
      ZBitmap rest = paint();
      const int32_t thumb = (bar.ThumbStart + bar.ThumbEnd) / 2;
      EXPECT_GT(bar.ThumbEnd - bar.ThumbStart, length / 2) << "the thumb spans the track at rest";
      EXPECT_GT(testsupport::ChannelDifference(at(rest, thumb), at(rest, bar.ThumbStart / 2)), 40)
          << "the thumb against the track's end " << std::hex << at(rest, thumb);
      EXPECT_GT(testsupport::ChannelDifference(at(rest, thumb), ground(rest)), 40)
          << "the thumb against the view " << std::hex << at(rest, thumb);

      for (int32_t i = 0; i < 6; ++i) zoomer->ZoomIn(false, true);
      zoomer->Scroll(100, false);  // to the start
      ZBitmap zoomed = paint();
      const int32_t start = bar.ThumbStart, end = bar.ThumbEnd;
      ASSERT_LT(end - start, length / 2) << "zoomed in, the thumb is short";
      const int32_t track = (end + length - 1) / 2;  // between the thumb and the far end
      EXPECT_GT(testsupport::ChannelDifference(at(zoomed, (start + end) / 2), at(zoomed, track)), 40)
          << "zoomed in, the thumb against the track";
      EXPECT_GT(testsupport::ChannelDifference(at(zoomed, (start + end) / 2), ground(zoomed)), 40);

      zoomer->Scroll(-8, false);  // towards the end, more than a view
      ZBitmap scrolled = paint();
      EXPECT_GT(bar.ThumbStart, end) << "eight steps of 0.15 of the view move the thumb past its old end";
      EXPECT_EQ(at(scrolled, (start + end) / 2), at(zoomed, track)) << "where the thumb was, the track shows";
      EXPECT_EQ(at(scrolled, (bar.ThumbStart + bar.ThumbEnd) / 2), at(zoomed, (start + end) / 2))
          << "the thumb looks the same where it went";
      zoomer->ZoomDefault(false, true);
    }
  });
}

}  // namespace
}  // namespace graph_editor_golden_test
