// The graph editor's paint recorded call by call: default labels and grid,
// grid lines kept for snapping, the overlays (crosshair, info box, readout,
// zoom rectangle), the order of the graphs and what a failure leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "core/ZLock.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/widgets/ZGraphAxis.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZRecordingDrawer.h"
#include "tests/support/ZReportCapture.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZTestBaseStyle.h"

namespace graph_editor_paint_test {
namespace {

// A larger surface than the recorder's own, and the texts as well.
class Recorder : public ZRecordingDrawer {
 public:
  Recorder() { clip = {0, 0, 599, 399}; }
  int32_t GetWidth() const override { return 600; }
  int32_t GetHeight() const override { return 400; }
  void AlignedTextOut(ZFont* font, ZRect rect, const ZString& text, uint8_t flags, ZColor color,
                      ZDrawMode mode) override {
    ZRecordingDrawer::AlignedTextOut(font, rect, text, flags, color, mode);
    texts.push_back({zplatform::ToUtf8(text), rect, flags, color});
  }
  struct Shown {
    std::string text;
    ZRect rect;
    uint8_t code;
    ZColor colour;
  };
  std::vector<Shown> texts;
};

// The pointer is wherever the test puts it.
class PointedEditor : public ZGraphEditor {
 public:
  using ZGraphEditor::ZGraphEditor;
  ZPoint pointer{-1000, -1000};

 protected:
  ZPoint PointerPosition() const override { return pointer; }
};

// Writes its name into the paint order; may throw.
class OrderGraph : public ZGraph {
 public:
  OrderGraph(std::string* order, char name, uint8_t startFlags = kDefaultFlags) : order_(order), name_(name) {
    flags = startFlags;
  }
  void Paint(ZGraphView&, ZDrawer&) override {
    *order_ += name_;
    if (throws) throw std::runtime_error("broken graph");
  }
  bool throws = false;

 private:
  std::string* order_;
  char name_;
};

class PaintCounter : public ZEventReceiver {
 public:
  void OnPaint(ZControlNotice*) { ++paints; }
  int32_t paints = 0;
};

class RefusingLock : public ZLock {
 public:
  bool Lock(bool, int32_t, bool) override { return false; }
  void Unlock(int32_t) override {}
};

class ThrowingAxis : public ZGraphAxis {
 public:
  ThrowingAxis() : ZGraphAxis(0, 4, 1, ZString("")) {}
  bool LayoutLabels(ZDrawer&, const ZRect&, int32_t, ZAxisLayout&, const ZAxisLayoutOptions&, double, double,
                    int32_t) override {
    throw std::logic_error("broken axis");
  }
};

class ZGraphEditorPaint : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(ZString("1")));
    style.Initialize(nullptr);
    window.CaptionKind = 0;
    editor = new PointedEditor(&window, ZString("Graph"));
    window.SetStyle(&style);
    // Plot width 300 (R - L + 1) whatever the margins.
    Place(360, 240);
    Place(360 + 300 - (editor->plot.right - editor->plot.left + 1), 240);
  }
  void Place(int32_t w, int32_t h) {
    window.SetBounds(0, 0, w, h);
    editor->SetBounds(0, 0, w, h);
    window.LayoutActive = true;
    window.MarkLayoutDirty();
    Recorder scratch;
    window.PerformPaintDispatch(scratch, window.RectInWindow());
  }
  Recorder Paint() {
    Recorder r;
    window.PerformPaintDispatch(r, window.RectInWindow());
    return r;
  }
  // The plot in the recorder's (window) coordinates.
  ZRect Plot() const {
    const ZPoint o = editor->PositionInWindow;
    const ZRect p = editor->plot;
    return {p.left + o.x, p.top + o.y, p.right + o.x, p.bottom + o.y};
  }
  void PointAt(ZPoint inWindow) {
    editor->pointer = {inWindow.x - editor->PositionInWindow.x, inWindow.y - editor->PositionInWindow.y};
  }
  // One-pixel-wide fills spanning the plot's height.
  std::vector<std::pair<int32_t, uint32_t>> VerticalLines(const Recorder& r) {
    std::vector<std::pair<int32_t, uint32_t>> lines;
    const ZRect p = Plot();
    for (const std::string& line : r.log) {
      int32_t a, b, c, d;
      unsigned colour;
      if (std::sscanf(line.c_str(), "FillRectangle (%d,%d,%d,%d) #%x", &a, &b, &c, &d, &colour) == 5 && a == c &&
          b == p.top && d == p.bottom)
        lines.emplace_back(a, colour);
    }
    return lines;
  }
  int32_t Count(const Recorder& r, const std::string& prefix) {
    int32_t n = 0;
    for (const std::string& line : r.log) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  const Recorder::Shown* FindText(const Recorder& r, const std::string& text) {
    for (const Recorder::Shown& t : r.texts)
      if (t.text == text) return &t;
    return nullptr;
  }

  ZTexturedStyle style;
  testsupport::Styled<ZControl> window{nullptr, 2};
  PointedEditor* editor = nullptr;
};

TEST_F(ZGraphEditorPaint, AnEmptyPlotPaintsNothingAndFiresNoPaintEvent) {
  PaintCounter counter;
  editor->PaintEvent.AddListener(&counter, &PaintCounter::OnPaint);
  std::string order;
  OrderGraph graph(&order, 'a');
  editor->AddGraph(&graph, 0);
  Paint();
  EXPECT_EQ(counter.paints, 1);
  EXPECT_EQ(order, "a");
  Place(30, 240);  // narrower than the margins
  ASSERT_TRUE(editor->plot.IsEmpty());
  const int32_t before = counter.paints;
  order.clear();
  Paint();
  EXPECT_EQ(counter.paints, before);
  EXPECT_EQ(order, "");
}

TEST_F(ZGraphEditorPaint, DefaultLabelsAndGridOfA300PixelPlot) {
  const ZRect p = Plot();
  ASSERT_EQ(p.right - p.left + 1, 300);
  const Recorder r = Paint();
  // X labels: the ends, then four centred at L + 60 ... L + 240.
  std::vector<Recorder::Shown> xLabels;
  for (const Recorder::Shown& t : r.texts)
    if (t.rect.top == p.bottom + 1) xLabels.push_back(t);
  ASSERT_EQ(xLabels.size(), 6u);
  EXPECT_EQ(xLabels[0].code, 24);
  EXPECT_EQ(xLabels[1].code, 26);
  for (int32_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(xLabels[1 + i].code, 25);
    EXPECT_EQ((xLabels[1 + i].rect.left + xLabels[1 + i].rect.right) / 2, p.left + 60 * i);
    EXPECT_EQ(xLabels[1 + i].rect.right - xLabels[1 + i].rect.left, 120);
  }
  // 39 lines at L + i x 300 / 40, every 4th one major (the stronger alpha).
  const auto lines = VerticalLines(r);
  ASSERT_EQ(lines.size(), 39u);
  for (int32_t i = 1; i <= 39; ++i) {
    EXPECT_EQ(lines[i - 1].first, p.left + i * 300 / 40) << i;
    const bool major = i % 4 == 0;
    EXPECT_EQ(lines[i - 1].second, major ? lines[3].second : lines[0].second) << i;
  }
  EXPECT_GT(lines[3].second >> 24, lines[0].second >> 24);
  // Default lines are not kept for snapping.
  EXPECT_EQ(editor->XGridValues.Count(), 0);
  EXPECT_DOUBLE_EQ(editor->SnapX(0.37), 0.37);
}

TEST_F(ZGraphEditorPaint, AMarkListWithAxisLinesKeepsItsInnerLinesForSnapping) {
  ZGraphAxis quarters(0, 4, 1, ZString(""));  // marks at 0, 0.25 ... 1
  editor->XAxis = &quarters;
  editor->XMinorDivisions = 0;
  Paint();
  const ZRect p = Plot();
  // The first and last major lines (0 and 1) are neither drawn nor kept.
  ASSERT_EQ(editor->XGridValues.Count(), 3);
  EXPECT_DOUBLE_EQ(editor->XGridValues[0], 0.25);
  EXPECT_DOUBLE_EQ(editor->XGridValues[2], 0.75);
  const auto lines = VerticalLines(Paint());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].first, p.left);
  // The ends are still offered.
  EXPECT_DOUBLE_EQ(editor->SnapX(0.1), 0.0);
  EXPECT_DOUBLE_EQ(editor->SnapX(0.95), 1.0);
  EXPECT_DOUBLE_EQ(editor->SnapX(0.3), 0.25);
  EXPECT_EQ(editor->XGridValues.Count(), 5);  // prepared once
  EXPECT_DOUBLE_EQ(editor->SnapX(0.55), 0.5);
  EXPECT_EQ(editor->XGridValues.Count(), 5);
  // Too few marks in view: the defaults instead.
  ZGraphAxis halves(0, 2, 1, ZString(""));
  editor->XAxis = &halves;
  editor->XStart.Set(0.3);
  editor->XEnd.Set(0.4);
  const Recorder r = Paint();
  EXPECT_EQ(editor->XGridValues.Count(), 0);
  int32_t ends = 0;
  for (const Recorder::Shown& t : r.texts) ends += t.rect.top == p.bottom + 1 && (t.code == 24 || t.code == 26);
  EXPECT_EQ(ends, 2);
}

TEST_F(ZGraphEditorPaint, SnapToTheNearestGridValue) {
  EXPECT_DOUBLE_EQ(editor->SnapX(0.4), 0.4);  // no grid
  struct Case {
    double v, snapped;
  } const cases[] = {{0.4, 0.5}, {0.3, 0.25}, {0.375, 0.5}, {0.1, 0.0}, {-3.0, 0.0}, {0.8, 1.0}, {7.0, 1.0},
                     {0.25, 0.25}, {0.5 + 1e-12, 0.5}};
  for (const Case& c : cases) {
    editor->YGridValues.Free();
    editor->YGridValues.Add(0.5);
    editor->YGridValues.Add(0.25);
    editor->YGridPrepared = false;
    EXPECT_DOUBLE_EQ(editor->SnapY(c.v), c.snapped) << c.v;
  }
}

TEST_F(ZGraphEditorPaint, CrosshairReadoutAndZoomRectangle) {
  const ZRect p = Plot();
  editor->DecorationFlags |= ZGraphEditor::kCrosshair;
  editor->CrosshairFlags = 0x01;
  PointAt({p.left - 3, p.top + 10});  // outside: nothing
  EXPECT_EQ(Count(Paint(), "FillRectangle (" + std::to_string(p.left) + "," + std::to_string(p.top + 10)), 0);
  PointAt({p.left + 50, p.top + 10});
  Recorder r = Paint();
  EXPECT_EQ(Count(r, "FillRectangle " + ZRecordingDrawer::Text(ZRect{p.left, p.top + 10, p.right, p.top + 10})), 1);
  EXPECT_EQ(Count(r, "FillRectangle " + ZRecordingDrawer::Text(ZRect{p.left + 50, p.top, p.left + 50, p.bottom})), 1);

  // The readout sits below right of the pointer, and flips above left of it
  // near the bottom-right corner.
  editor->DecorationFlags = ZGraphEditor::kReadout;
  r = Paint();
  ASSERT_EQ(r.texts.empty(), false);
  const Recorder::Shown& below = r.texts.back();
  EXPECT_GT(below.rect.left, p.left + 50);
  EXPECT_GT(below.rect.top, p.top + 10);
  PointAt({p.right - 2, p.bottom - 2});
  r = Paint();
  const Recorder::Shown& above = r.texts.back();
  EXPECT_LT(above.rect.right, p.right - 2);
  EXPECT_LT(above.rect.bottom, p.bottom - 2);
  EXPECT_NE(above.text.find('\n'), std::string::npos);  // X and Y texts

  // The zoom rectangle from (0.2, 0.3) to (0.6, 0.5) of the whole view.
  editor->DecorationFlags = 0;
  editor->ViewFlags |= ZGraphEditor::kZoomRectDrag;
  editor->DragX1 = 0.6, editor->DragY1 = 0.3, editor->DragX2 = 0.2, editor->DragY2 = 0.5;
  r = Paint();
  const int32_t w = p.right - p.left, h = p.bottom - p.top;
  const auto at = [](int32_t from, double offset) { return static_cast<int32_t>(std::lround(from + offset)); };
  const ZRect zoom{at(p.left, 0.2 * w), at(p.bottom, -0.5 * h), at(p.left, 0.6 * w), at(p.bottom, -0.3 * h)};
  EXPECT_EQ(Count(r, "Rectangle " + ZRecordingDrawer::Text(zoom) + " #ff040000"), 1);
  EXPECT_EQ(Count(r, "FillRectangle " + ZRecordingDrawer::Text(zoom)), 1);
}

TEST_F(ZGraphEditorPaint, AnInfoTextShowsOnceInAContrastingBox) {
  const ZRect p = Plot();
  PointAt({p.left + 20, p.top + 20});
  struct Case {
    uint32_t text, background;
  } const cases[] = {{0xFFFFFFFFu, 0xFF000000u}, {0xFF000000u, 0xFFFEFEFEu}};
  for (const Case& c : cases) {
    editor->SetInfoText(ZString("Hello"), c.text);
    const Recorder r = Paint();
    const Recorder::Shown* hello = FindText(r, "Hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->colour.Word(), c.text);
    EXPECT_EQ(hello->code, 0);
    const ZRect outline{hello->rect.left - 2, hello->rect.top - 2, hello->rect.right + 2, hello->rect.bottom + 2};
    char colour[16];
    std::snprintf(colour, sizeof colour, "#%08x", c.background);
    EXPECT_EQ(Count(r, "Rectangle " + ZRecordingDrawer::Text(outline) + " " + colour), 1) << colour;
    EXPECT_EQ(FindText(Paint(), "Hello"), nullptr);  // gone in the next paint
  }
}

TEST_F(ZGraphEditorPaint, GraphsOnTopPaintLastAndFailuresSpareTheOverlays) {
  std::string order;
  OrderGraph first(&order, 'a'), top(&order, 't', ZGraph::kDefaultFlags | ZGraph::kOnTop), last(&order, 'z');
  editor->AddGraph(&first, 0);
  editor->AddGraph(&top, 0);
  editor->AddGraph(&last, 0);
  Paint();
  EXPECT_EQ(order, "zat");

  // A lock that cannot be had costs the axes, not the graphs or crosshair.
  const ZRect p = Plot();
  editor->DecorationFlags |= ZGraphEditor::kCrosshair;
  PointAt({p.left + 50, p.top + 10});
  const std::string crosshair = "FillRectangle " + ZRecordingDrawer::Text(ZRect{p.left + 50, p.top, p.left + 50, p.bottom});
  RefusingLock refusing;
  editor->DataLock = &refusing;
  order.clear();
  Recorder r = Paint();
  EXPECT_EQ(order, "zat");
  EXPECT_EQ(VerticalLines(r).size(), 1u);  // the crosshair alone
  EXPECT_EQ(Count(r, crosshair), 1);
  editor->DataLock = nullptr;

  // A graph that throws something other than a framework exception is
  // reported once; the other graphs and the crosshair still paint.
  ZReportCapture reports;
  first.throws = true;
  order.clear();
  r = Paint();
  EXPECT_EQ(order, "zat");
  ASSERT_EQ(ZReportCapture::Reports().size(), 1u);
  EXPECT_EQ(ZReportCapture::Reports()[0], u"SYSTEM EXCEPTION! ZGraphEditor::Paint graphs");
  EXPECT_EQ(Count(r, crosshair), 1);
  first.throws = false;

  // An axis that throws ends the axes' section with a report; the graphs
  // and the crosshair still paint, and the clip is given back.
  ThrowingAxis broken;
  editor->LeftAxis = &broken;
  order.clear();
  r = Paint();
  editor->LeftAxis = nullptr;
  EXPECT_EQ(order, "zat");
  ASSERT_EQ(ZReportCapture::Reports().size(), 2u);
  EXPECT_EQ(ZReportCapture::Reports()[1], u"SYSTEM EXCEPTION! ZGraphEditor::Paint axes");
  EXPECT_EQ(Count(r, crosshair), 1);
  editor->RemoveGraph(&first);
  editor->RemoveGraph(&top);
  editor->RemoveGraph(&last);
}

}  // namespace
}  // namespace graph_editor_paint_test
