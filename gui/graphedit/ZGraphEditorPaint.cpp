// The graph editor's paint: axis lines, the labels and grid lines of the
// three axes (from their mark lists when set, evenly spaced otherwise),
// then the graphs, last to first, those on top in a second pass, and over
// them the crosshair, the info box or readout and the zoom rectangle.
#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "graphics/ZClipGuard.h"
#include "graphics/ZControlDrawer.h"
#include "gui/graphedit/ZGraphBoxes.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/widgets/ZGraphAxis.h"

namespace {

// Clamps before narrowing to a byte, as 256 would otherwise wrap to 0 and make the colour vanish.
ZColor GraphWithAlpha(ZColor c, int32_t alpha) {
  c.SetAlpha(static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
  return c;
}

}  // namespace

struct ZGraphPaintColours {
  ZColor text, major, minor;
};

// Holds what one paint of the axes needs: references to the editor and drawer, the scaled label
// spacings sX and sY, and the plot's edges. PaintContent fills it by position, so the order of the
// fields must match that initializer.
struct ZGraphEditorPainter {
  ZGraphEditor& g;
  ZDrawer& d;
  ZGraphPaintColours colours;
  ZFont* font;
  int32_t sX, sY;
  int32_t L, T0, R, B;

  // Rectangles include their right and bottom edges, so equal left and right make a line one pixel
  // wide.
  void VLine(int32_t x, ZColor c) { d.FillRectangle({x, std::min(T0, B), x, std::max(T0, B)}, c, kDrawAlphaBlend); }
  void HLine(int32_t y, ZColor c) { d.FillRectangle({std::min(L, R), y, std::max(L, R), y}, c, kDrawAlphaBlend); }
  void Text(const ZRect& rect, const ZString& text, uint8_t code) {
    d.DrawAlignedText(font, rect, text, code, colours.text, kDrawAlphaBlend);
  }

  // Writes the values at the two view ends, then as many labels between them as the spacing
  // allows. With 500 pixels and a spacing of 100, n is 5 and four inner labels stand 100 pixels
  // apart.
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
      // Multiplying before dividing keeps rounding errors from adding up: 500 pixels in 3 parts
      // give 166 and 333, not 166 and 332.
      const int32_t x = L + i * w / n;
      Text({x - g.XLabelSpacing, B + 1, x + g.XLabelSpacing, g.ClientRect.bottom},
           g.FormatX(text, vs + i * (ve - vs) * (1.0 / n)), 25);
    }
  }

  // Serves both sides. Without its follow flag a side shows its full range whatever the zoom; the
  // right side's flag is in DecorationFlags, the left one's in ViewFlags.
  void DefaultSideLabels(bool right) {
    ZString text;
    const bool follows = right ? (g.DecorationFlags & ZGraphEditor::kRightLabelsFollowZoom) != 0
                               : (g.ViewFlags & ZGraphEditor::kLeftLabelsFollowZoom) != 0;
    const double lo = right ? g.RightMin : g.YMin, hi = right ? g.RightMax : g.YMax;
    const double vb = follows ? lo + (hi - lo) * g.YStart.Get() : lo;
    const double vt = follows ? lo + (hi - lo) * g.YEnd.Get() : hi;
    // The return type is spelled out because a deduced one would copy the text on each call.
    const auto format = [&](double v) -> ZString& { return right ? g.FormatRight(text, v) : g.FormatY(text, v); };
    const int32_t from = right ? R + 4 : g.ClientRect.left, to = right ? g.ClientRect.right : L - 4;
    Text({from, T0, to, B}, format(vb), right ? 20 : 22);
    Text({from, T0, to, B}, format(vt), right ? 16 : 18);
    const int32_t h = B - T0 + 1;
    const int32_t n = sY > 0 ? h / sY : 0;
    for (int32_t i = 1; i < n; ++i) {
      // Counted up from the bottom, to match values that grow from vb to vt.
      const int32_t y = B - i * h / n;
      Text({from, y - 10, to, y + 10}, format(vb + i * (vt - vb) * (1.0 / n)), right ? 24 : 26);
    }
  }

  void DefaultVerticalGrid() {
    const int32_t w = R - L + 1;
    const int32_t minor = g.XMinorDivisions;
    // A division count of 0 or less switches off the major lines too, not only the minor ones.
    if (minor <= 0 || sX <= 0) return;
    // The last factor brings the lines closer when labels are further apart across than down. With
    // w = 600, sX = 100, sY = 50 and 5 divisions, count is 6 * 5 * 2 = 60: a line every 10 pixels,
    // and every fifth one, at 50 pixels, is major. A plot narrower than one spacing gives 0 and
    // the loop doesn't run.
    const int32_t count = (w / sX) * minor * std::max(1, sY > 0 ? sX / sY : 1);
    for (int32_t i = 1; i < count; ++i) VLine(L + i * w / count, i % minor == 0 ? colours.major : colours.minor);
  }

  void DefaultHorizontalGrid() {
    const int32_t h = B - T0 + 1;
    const int32_t minor = g.YMinorDivisions;
    if (minor <= 0 || sY <= 0) return;
    // The same rule with the axes swapped: only a vertical spacing at least twice the horizontal
    // one adds lines here.
    const int32_t count = (h / sY) * minor * std::max(1, sX > 0 ? sY / sX : 1);
    for (int32_t i = 1; i < count; ++i) HLine(B - i * h / count, i % minor == 0 ? colours.major : colours.minor);
  }

  // The placed labels of a laid-out axis in the text colour; the side
  // axes' captions keep to the plot's side (alignment 2 "right,center" on
  // the left, 1 "left,center" on the right).
  void DrawLabels(ZAxisLayout& layout, int32_t alignment) {
    // A negative alignment leaves the label's own in place, as the X axis wants.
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
  // labels' gaps; every line's value is kept for snapping.
  void MarkGrid(ZAxisLayout& layout, bool vertical, int32_t minor) {
    ZDoubleArray& values = vertical ? g.XGridValues : g.YGridValues;
    const auto line = [&](int32_t at, ZColor c, double value) {
      vertical ? VLine(at, c) : HLine(at, c);
      values.Add(value);
    };
    const size_t count = layout.labels.size();
    const size_t s = (g.DecorationFlags & ZGraphEditor::kAxisLines) != 0 ? 1 : 0;
    // Written as i + s < count because count - s would wrap round for an empty layout.
    for (size_t i = s; i + s < count; ++i)
      line(static_cast<int32_t>(layout.labels[i]->pixel), colours.major, layout.labels[i]->value);
    if (!layout.gridLines.empty()) {
      for (const ZAxisGridLine& grid : layout.gridLines)
        line(static_cast<int32_t>(grid.pixel), colours.minor, grid.value);
    } else if (minor > 0) {
      // Each gap is divided on its own, so unevenly placed labels still get matching minor lines.
      // From pixel 100 to 150 with 5 divisions they fall at 110, 120, 130 and 140; k stops before
      // minor because the next label has its own line.
      for (size_t i = 1; i < count; ++i) {
        const int32_t p0 = static_cast<int32_t>(layout.labels[i - 1]->pixel);
        const int32_t dp = static_cast<int32_t>(layout.labels[i]->pixel) - p0;
        const double u0 = layout.labels[i - 1]->value, du = layout.labels[i]->value - u0;
        for (int32_t k = 1; k < minor; ++k) line(p0 + k * dp / minor, colours.minor, u0 + k * du / minor);
      }
    }
  }

  // Unit marks take precedence over the axis object. The layout runs even with the labels off,
  // since the grid is built from it. Without marks, or when the layout fails, the evenly spaced
  // versions draw instead; they record no grid values, so Snap finds no lines of theirs.
  void XAxis() {
    ZGraphAxis* marks = g.XUnitMarks != nullptr ? g.XUnitMarks : g.XAxis;
    const bool labels = (g.ViewFlags & ZGraphEditor::kXLabels) != 0;
    const bool grid = (g.DecorationFlags & ZGraphEditor::kVerticalGrid) != 0;
    ZAxisLayout layout;
    if (marks != nullptr && marks->LayoutLabels(d, {L, B + 1, R, g.ClientRect.bottom}, ZGraphAxis::kHorizontal, layout,
                                                {4, labels}, g.XStart.Get(), g.XEnd.Get(), 3)) {
      // Reaches from the plot down to the client's bottom, as one clip has to cover both the grid
      // and the labels under it.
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

  // Works like XAxis, but lays out the full range 0 to 1 unless the labels follow the zoom. The
  // clip extends over the plot to R for the grid lines.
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

  // Draws no grid; the horizontal lines belong to the left axis. The kRightLabels flag is asked
  // only for the evenly spaced labels, not for marks.
  void RightAxis() {
    ZGraphAxis* marks = g.RightUnitMarks != nullptr ? g.RightUnitMarks : g.RightAxis;
    const bool follows = (g.DecorationFlags & ZGraphEditor::kRightLabelsFollowZoom) != 0;
    ZAxisLayout layout;
    if (marks != nullptr && marks->LayoutLabels(d, {R + 4, T0, g.ClientRect.right, B}, 2, layout, {4, true},
                                                follows ? g.YStart.Get() : 0.0, follows ? g.YEnd.Get() : 1.0, -1)) {
      ZClipGuard clip(d, {R, T0, g.ClientRect.right, B}, true);
      if (!clip.IsEmpty()) {
        // Has to come before DrawLabels, which paints the contents at once.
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
  // Runs before colours, spacings and plot edges are read, so what a handler changes in them
  // counts in this paint.
  PaintEvent.ExecuteImmediately(&notice);

  const ZColor cb = GetStyleColor(1);
  // One is added so that the shift by 8 keeps full strength: alpha 255 with a metric of 200 gives
  // 256 * 200 >> 8 = 200, and alpha 127 gives 100.
  const int32_t a = cb.Alpha() + 1;
  const ZColor contrast = GraphContrast(cb);
  const ZGraphPaintColours colours{GraphWithAlpha(cb, (a * (drawer.GetMetric(kMetricGraphUnitsAlpha) & 0xFF)) >> 8),
                        GraphWithAlpha(contrast, ((drawer.GetMetric(kMetricGraphGridAlpha) & 0xFF) * a) >> 8),
                        GraphWithAlpha(contrast, ((drawer.GetMetric(kMetricGraphGridSmallAlpha) & 0xFF) * a) >> 8)};
  ZGraphEditorPainter painter{*this,        drawer,         colours,          drawer.GetFont(3),
                              Scaled(XLabelSpacing), Scaled(YLabelSpacing), plot.left, plot.top, plot.right,
                              plot.bottom};
  // The guarded section: an axis that throws costs this paint its labels
  // and grid, never the graphs and overlays drawn after it.
  XGridValues.Free();
  YGridValues.Free();
  // Tells Snap that the lists are fresh and unsorted. With a flag left true it would run its
  // binary search on unsorted values.
  XGridPrepared = YGridPrepared = false;
  {
    ZClipGuard clip(drawer, drawer.GetClipRect(), false);
    try {
      if ((DecorationFlags & kAxisLines) != 0) {
        const ZPen pen{colours.text, 1, kDrawAlphaBlend};
        drawer.Line({plot.left, plot.bottom}, {plot.right, plot.bottom}, pen);
        drawer.Line({plot.left, plot.top}, {plot.left, plot.bottom}, pen);
      }
      // Taken after the axis lines, which therefore appear even when the lock can't be had, and
      // released before the graphs paint.
      ZLockGuard guard(DataLock);
      painter.XAxis();
      painter.LeftAxis();
      painter.RightAxis();
    } catch (const ZException&) {
      // The data lock could not be had, or an axis gave up: the next paint
      // tries again.
    } catch (...) {
      ZReportSystemException("ZGraphEditor::Paint axes");
    }
  }
  // Every paint clears the info text before the graphs: a graph's readout
  // shows while the pointer is over its point and is gone with the next
  // paint. A text set before the paint still shows in this one, unless a
  // graph sets its own.
  ZString pending = InfoText;
  InfoText = ZString();
  // Read once per paint, so the graphs and the overlays work with the same pointer position.
  MousePosition = PointerPosition();

  // Last to first, so that the first graph added lies on top of its pass.
  bool anyOnTop = false;
  // The first pass visits every graph and notes whether one is on top; without one the second pass
  // is skipped.
  for (const bool onTop : {false, true}) {
    if (onTop && !anyOnTop) break;
    for (size_t i = graphs_.size(); i-- > 0;) {
      ZGraph* graph = graphs_[i];
      const bool graphOnTop = (graph->flags & ZGraph::kOnTop) != 0;
      anyOnTop = anyOnTop || graphOnTop;
      // A graph with a layer control is painted by that control, so drawing it here would show it
      // twice.
      if (graphOnTop != onTop || !graph->IsVisible() || graph->layerControl != nullptr) continue;
      // One broken graph costs its own picture, not the others' or the
      // overlays over them.
      try {
        // The mapping is refreshed right before each paint, so the graph draws by the current zoom
        // and plot.
        graph->UpdateMapping(*this);
        graph->Paint(*this, drawer);
      } catch (const ZException&) {
      } catch (...) {
        ZReportSystemException("ZGraphEditor::Paint graphs");
      }
    }
  }
  if (InfoText.IsEmpty()) InfoText = pending;
  PaintOverlays(drawer);
  InfoText = ZString();
}

void ZGraphEditor::PaintOverlays(ZDrawer& drawer) {
  const ZPoint m = MousePosition;
  const bool inside = plot.Contains(m.x, m.y);
  if (inside && ((DecorationFlags & kCrosshair) != 0 || (CrosshairFlags & 0x01) != 0)) {
    ZColor k = drawer.GetColor(1);
    // Reduces the style's alpha to about 80/256 of itself: 255 becomes (20400 + 80) >> 8 = 80.
    k.SetAlpha(static_cast<uint8_t>((k.Alpha() * 80 + 80) >> 8));
    if ((CrosshairFlags & 0x01) != 0)
      drawer.FillRectangle({std::min(plot.left, plot.right), m.y, std::max(plot.left, plot.right), m.y}, k,
                           kDrawAlphaBlend);
    if ((DecorationFlags & kCrosshair) != 0)
      drawer.FillRectangle({m.x, std::min(plot.top, plot.bottom), m.x, std::max(plot.top, plot.bottom)}, k,
                           kDrawAlphaBlend);
  }
  // An info text replaces the readout, so at most one box is drawn.
  if (!InfoText.IsEmpty()) {
    DrawInfoBox(drawer, InfoText, InfoColor, InfoPosition);
  } else if (inside && (DecorationFlags & kReadout) != 0) {
    const double fx = XStart.Get() + (m.x - plot.left) * (XEnd.Get() - XStart.Get()) / (plot.right - plot.left);
    const double fy = YStart.Get() + (plot.bottom - m.y) * (YEnd.Get() - YStart.Get()) / (plot.bottom - plot.top);
    ZString text;
    // The fractions become values of the X range and the left axis; the right axis has no part in
    // the readout.
    FormatReadout(text, XMin + (XMax - XMin) * fx, YMin + (YMax - YMin) * fy);
    uint32_t colour = 0;
    DrawInfoBox(drawer, text, colour, {0x7FFFFFFF, 0x7FFFFFFF});
  }
  if ((ViewFlags & kZoomRectDrag) != 0) {
    // The reverse of FractionX and FractionY. The corners are kept as fractions, so the rectangle
    // stays on the same part of the graph if the view changes during the drag.
    const auto pixel = [&](double fx, double fy) {
      return ZPoint{static_cast<int32_t>(std::lround(plot.left + (fx - XStart.Get()) * (plot.right - plot.left) /
                                                                   (XEnd.Get() - XStart.Get()))),
                    static_cast<int32_t>(std::lround(plot.bottom + (YStart.Get() - fy) * (plot.bottom - plot.top) /
                                                                     (YEnd.Get() - YStart.Get())))};
    };
    const ZPoint a = pixel(DragX1, DragY1), b = pixel(DragX2, DragY2);
    ZRect rect{a.x, a.y, b.x, b.y};
    DrawHighlightRect(drawer, rect, 4);
  }
}

void ZGraphEditor::SetInfoText(const ZString& text, uint32_t colour) {
  InfoText = text;
  InfoColor = colour;
  // This value in x means "at the pointer". Each call resets the place, so a fixed position has to
  // be set afterwards.
  InfoPosition = {0x7FFFFFFF, 0x7FFFFFFF};
}

// Tries below and right of the point, then flips to the other side where the box would cross the
// plot's edge. With the bottom at 300, p.y = 280, an offset of 20 and h = 30, top would be 300, so
// it becomes 280 - 20 - 30 - 1 = 229. A box larger than the plot starts at its top or left edge
// and runs over the opposite one.
ZRect ZGraphEditor::PlaceBoxNear(ZPoint p, int32_t w, int32_t h, bool offsetX, bool offsetY) {
  const int32_t o = Scaled(20);
  const int32_t ox = offsetX ? o : 0, oy = offsetY ? o : 0;
  int32_t top = std::max(plot.top, p.y) + oy;
  if (top + h > plot.bottom) top = std::max(plot.top, std::min(plot.bottom, p.y) - oy - h - 1);
  int32_t left = std::max(plot.left, p.x) + ox;
  if (left + w > plot.right) left = std::max(plot.left, std::min(plot.right, p.x) - ox - w - 1);
  return {left, top, left + w - 1, top + h - 1};
}

void ZGraphEditor::DrawInfoBox(ZDrawer& drawer, const ZString& text, uint32_t& colour, ZPoint position) {
  ZFont* font = drawer.GetFont(-1);
  const ZTextSize size = font != nullptr ? font->GetTextSize(text) : ZTextSize{};
  const int32_t w = size.width + 4, h = size.height + 4;
  const bool nearPointer = position.x == 0x7FFFFFFF;
  ZRect rect = PlaceBoxNear(nearPointer ? MousePosition : position, w, h, nearPointer, nearPointer);
  ZColor textColour(colour);
  // Alpha 0 stands for "no colour chosen": a contrast to the style colour is used and written back
  // through the reference, so InfoColor keeps it until the next SetInfoText.
  if (textColour.Alpha() == 0) {
    const ZColor style = drawer.GetColor(1);
    textColour = GraphContrast(style);
    textColour.SetAlpha(style.Alpha());
    colour = textColour.Word();
  }
  const ZColor back = GraphContrast(textColour);
  // Luma weights in 16-bit fixed point; they add up to 65535, so the result fits a byte and white
  // gives 254.
  const auto grey = static_cast<uint8_t>((back.Red() * 19595 + back.Green() * 38469 + back.Blue() * 7471) >> 16);
  DrawTextBox(drawer, text, textColour, ZColor::FromRGBA(grey, grey, grey, textColour.Alpha()), font, rect);
}

// Returns the nearer neighbour of v in the list, or v itself when no line was recorded. With 0,
// 0.25, 0.5 and 1, v = 0.3 gives 0.25, and a tie such as 0.375 goes to the upper value, 0.5.
double ZGraphEditor::Snap(ZDoubleArray& values, bool& prepared, double v) {
  if (values.Count() == 0) return v;
  // The first call after a paint adds both ends and sorts; later calls reuse the list. It then has
  // at least three entries, so n - 2 below is a valid index.
  if (!prepared) {
    values.Add(0.0);
    values.Add(1.0);
    values.Sort();
    prepared = true;
  }
  const int32_t n = values.Count();
  const double* list = values.Data();
  int32_t a;
  if (list[0] - v > 1e-10) {
    a = 0;
  } else if (v - list[n - 1] > 1e-10) {
    a = n - 2;
  } else {
    // The last index whose value is below v or within 1e-10 of it.
    int32_t lo = 0, hi = n - 1;
    while (lo < hi) {
      // Rounds up, because with hi = lo + 1 a mid equal to lo would repeat forever.
      const int32_t mid = (lo + hi + 1) / 2;
      if (list[mid] - v <= 1e-10) lo = mid;
      else hi = mid - 1;
    }
    // Keeps a + 1 inside the list when v lies on the last value.
    a = std::min(lo, n - 2);
  }
  return std::abs(v - list[a]) < std::abs(v - list[a + 1]) ? list[a] : list[a + 1];
}
