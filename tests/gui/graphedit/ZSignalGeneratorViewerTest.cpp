// The signal generator's preview over a real generator, headless: what a
// paint draws (recorded), the phase it edits by drag, double click and
// wheel, and the shape segment reader it paints with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/ZControlDrawer.h"
#include "graphics/ZStyleQueries.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/graphedit/ZSignalGeneratorViewer.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZNullDrawer.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace signal_viewer_test {
namespace {

// The drawing calls a paint makes.
class Recording : public ZNullDrawer {
 public:
  // The pen is dropped: the tests check where a line runs, not how it looks.
  void Line(ZPoint from, ZPoint to, ZPen) override { lines.push_back({from, to}); }
  void PaintHorizontalGraph(const ZPointFArray& points, int32_t, ZColor, ZColor, ZDrawMode, ZPoint) override {
    // Only the count is kept; the tests read the coordinates from the poly line instead.
    graphPoints = points.Count();
  }
  void PaintHorizontalPolyLine(const ZPointFArray& points, ZPen, ZPoint) override {
    // The points are copied because the array belongs to the caller, while the recording is read
    // after the paint has returned.
    curve.assign(points.Data(), points.Data() + points.Count());
  }
  void FillRectangle(ZRect rect, ZColor, ZDrawMode) override { fills.push_back(rect); }
  void AlignedTextOut(ZFont*, ZRect, const ZString& text, uint8_t, ZColor, ZDrawMode) override {
    texts.push_back(zplatform::ToUtf8(text));
  }
  std::vector<std::pair<ZPoint, ZPoint>> lines;
  // -1 means that no graph was painted at all, which a graph of zero points would not show.
  int32_t graphPoints = -1;
  std::vector<ZPointF> curve;
  std::vector<ZRect> fills;
  std::vector<std::string> texts;
};

// A style that answers opaque white and a line width of 1.
class Answers : public ZStyleQueries {
 public:
  ZAlphaMask* GetIcon(int32_t, const ZControl*, uint8_t) override { return nullptr; }
  ZBitmap* GetBitmap(int32_t, const ZControl*, uint8_t) override { return nullptr; }
  // A null font is enough here, since the recorder takes the text and ignores the font.
  ZFont* GetFont(int32_t, const ZControl*, uint8_t) override { return nullptr; }
  ZColor GetColor(int32_t, const ZControl*, uint8_t) override { return ZColor(0xFFFFFFFFu); }
  ZColor AdjustColor(ZColor c, const ZControl*, uint8_t) override { return c; }
  int32_t GetMetric(int32_t) override { return 1; }
  // Scaling by one lets the tests state their expected positions in plain pixels.
  int32_t ScaleX(int32_t v) override { return v; }
  int32_t ScaleY(int32_t v) override { return v; }
  uint8_t HaloStrength(const ZControl*) override { return 0; }
  int32_t FontIndexOf(const ZControl*) override { return 0; }
};

class Viewer : public ::testing::Test {
 protected:
  // Replaces the viewer of an earlier call, so one test can try several sizes. The generator stays
  // the same, and so do the settings a test has already put into it.
  ZSignalGeneratorViewer& Make(int32_t w, int32_t h) {
    viewer = std::make_unique<ZSignalGeneratorViewer>(windows.Root(), ZString("Viewer"), generator);
    viewer->SetBounds(0, 0, w, h);
    // The viewer edits the phase through this pointer, so the tests read the result straight from
    // the generator's settings.
    viewer->Phase = &generator.Settings.Phase;
    return *viewer;
  }
  // Each call records into a fresh object, so the counts a test checks belong to a single paint.
  Recording Paint() {
    Recording inner;
    ZControlDrawer drawer(&inner, ZPoint{0, 0});
    drawer.control = viewer.get();
    drawer.style = &answers;
    viewer->PaintContent(drawer);
    return inner;
  }
  // The default y of 50 lies inside the 100 pixel high controls the events are sent to; most of
  // these tests vary x alone.
  ZControlEvent Event(int32_t type, int32_t x, int32_t y = 50) {
    ZControlEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.control = viewer.get();
    return e;
  }

  testsupport::TempFolder folder;
  testsupport::RecordedWindowsScope windows;
  // Declared before the viewer and therefore destroyed after it: the viewer holds a reference and
  // a pointer into this object.
  ZSignalGenerator generator;
  Answers answers;
  std::unique_ptr<ZSignalGeneratorViewer> viewer;
};

TEST_F(Viewer, ASmallControlDrawsOnlyTheCentreLineAndALargerOneTheCurve) {
  // One size is too narrow but high enough, the other too low but wide enough, so either dimension
  // alone must suppress the curve.
  for (const auto& [w, h] : {std::pair{10, 100}, std::pair{200, 11}}) {
    Make(w, h);
    const Recording r = Paint();
    ASSERT_EQ(r.lines.size(), 1u) << w << "x" << h;
    EXPECT_EQ(r.lines[0].first.x, 5);
    // The middle row by integer division: 49 for a height of 100 and 5 for a height of 11.
    EXPECT_EQ(r.lines[0].first.y, (h - 1) / 2);
    EXPECT_EQ(r.graphPoints, -1) << w << "x" << h;
    EXPECT_TRUE(r.curve.empty());
  }
  Make(200, 100);
  const Recording r = Paint();
  ASSERT_EQ(r.curve.size(), 190u) << "one point per column from 5 to 194";
  EXPECT_EQ(r.graphPoints, 190);
  EXPECT_EQ(r.curve.front().x, 5.0);
  // The default sine: a = (99 - 9) / 2 = 45 around row 99 - 45 - 5 = 49.
  double top = 1e9, bottom = -1e9;
  for (const ZPointF& p : r.curve) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  EXPECT_NEAR(top, 49 - 45, 1.0);
  EXPECT_NEAR(bottom, 49 + 45, 1.0);
}

TEST_F(Viewer, DragDoubleClickAndWheelEditThePhaseWithinItsRange) {
  Make(200, 100);
  // Starting just below the limit, the drag from 50 to 250 adds 200 / 200 = 1 and would reach 1.99
  // without the clamp.
  generator.Settings.Phase = 0.99;
  EXPECT_NE(viewer->OnEvent(Event(ZControlEvent::kLeftDown, 50)), 0);
  EXPECT_TRUE(viewer->Dragging());
  // The cursor is hidden only for the drag; the same point answers with the size arrows once the
  // button is up.
  EXPECT_EQ(viewer->GetCursorAt(ZPoint{50, 50}), ZSignalGeneratorViewer::kNoCursor);
  viewer->OnEvent(Event(ZControlEvent::kMove, 250));
  EXPECT_EQ(generator.Settings.Phase, 1.0) << "a drag of one width clamps at 1";
  viewer->OnEvent(Event(ZControlEvent::kLeftUp, 250));
  EXPECT_FALSE(viewer->Dragging());
  EXPECT_EQ(viewer->GetCursorAt(ZPoint{50, 50}), ZSignalGeneratorViewer::kSizeArrows);
  // This also gives the wheel steps below their starting value of 0.
  viewer->OnEvent(Event(ZControlEvent::kLeftDoubleClick, 50));
  EXPECT_EQ(generator.Settings.Phase, 0.0);

  // The rows build on each other. A delta of 120 is one step of 0.01, yet 60 still moves a whole
  // step: 0 + 0.01, + 0.02, - 0.01. With Shift held, the last row leaves the phase at 0.02.
  const struct {
    int32_t delta;
    uint8_t modifiers;
    double phase;
  } wheels[] = {{60, 0, 0.01}, {240, 0, 0.03}, {-120, 0, 0.02}, {240, ZControlEvent::kShiftKey, 0.02}};
  for (const auto& w : wheels) {
    ZControlEvent e = Event(ZControlEvent::kWheel, 50);
    e.value = w.delta;
    e.modifiers = w.modifiers;
    viewer->OnEvent(e);
    // The steps of 0.01 have no exact binary form, hence a tolerance instead of equality.
    EXPECT_NEAR(generator.Settings.Phase, w.phase, 1e-12) << w.delta << " " << int(w.modifiers);
  }
}

TEST_F(Viewer, ATouchDragsAnchorFollowsTheContact) {
  Make(200, 100);
  generator.Settings.Phase = 0.0;
  viewer->OnEvent(Event(ZControlEvent::kLeftDown, 100));
  ZControlEvent move = Event(ZControlEvent::kMove, 120, 60);
  move.touch = 1;
  viewer->OnEvent(move);
  // 20 pixels of a width of 200 are 0.1; the 10 pixels the contact also moved down add nothing.
  EXPECT_NEAR(generator.Settings.Phase, 0.1, 1e-12);
  // The anchor takes over both coordinates of the contact, although only x changes the phase.
  EXPECT_EQ(viewer->Anchor().x, 120);
  EXPECT_EQ(viewer->Anchor().y, 60);
}

TEST_F(Viewer, ThePositionMarkerAndTheCustomDepthText) {
  Make(209, 100);  // (right - left - 9) = 199
  // The flag is static and shared by all generators, so its earlier value is kept and put back
  // below for the tests that follow.
  const bool shown = ZSignalGenerator::ShowHighlightPosition.load();
  ZSignalGenerator::ShowHighlightPosition = true;
  generator.HighlightPosition = 2.25;
  Recording r = Paint();
  ASSERT_EQ(r.fills.size(), 1u);
  // Only the fraction of the position counts: 2.25 gives 0.25, 199 * 0.25 = 49.75 rounds to 50,
  // and the marker starts at column 55.
  EXPECT_EQ(r.fills[0].left, 5 + static_cast<int32_t>(std::nearbyint(199 * 0.25)));
  // A negative position draws no marker even while the flag is on.
  generator.HighlightPosition = -1.0;
  EXPECT_TRUE(Paint().fills.empty());
  ZSignalGenerator::ShowHighlightPosition = shown;

  // The render keeps the depth only while a custom sample is there.
  generator.CustomSample = true;
  generator.Settings.CustomDepth = 0.5;
  r = Paint();
  ASSERT_EQ(r.texts.size(), 1u);
  EXPECT_EQ(r.texts[0], "Custom sample depth: 50.0%");
  // A small depth gets two decimals, where 50.0% above has one.
  generator.Settings.CustomDepth = 0.005;
  EXPECT_EQ(Paint().texts.at(0), "Custom sample depth: 0.50%");
  // At depth zero the text goes away although the custom sample is still there.
  generator.Settings.CustomDepth = 0.0;
  EXPECT_TRUE(Paint().texts.empty());
}

// A paint changes nothing it paints: the user's depth without a sample and
// a shape out of range stay for a later save, and no depth text shows.
TEST_F(Viewer, APaintLeavesTheSettings) {
  Make(209, 100);
  generator.CustomSample = false;
  generator.Settings.CustomDepth = 0.6;
  generator.Settings.Shape = 21.0;
  EXPECT_TRUE(Paint().texts.empty());
  EXPECT_EQ(generator.Settings.CustomDepth, 0.6);
  EXPECT_EQ(generator.Settings.Shape, 21.0);
}

TEST(RenderShapeSegment, ReadsTheTableAndReturnsTheNextPhase) {
  // Three extra entries: one guard before the period and two after it, so an interpolation can
  // read the neighbours of any sample without wrapping its index. Sample i is stored at i + 1.
  std::vector<float> guarded(kWavetableLength + 3);
  for (int32_t i = 0; i < kWavetableLength; ++i)
    guarded[static_cast<size_t>(i) + 1] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / kWavetableLength));
  // The guards continue the period: the last sample stands before the first, and the first two
  // follow the last.
  guarded[0] = guarded[kWavetableLength];
  guarded[kWavetableLength + 1] = guarded[1];
  guarded[kWavetableLength + 2] = guarded[2];
  // The reference points at sample 0, one entry in, which makes index -1 valid.
  WavetableRef table{guarded.data() + 1};
  std::vector<float> out(64);
  // 64 samples at 1/64 of a period each cover the table once. The check below adds 1e-6 before
  // taking the remainder, so a result slightly under 1 counts as 0 too.
  const double next = RenderShapeSegment(&table, 0, out.data(), 0.0, 1.0 / 64, 0.0, 0.0, 64, false);
  // One whole period: the phase just short of 1, which the next call
  // takes as 0.
  EXPECT_NEAR(std::fmod(next + 1e-6, 1.0), 0.0, 1e-5) << next;
  EXPECT_NEAR(out[16], 1.0f, 1e-3) << "a quarter period";
  EXPECT_NEAR(out[48], -1.0f, 1e-3);
  std::vector<float> cubic(64);
  // Starting at phase 0.25 puts the sine's peak into the first output, which shows that the start
  // phase is honoured.
  RenderShapeSegment(&table, 0, cubic.data(), 0.25, 1.0 / 64, 0.0, 0.0, 64, true);
  EXPECT_NEAR(cubic[0], 1.0f, 1e-3) << "from a quarter period on";
}

}  // namespace
}  // namespace signal_viewer_test
