// The graph editor's paint: axis lines, the labels and grid lines of the
// three axes (from their mark lists when set, evenly spaced otherwise),
// then the graphs, last to first, those on top in a second pass.
#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "graphics/ZClipGuard.h"
#include "graphics/ZControlDrawer.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/widgets/ZGraphAxis.h"

namespace {

// A dark colour becomes the same hue at full brightness, a bright one
// black.
ZColor GraphContrast(ZColor c) {
  const int32_t m = std::max({c.Red(), c.Green(), c.Blue()});
  const int32_t k = m < 128 ? 255 : 0;
  if (m == 0) return ZColor::FromRGBA(255, 255, 255, 0);
  return ZColor::FromRGBA(static_cast<uint8_t>(c.Red() * k / m), static_cast<uint8_t>(c.Green() * k / m),
                          static_cast<uint8_t>(c.Blue() * k / m), 0);
}

ZColor GraphWithAlpha(ZColor c, int32_t alpha) {
  c.SetAlpha(static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
  return c;
}

}  // namespace

struct ZGraphPaintColours {
  ZColor text, major, minor;
};

struct ZGraphEditorPainter {
  ZGraphEditor& g;
  ZDrawer& d;
  ZGraphPaintColours colours;
  ZFont* font;
  int32_t sX, sY;
  int32_t L, T0, R, B;

  void VLine(int32_t x, ZColor c) { d.FillRectangle({x, std::min(T0, B), x, std::max(T0, B)}, c, kDrawAlphaBlend); }
  void HLine(int32_t y, ZColor c) { d.FillRectangle({std::min(L, R), y, std::max(L, R), y}, c, kDrawAlphaBlend); }
  void Text(const ZRect& rect, const ZString& text, uint8_t code) {
    d.AlignedTextOut(font, rect, text, code, colours.text, kDrawAlphaBlend);
  }

  void DefaultXLabels() {
    ZString text;
    const double vs = g.XMin + (g.XMax - g.XMin) * g.XStart.Get();
    const double ve = g.XMin + (g.XMax - g.XMin) * g.XEnd.Get();
    const ZRect band{L, B + 1, R, g.ClientRect.bottom};
    Text(band, g.FormatX(text, vs), 24);
    Text(band, g.FormatX(text, ve), 26);
    const int32_t w = R - L + 1;
    const int32_t n = sX > 0 ? w / sX : 0;
    for (int32_t i = 1; i < n; ++i) {
      const int32_t x = L + i * w / n;
      Text({x - g.XLabelSpacing, B + 1, x + g.XLabelSpacing, g.ClientRect.bottom},
           g.FormatX(text, vs + i * (ve - vs) * (1.0 / n)), 25);
    }
  }

  void DefaultSideLabels(bool right) {
    ZString text;
    const bool follows = right ? (g.DecorationFlags & ZGraphEditor::kRightLabelsFollowZoom) != 0
                               : (g.ViewFlags & ZGraphEditor::kLeftLabelsFollowZoom) != 0;
    const double lo = right ? g.RightMin : g.YMin, hi = right ? g.RightMax : g.YMax;
    const double vb = follows ? lo + (hi - lo) * g.YStart.Get() : lo;
    const double vt = follows ? lo + (hi - lo) * g.YEnd.Get() : hi;
    const auto format = [&](double v) -> ZString& { return right ? g.FormatRight(text, v) : g.FormatY(text, v); };
    const int32_t from = right ? R + 4 : g.ClientRect.left, to = right ? g.ClientRect.right : L - 4;
    Text({from, T0, to, B}, format(vb), right ? 20 : 22);
    Text({from, T0, to, B}, format(vt), right ? 16 : 18);
    const int32_t h = B - T0 + 1;
    const int32_t n = sY > 0 ? h / sY : 0;
    for (int32_t i = 1; i < n; ++i) {
      const int32_t y = B - i * h / n;
      Text({from, y - 10, to, y + 10}, format(vb + i * (vt - vb) * (1.0 / n)), right ? 24 : 26);
    }
  }

  void DefaultVerticalGrid() {
    const int32_t w = R - L + 1;
    const int32_t minor = g.XMinorDivisions;
    if (minor <= 0 || sX <= 0) return;
    const int32_t count = (w / sX) * minor * std::max(1, sY > 0 ? sX / sY : 1);
    for (int32_t i = 1; i < count; ++i) VLine(L + i * w / count, i % minor == 0 ? colours.major : colours.minor);
  }

  void DefaultHorizontalGrid() {
    const int32_t h = B - T0 + 1;
    const int32_t minor = g.YMinorDivisions;
    if (minor <= 0 || sY <= 0) return;
    const int32_t count = (h / sY) * minor * std::max(1, sX > 0 ? sY / sX : 1);
    for (int32_t i = 1; i < count; ++i) HLine(B - i * h / count, i % minor == 0 ? colours.major : colours.minor);
  }

  // The placed labels of a laid-out axis in the text colour; the side
  // axes' captions keep to the plot's side (alignment 2 "right,center" on
  // the left, 1 "left,center" on the right).
  void DrawLabels(ZAxisLayout& layout, int32_t alignment) {
    for (const auto& label : layout.labels) {
      ZControlContent& content = label->content.Edit();
      content.explicitColor = colours.text.Word();
      if (alignment >= 0) content.alignment = static_cast<uint8_t>(alignment);
      label->content->Paint(label->content, d, ZRect{label->left, label->top, label->right, label->bottom}, nullptr,
                            255);
    }
  }

  // Major lines at the placed labels (not the first and last with axis
  // lines), minor ones at the layout's grid lines or subdividing the
  // labels' gaps.
  void MarkGrid(ZAxisLayout& layout, bool vertical, int32_t minor) {
    const auto line = [&](int32_t at, ZColor c) { vertical ? VLine(at, c) : HLine(at, c); };
    const size_t count = layout.labels.size();
    const size_t s = (g.DecorationFlags & ZGraphEditor::kAxisLines) != 0 ? 1 : 0;
    for (size_t i = s; i + s < count; ++i) line(static_cast<int32_t>(layout.labels[i]->pixel), colours.major);
    if (!layout.gridLines.empty()) {
      for (const ZAxisGridLine& grid : layout.gridLines) line(static_cast<int32_t>(grid.pixel), colours.minor);
    } else if (minor > 0) {
      for (size_t i = 1; i < count; ++i) {
        const int32_t p0 = static_cast<int32_t>(layout.labels[i - 1]->pixel);
        const int32_t dp = static_cast<int32_t>(layout.labels[i]->pixel) - p0;
        for (int32_t k = 1; k < minor; ++k) line(p0 + k * dp / minor, colours.minor);
      }
    }
  }

  void XAxis() {
    ZGraphAxis* marks = g.XUnitMarks != nullptr ? g.XUnitMarks : g.XAxis;
    const bool labels = (g.ViewFlags & ZGraphEditor::kXLabels) != 0;
    const bool grid = (g.DecorationFlags & ZGraphEditor::kVerticalGrid) != 0;
    ZAxisLayout layout;
    if (marks != nullptr && marks->LayoutLabels(d, {L, B + 1, R, g.ClientRect.bottom}, ZGraphAxis::kHorizontal, layout,
                                                {4, labels}, g.XStart.Get(), g.XEnd.Get(), 3)) {
      ZClipGuard clip(d, {L, T0, R, g.ClientRect.bottom}, true);
      if (!clip.IsEmpty()) {
        if (labels) DrawLabels(layout, -1);
        if (grid) MarkGrid(layout, true, g.XMinorDivisions);
      }
      return;
    }
    if (labels) DefaultXLabels();
    if (grid) DefaultVerticalGrid();
  }

  void LeftAxis() {
    ZGraphAxis* marks = g.LeftUnitMarks != nullptr ? g.LeftUnitMarks : g.LeftAxis;
    const bool labels = (g.ViewFlags & ZGraphEditor::kLeftLabels) != 0;
    const bool grid = (g.DecorationFlags & ZGraphEditor::kHorizontalGrid) != 0;
    const bool follows = (g.ViewFlags & ZGraphEditor::kLeftLabelsFollowZoom) != 0;
    ZAxisLayout layout;
    if (marks != nullptr && marks->LayoutLabels(d, {g.ClientRect.left, T0, L - 4, B}, 2, layout, {4, labels},
                                                follows ? g.YStart.Get() : 0.0, follows ? g.YEnd.Get() : 1.0, 3)) {
      ZClipGuard clip(d, {g.ClientRect.left, T0, R, B}, true);
      if (!clip.IsEmpty()) {
        if (labels) DrawLabels(layout, 2);
        if (grid) MarkGrid(layout, false, g.YMinorDivisions);
      }
      return;
    }
    if (labels) DefaultSideLabels(false);
    if (grid) DefaultHorizontalGrid();
  }

  void RightAxis() {
    ZGraphAxis* marks = g.RightUnitMarks != nullptr ? g.RightUnitMarks : g.RightAxis;
    const bool follows = (g.DecorationFlags & ZGraphEditor::kRightLabelsFollowZoom) != 0;
    ZAxisLayout layout;
    if (marks != nullptr && marks->LayoutLabels(d, {R + 4, T0, g.ClientRect.right, B}, 2, layout, {4, true},
                                                follows ? g.YStart.Get() : 0.0, follows ? g.YEnd.Get() : 1.0, -1)) {
      ZClipGuard clip(d, {R, T0, g.ClientRect.right, B}, true);
      if (!clip.IsEmpty()) {
        for (const auto& label : layout.labels) label->content.Edit().fontIndex = 3;
        DrawLabels(layout, 1);
      }
      return;
    }
    if ((g.ViewFlags & ZGraphEditor::kRightLabels) != 0) DefaultSideLabels(true);
  }
};

void ZGraphEditor::PaintContent(ZControlDrawer& drawer) {
  if (plot.IsEmpty()) return;
  ZControlNotice notice;
  notice.control = this;
  PaintEvent.ExecuteImmediately(&notice);

  const ZColor cb = GetStyleColor(1);
  const int32_t a = cb.Alpha() + 1;
  const ZColor contrast = GraphContrast(cb);
  const ZGraphPaintColours colours{GraphWithAlpha(cb, (a * (drawer.GetMetric(kMetricGraphUnitsAlpha) & 0xFF)) >> 8),
                        GraphWithAlpha(contrast, ((drawer.GetMetric(kMetricGraphGridAlpha) & 0xFF) * a) >> 8),
                        GraphWithAlpha(contrast, ((drawer.GetMetric(kMetricGraphGridSmallAlpha) & 0xFF) * a) >> 8)};
  ZGraphEditorPainter painter{*this,        drawer,         colours,          drawer.GetFont(3),
                              Scaled(XLabelSpacing), Scaled(YLabelSpacing), plot.left, plot.top, plot.right,
                              plot.bottom};
  try {
    if ((DecorationFlags & kAxisLines) != 0) {
      const ZPen pen{colours.text, 1, kDrawAlphaBlend};
      drawer.Line({plot.left, plot.bottom}, {plot.right, plot.bottom}, pen);
      drawer.Line({plot.left, plot.top}, {plot.left, plot.bottom}, pen);
    }
    ZLockGuard guard(DataLock);
    painter.XAxis();
    painter.LeftAxis();
    painter.RightAxis();
  } catch (const ZException&) {
    // The data lock or an axis lock could not be had: this paint goes
    // without axes, the next one tries again.
  }
  InfoText = ZString();

  // Last to first, so that the first graph added lies on top of its pass.
  bool anyOnTop = false;
  for (const bool onTop : {false, true}) {
    if (onTop && !anyOnTop) break;
    for (size_t i = graphs_.size(); i-- > 0;) {
      ZGraph* graph = graphs_[i];
      const bool graphOnTop = (graph->flags & ZGraph::kOnTop) != 0;
      anyOnTop = anyOnTop || graphOnTop;
      if (graphOnTop != onTop || !graph->IsVisible() || graph->layerControl != nullptr) continue;
      graph->UpdateMapping(*this);
      graph->Paint(*this, drawer);
    }
  }
}
