// The envelope graph's geometry, hit tests, painting, binding and state.
#include "gui/graphedit/ZEnvelopeGraph.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/ZFormatter.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZGraphBoxes.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/styles/ZStyles.h"
#include "gui/widgets/ZGraphAxis.h"
#include "graphics/ZClipGuard.h"
#include "settings/ZStoreContext.h"

namespace {

// Null for a view that is not a graph editor; callers then do without snapping, style scaling and
// readouts.
ZGraphEditor* GeometryEditor(ZGraphView& view) { return dynamic_cast<ZGraphEditor*>(&view); }

// A view without zoom pointers counts as unzoomed, as the callers pass 0 for the start and 1 for
// the end.
double ZoomFraction(const double* v, double fallback) { return v != nullptr ? *v : fallback; }

// Clamps before the cast, which would otherwise wrap: 256 would become 0.
ZColor ColorWithAlpha(ZColor c, int32_t alpha) {
  c.SetAlpha(static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
  return c;
}

// Hit tests and pixels of the drawing truncate toward zero.
int32_t TruncatedPixel(double v) {
  // The negated test also catches NaN, which fails both comparisons and ends at -2000000000.
  // Converting NaN or a value beyond int32_t would be undefined, and the limit leaves headroom for
  // the hit tests, which subtract a pointer position from the result.
  if (!(v > -2.0e9 && v < 2.0e9)) return v > 0.0 ? 2000000000 : -2000000000;
  return static_cast<int32_t>(v);
}
// Same limits as TruncatedPixel, but halves go away from zero: 10.5 gives 11 where truncation
// gives 10.
int32_t RoundedPixel(double v) {
  if (!(v > -2.0e9 && v < 2.0e9)) return v > 0.0 ? 2000000000 : -2000000000;
  return static_cast<int32_t>(std::lround(v));
}

}  // namespace

ZEnvelopeGraph::ZEnvelopeGraph()
    : xUnitMarks_(std::make_unique<ZGraphAxis>(0.0, 1.0, 1, ZString())),
      yUnitMarks_(std::make_unique<ZGraphAxis>(0.0, 1.0, 1, ZString())) {
  xUnitMarks_->SetIntegerRange(0, 10, 1);
  yUnitMarks_->SetIntegerRange(0, 10, 1);
  // The own envelope must exist before the compile below dereferences it. OwnFlags starts as 0x3e
  // with kOwnsEnvelope clear, so this call finds nothing to delete and then sets the bit.
  CreateOwnEnvelope();
  curve_.Compile(*envelope_, true, true);
}

ZEnvelopeGraph::~ZEnvelopeGraph() {
  // The editor must not keep the unit marks this graph is about to free.
  if (ZGraphEditor* editor = view != nullptr ? GeometryEditor(*view) : nullptr) {
    // Each pointer is compared first, so marks or a lock that someone else gave the editor stay in
    // place.
    if (editor->XUnitMarks == xUnitMarks_.get()) editor->XUnitMarks = nullptr;
    if (editor->LeftUnitMarks == yUnitMarks_.get()) editor->LeftUnitMarks = nullptr;
    if (editor->DataLock == &lock_) editor->DataLock = nullptr;
  }
  if ((OwnFlags & kOwnsEnvelope) != 0) delete envelope_;
  envelope_ = nullptr;
}

// Binding the envelope already held changes only its ownership; the delete is skipped so that the
// pointer stays valid. Null is accepted, and the other methods test for it. No change event is
// sent and the curve is not compiled here.
void ZEnvelopeGraph::SetEnvelope(ZEnvelope* envelope, bool owned) {
  if ((OwnFlags & kOwnsEnvelope) != 0 && envelope_ != envelope) delete envelope_;
  envelope_ = envelope;
  OwnFlags = owned ? (OwnFlags | kOwnsEnvelope) : (OwnFlags & ~kOwnsEnvelope);
  provider_.ProviderFlags &= static_cast<uint8_t>(~0x01);
  // The indices and point addresses in these states refer to the former envelope, so a drag must
  // not carry over to the new one.
  for (PointerState& s : pointers_) s = PointerState{};
}

void ZEnvelopeGraph::CreateOwnEnvelope() {
  if ((OwnFlags & kOwnsEnvelope) != 0) delete envelope_;
  envelope_ = new ZEnvelope();
  OwnFlags |= kOwnsEnvelope;
  for (PointerState& s : pointers_) s = PointerState{};
}

void ZEnvelopeGraph::GetDefaultRange(double& rangeX0, double& rangeX1, double& rangeY0, double& rangeY1) const {
  if (envelope_ == nullptr) return ZGraph::GetDefaultRange(rangeX0, rangeX1, rangeY0, rangeY1);
  rangeX0 = envelope_->MinX;
  rangeX1 = envelope_->MaxX;
  rangeY0 = envelope_->MinY;
  rangeY1 = envelope_->MaxY;
}

// False means that there is no envelope and nothing was written to the node.
bool ZEnvelopeGraph::SaveState(ZDataNode& node) {
  if (envelope_ == nullptr) return false;
  envelope_->Store(ZStoreContext{ZStoreContext::kSaving, &node}, true);
  return true;
}

void ZEnvelopeGraph::LoadState(ZDataNode& node) {
  if (envelope_ == nullptr) return;
  // Drags end before the points are replaced, since an index kept from the old set could lie
  // beyond the new count. The change event follows only when the store has finished.
  for (PointerState& s : pointers_) s = PointerState{};
  envelope_->Store(ZStoreContext{0, &node}, true);
  NotifyAllChanged();
}

int32_t ZEnvelopeGraph::Metric(ZGraphView& view, int32_t n) {
  // The graph's own sizes: the style's metric table numbers its entries
  // for other controls (content borders, layout spaces), so only its
  // scaling applies here. 2 segment radius, 3 point radius and bar height,
  // 4 handle radius, 6 point radius of hits, 8 bar half width, 10 cap height.
  static constexpr int32_t kSizes[11] = {0, 0, 3, 4, 5, 0, 5, 0, 6, 0, 10};
  // Numbers outside the table give size 0. Without an editor or a style the size is used unscaled.
  const int32_t size = n >= 0 && n <= 10 ? kSizes[n] : 0;
  ZGraphEditor* editor = GeometryEditor(view);
  ZStyles* style = editor != nullptr ? editor->GetStyle() : nullptr;
  return style != nullptr ? style->ScaleX(size) : size;
}

// --- geometry

void ZEnvelopeGraph::OnEditorChanged(ZGraphView& view) {
  UpdateTransform(view);
  if (ZGraphEditor* editor = GeometryEditor(view)) UpdateUnitMarks(*editor);
}

// Computes the mapping that XToPixel, YToPixel and their inverses share, so it must run again
// whenever the plot, the zoom or the envelope's range changes; until then hit tests and painting
// use the old one.
void ZEnvelopeGraph::UpdateTransform(const ZGraphView& view) {
  const ZEnvelope* e = envelope_;
  Ranges[0] = e != nullptr ? e->MinX : 0.0;
  Ranges[1] = e != nullptr ? e->MaxX : 1.0;
  Ranges[2] = e != nullptr ? e->MinY : 0.0;
  Ranges[3] = e != nullptr ? e->MaxY : 1.0;
  // For a range of 0 to 10, a followed zoom of 0.25 to 0.75 and a plot from pixel 100 to 300, the
  // visible part starts at 2.5 and is 5 wide. That gives offset -2.5, origin 100, scale 40 and
  // step 0.025, so value 5 lands on pixel (5 - 2.5) * 40 + 100 = 200.
  const auto axis = [](double lo, double hi, bool follow, const double* zs, const double* ze, int32_t from,
                       int32_t to, double& offset, double& origin, double& scale, double& step) {
    const double span = hi - lo;
    double s = lo, w = span;
    if (follow) {
      const double a = ZoomFraction(zs, 0.0), b = ZoomFraction(ze, 1.0);
      s = lo + a * span;
      w = span * b - a * span;
    }
    offset = -s;
    origin = from;
    // A zero-size plot or range keeps the mapping finite.
    const double pixels = to != from ? static_cast<double>(to - from) : 1.0;
    if (w == 0.0) w = 1.0;
    scale = pixels / w;
    step = w / pixels;
  };
  axis(Ranges[0], Ranges[1], (flags & kFollowZoomX) != 0, view.zoomXStart, view.zoomXEnd, view.plot.left,
       view.plot.right, XOffset, XOrigin, XScale, XStep);
  // Y runs from the plot's bottom to its top, which makes the scale and step negative: larger
  // values lie on smaller pixel rows.
  axis(Ranges[2], Ranges[3], (flags & kFollowZoomY) != 0, view.zoomYStart, view.zoomYEnd, view.plot.bottom,
       view.plot.top, YOffset, YOrigin, YScale, YStep);
  // These cover the full range, not the zoomed part, because snapping works on fractions of the
  // full range. An empty range uses 1 to avoid a division by zero.
  InverseXRange = Ranges[1] != Ranges[0] ? 1.0 / (Ranges[1] - Ranges[0]) : 1.0;
  InverseYRange = Ranges[3] != Ranges[2] ? 1.0 / (Ranges[3] - Ranges[2]) : 1.0;
}

void ZEnvelopeGraph::UpdateUnitMarks(ZGraphEditor& editor) {
  if (envelope_ == nullptr) return;
  // An editor without a data lock borrows this graph's lock until the destructor takes it back.
  // The marks are then changed under whichever lock the editor has.
  if (editor.DataLock == nullptr) editor.DataLock = &lock_;
  ZLockGuard hold(editor.DataLock);
  // An axis without grid values gets 5 units while snapping is on; otherwise the envelope's
  // override decides.
  const auto units = [](const ZDoubleArray& grid, int32_t override, bool snap) {
    return grid.Count() != 0 ? override : (snap ? 5 : override);
  };
  const int32_t ux = units(editor.XGridValues, envelope_->OverrideUnitsX, envelope_->SnapToGridX);
  const int32_t uy = units(editor.YGridValues, envelope_->OverrideUnitsY, envelope_->SnapToGridY);
  // An override of 8 gives marks from 1 to 8. With 2 or 101 this graph's marks are withdrawn, but
  // marks set by another owner are left alone. The Y axis below follows the same rule.
  if (ux >= 3 && ux <= 100) {
    xUnitMarks_->SetIntegerRange(1, ux, 1);
    editor.XUnitMarks = xUnitMarks_.get();
  } else if (editor.XUnitMarks == xUnitMarks_.get()) {
    editor.XUnitMarks = nullptr;
  }
  if (uy >= 3 && uy <= 100) {
    yUnitMarks_->SetIntegerRange(1, uy, 1);
    editor.LeftUnitMarks = yUnitMarks_.get();
  } else if (editor.LeftUnitMarks == yUnitMarks_.get()) {
    editor.LeftUnitMarks = nullptr;
  }
}

// Undoes XToPixel without clamping, so a pixel outside the plot gives a value outside the visible
// range. A request to snap is ignored when the view is not a graph editor.
double ZEnvelopeGraph::PixelToX(ZGraphView& view, int32_t px, bool snap) const {
  const double x = (px - XOrigin) * XStep;
  ZGraphEditor* editor = snap ? GeometryEditor(view) : nullptr;
  if (editor == nullptr) return x - XOffset;
  // SnapX works on a fraction of the full range. With range 0 to 10, offset -2.5, origin 100 and
  // step 0.025, pixel 200 gives x = 2.5 and n = (2.5 + 2.5) * 0.1 = 0.5, which is scaled back to a
  // value after snapping.
  const double n = (x - (XOffset + Ranges[0])) * InverseXRange;
  return Ranges[0] + (Ranges[1] - Ranges[0]) * editor->SnapX(n);
}

double ZEnvelopeGraph::PixelToY(ZGraphView& view, int32_t py, bool snap) const {
  // YStep is normally negative: with the bottom at 200, the top at 100 and a range of 0 to 1, row
  // 150 gives -50 * -0.01 = 0.5.
  const double y = (py - YOrigin) * YStep;
  ZGraphEditor* editor = snap ? GeometryEditor(view) : nullptr;
  if (editor == nullptr) return y - YOffset;
  const double n = (y - (YOffset + Ranges[2])) * InverseYRange;
  return Ranges[2] + (Ranges[3] - Ranges[2]) * editor->SnapY(n);
}

bool ZEnvelopeGraph::HasCurvatureHandle(const ZEnvelopePoint& p) {
  // The type indexes ZEnvelopePointTypes, so both ends are checked first; a type outside the table
  // has no handle.
  if (p.Type < 0 || p.Type >= kEnvelopePointTypeCount) return false;
  return (ZEnvelopePointTypes[p.Type].flags & (kPointTypeCurvatureX | kPointTypeCurvatureY)) != 0;
}

// Point i + 1 must exist. The handle either sits on the curve at the segment's middle X or is
// placed between the two points by the curvature values, depending on the type's flags.
void ZEnvelopeGraph::GetCurvatureHandle(const ZEnvelope& e, int32_t i, double& x, double& y) {
  const ZEnvelopePoint& p = e.Point(i);
  const ZEnvelopePoint& q = e.Point(i + 1);
  const bool onCurve = p.Type >= 0 && p.Type < kEnvelopePointTypeCount &&
                       (ZEnvelopePointTypes[p.Type].flags & kPointTypeHandleOnCurve) != 0;
  if (onCurve) {
    // A nearly vertical segment has no usable single curve value at its middle, so the midpoint of
    // the two Y values is taken instead.
    if (std::fabs(p.x - q.x) >= 1e-5) {
      x = (p.x + q.x) * 0.5;
      // This replaces what the shared curve_ held, so callers must not rely on an earlier compile
      // after asking for a handle.
      curve_.Compile(e, true, false);
      y = curve_.Evaluate(x);
    } else {
      x = p.x;
      y = (p.y + q.y) * 0.5;
    }
    return;
  }
  // A curvature of -1 puts the handle at point p, 0 halfway and 1 at point q. With p.x = 2, q.x =
  // 6 and cx = 0.5 the X is (0.5 * 2 + 1.5 * 6) * 0.5 = 5. The clamp keeps the handle between the
  // points.
  const double cx = std::clamp(p.cx, -1.0, 1.0), cy = std::clamp(p.c, -1.0, 1.0);
  x = ((1.0 - cx) * p.x + (1.0 + cx) * q.x) * 0.5;
  y = ((1.0 - cy) * p.y + (1.0 + cy) * q.y) * 0.5;
}

// Each side reaches halfway to the neighbour, so that bars do not overlap. For points at 0, 4 and
// 10 the middle one gets 2 to 7, or 2 to 6 when centred, where the nearer neighbour sets both
// sides.
void ZEnvelopeGraph::GetSmoothingExtent(const ZEnvelope& e, int32_t i, double& left, double& right) {
  const int32_t n = e.Count();
  const double x = e.Point(i).x;
  const bool hasPrev = i > 0, hasNext = i + 1 < n;
  if (e.Point(i).HasAny(ZEnvelopePoint::kCenteredZone)) {
    // The huge distance lets the minimum pick the one neighbour an end point has. With a single
    // point it would survive as the result, so callers make sure that there are at least two.
    const double dl = hasPrev ? (x - e.Point(i - 1).x) * 0.5 : 1.7e308;
    const double dr = hasNext ? (e.Point(i + 1).x - x) * 0.5 : 1.7e308;
    const double d = std::min(dl, dr);
    left = x - d;
    right = x + d;
    return;
  }
  left = hasPrev ? (e.Point(i - 1).x + x) * 0.5 : x;
  right = hasNext ? (x + e.Point(i + 1).x) * 0.5 : x;
  // An end point mirrors its only neighbour's side: at X 0 with the next point at 4 the limits are
  // -2 and 2.
  if (!hasPrev) left = 2.0 * x - right;
  if (!hasNext) right = 2.0 * x - left;
}

void ZEnvelopeGraph::GetShownSmoothing(const ZEnvelope& e, int32_t i, double& left, double& right) {
  double l = 0.0, r = 0.0;
  GetSmoothingExtent(e, i, l, r);
  const ZEnvelopePoint& p = e.Point(i);
  const double s1 = p.SmoothX1;
  // With symmetric smoothing SmoothX2 is ignored. For limits 2 to 7 around X 4, SmoothX1 = 0.5 and
  // SmoothX2 = 1 show 3 to 7, but 3 to 5.5 when symmetric.
  const double s2 = p.HasAny(ZEnvelopePoint::kSymmetricSmoothing) ? p.SmoothX1 : p.SmoothX2;
  left = p.x + (l - p.x) * s1;
  right = p.x + (r - p.x) * s2;
}

// --- hit tests

int32_t ZEnvelopeGraph::PointAt(ZGraphView& view, bool touch, ZPoint p) {
  if (envelope_ == nullptr) return -1;
  const int32_t r = Metric(view, 6) * (touch ? 2 : 1);
  ZLockGuard hold(EnvelopeLock(), true, 0);
  for (int32_t i = 0; i < envelope_->Count(); ++i) {
    const ZEnvelopePoint& q = envelope_->Point(i);
    // The hit area is a square, not a circle, and the lowest index wins where points overlap.
    if (std::abs(TruncatedPixel(XToPixel(q.x)) - p.x) <= r && std::abs(TruncatedPixel(YToPixel(q.y)) - p.y) <= r) return i;
  }
  return -1;
}

int32_t ZEnvelopeGraph::CurvatureHandleAt(ZGraphView& view, bool touch, ZPoint p) {
  if (envelope_ == nullptr) return -1;
  const int32_t r = Metric(view, 4) * (touch ? 2 : 1);
  ZLockGuard hold(EnvelopeLock(), true, 0);
  // The last point starts no segment, so the loop stops one before it; GetCurvatureHandle reads
  // point i + 1.
  for (int32_t i = 0; i + 1 < envelope_->Count(); ++i) {
    if (!HasCurvatureHandle(envelope_->Point(i))) continue;
    double hx = 0.0, hy = 0.0;
    GetCurvatureHandle(*envelope_, i, hx, hy);
    if (std::abs(TruncatedPixel(XToPixel(hx)) - p.x) <= r && std::abs(TruncatedPixel(YToPixel(hy)) - p.y) <= r) return i;
  }
  return -1;
}

int32_t ZEnvelopeGraph::SmoothingHandleAt(ZGraphView& view, bool touch, ZPoint p, bool& leftSide) {
  if (envelope_ == nullptr) return -1;
  const int32_t k = touch ? 2 : 1;
  // The row tolerance is the same as for points; the column tolerance matches the minimum half
  // width that Paint gives a bar.
  const int32_t rv = Metric(view, 6) * k, rh = Metric(view, 8) * k;
  ZLockGuard hold(EnvelopeLock(), true, 0);
  // A lone point has no neighbour to measure the smoothing against, and Paint draws no bar for it
  // either.
  if (envelope_->Count() < 2) return -1;
  for (int32_t i = 0; i < envelope_->Count(); ++i) {
    const ZEnvelopePoint& q = envelope_->Point(i);
    const int32_t col = TruncatedPixel(XToPixel(q.x));
    if (std::abs(TruncatedPixel(YToPixel(q.y)) - p.y) > rv) continue;
    double l = 0.0, r = 0.0;
    GetShownSmoothing(*envelope_, i, l, r);
    const bool near = std::abs(col - p.x) <= rh;
    // A wide bar can be grabbed along its whole length, while one with little or no smoothing is
    // still caught near its point.
    const bool spans = p.x >= TruncatedPixel(XToPixel(l)) && p.x <= TruncatedPixel(XToPixel(r));
    if (near || spans) {
      // Exactly on the point's column counts as the right side. On a miss leftSide keeps the
      // caller's value.
      leftSide = p.x < col;
      return i;
    }
  }
  return -1;
}

// Measures only the vertical distance to the curve in the pointer's column, so on a steep part the
// reach to the sides is much smaller than the radius.
int32_t ZEnvelopeGraph::SegmentAt(ZGraphView& view, bool touch, ZPoint p) {
  if (envelope_ == nullptr) return -1;
  const int32_t r = Metric(view, 2) * (touch ? 2 : 1);
  ZLockGuard hold(EnvelopeLock(), true, 0);
  if (envelope_->Count() < 2) return -1;
  const double x = PixelToX(view, p.x, false);
  curve_.Compile(*envelope_, true, false);
  const double y = curve_.Evaluate(x);
  if (std::abs(TruncatedPixel(YToPixel(y)) - p.y) > r) return -1;
  const int32_t segment = envelope_->FindPointBefore(x);
  // The last point starts no segment, so its index counts as a miss, just like a negative one.
  return segment >= 0 && segment < envelope_->Count() - 1 ? segment : -1;
}

// --- painting

ZString ZEnvelopeGraph::PointReadout(ZGraphView& view, const ZEnvelopePoint& point) {
  ZString out;
  if (PointText != nullptr) return PointText(out, *this, point);
  ZGraphEditor* editor = GeometryEditor(view);
  if (editor == nullptr) return out;
  // The point's pixel through the editor's zoom onto its value range.
  const ZRect& plot = view.plot;
  // A plot without width or height divides by 1 instead of 0.
  const double w = plot.right != plot.left ? plot.right - plot.left : 1;
  const double h = plot.bottom != plot.top ? plot.bottom - plot.top : 1;
  // The text is in the editor's units, which may differ from the envelope's. With an editor range
  // of 0 to 100 and a zoom of 0.2 to 0.6, a point in the middle of the plot reads 0.2 + 0.4 * 0.5
  // = 0.4, hence 40. fy counts from the bottom because rows grow downwards.
  const double fx = (XToPixel(point.x) - plot.left) / w, fy = (plot.bottom - YToPixel(point.y)) / h;
  const double xs = editor->XStart.Get(), xe = editor->XEnd.Get();
  const double ys = editor->YStart.Get(), ye = editor->YEnd.Get();
  const double vx = editor->XMin + (editor->XMax - editor->XMin) * (xs + (xe - xs) * fx);
  const double vy = editor->YMin + (editor->YMax - editor->YMin) * (ys + (ye - ys) * fy);
  return editor->FormatReadout(out, vx, vy);
}

ZString ZEnvelopeGraph::Readout(ZGraphView& view, const ZEnvelope& copy) {
  ZGraphEditor* editor = GeometryEditor(view);
  // Only pointer 0, the mouse, produces a readout; drags by other pointers show none.
  const PointerState& s = pointers_[0];
  const int32_t n = copy.Count();
  if (s.index < 0) {
    if (editor == nullptr) return ZString();
    // PointAt searches the live envelope while the text comes from the copy, so the index is
    // checked against the copy's count.
    const int32_t i = PointAt(view, false, editor->MousePosition);
    return i >= 0 && i < n ? PointReadout(view, copy.Point(i)) : ZString();
  }
  switch (s.mode) {
    case kRubberBand: {
      if (editor == nullptr) return ZString();
      ZString a, b, c, d;
      ZFormatter text(ZString("{0}, {1}\n{2}, {3}"));
      text.AddString(editor->FormatX(a, Selection[0]))
          .AddString(editor->FormatY(b, Selection[1]))
          .AddString(editor->FormatX(c, Selection[2]))
          .AddString(editor->FormatY(d, Selection[3]));
      return text.Result();
    }
    case kDragPoint:
    case kDragSelection:
      return s.index < n ? PointReadout(view, copy.Point(s.index)) : ZString();
    case kDragCurvature:
      return s.index < n ? copy.Point(s.index).GetCurveText() : ZString();
    case kDragSegment: {
      // Both ends of the segment are shown, so the second one has to exist in the copy as well.
      if (s.index + 1 >= n) return ZString();
      ZFormatter text(ZString("A = {0}\nB = {1}"));
      text.AddString(PointReadout(view, copy.Point(s.index))).AddString(PointReadout(view, copy.Point(s.index + 1)));
      return text.Result();
    }
    default: {
      if (s.index >= n) return ZString();
      const ZEnvelopePoint& p = copy.Point(s.index);
      // This branch serves both smoothing drags. A symmetric point shows SmoothX1 even when its
      // right side is dragged; 0.375 reads as 38%.
      const double v = s.mode == kDragSmoothingLeft || p.HasAny(ZEnvelopePoint::kSymmetricSmoothing) ? p.SmoothX1
                                                                                                     : p.SmoothX2;
      ZFormatter text(ZString("{0}%"));
      text.AddInteger(std::lround(v * 100.0));
      return text.Result();
    }
  }
}

// Works in layers: the fill, the curve, then for interactive graphs the rubber band, the smoothing
// bars with their points, the curvature handles and the readout. Later layers cover earlier ones.
// All geometry comes from the last UpdateTransform.
void ZEnvelopeGraph::Paint(ZGraphView& view, ZDrawer& drawer) {
  if (envelope_ == nullptr || envelope_->Count() == 0) return;
  ZClipGuard clip(drawer, view.plot, true);
  const ZRect area = drawer.GetClipRect();
  if (area.IsEmpty()) return;

  const ZColor c = GetDrawColor(view, drawer);
  // Scales the draw colour's own alpha: 255 gives 256 * 200 >> 8 = 200 for lines and 100 for the
  // fill, and 128 gives 100 and 50.
  const ZColor line = ColorWithAlpha(c, ((c.Alpha() + 1) * 200) >> 8);
  const ZColor fill = ColorWithAlpha(c, ((c.Alpha() + 1) * 100) >> 8);
  const ZColor selected(0xFF00FF00u), locked(0xFFFF0000u);

  {
    ZLockGuard hold(EnvelopeLock(), true, 0);
    paintCopy_.Assign(*envelope_);
  }
  const ZEnvelope& e = paintCopy_;
  curve_.Compile(e, true, true);

  // One value per column of the clipped plot.
  const int32_t columns = area.right - area.left + 1;
  // The buffer grows to a power of two and never shrinks, so small changes of size seldom
  // reallocate: 601 columns take 1024 entries.
  if (static_cast<int32_t>(columns_.size()) < columns) columns_.resize(std::bit_ceil(static_cast<uint32_t>(columns)));
  // Entry k holds the curve's value at pixel column area.left + k; the loops below rely on this.
  curve_.EvaluateUniform(columns_.data(), PixelToX(view, area.left, false), XStep, columns);

  if ((OwnFlags & kFillBelow) != 0) {
    polyline_.SetCount(0);
    for (int32_t k = 0; k < columns; ++k) {
      const double v = std::clamp(static_cast<double>(columns_[k]), e.MinY, e.MaxY);
      polyline_.Add(ZPointF{static_cast<float>(area.left + k), static_cast<float>(YToPixel(v))});
    }
    // The area down to the bottom of the range.
    drawer.PaintHorizontalGraph(polyline_, RoundedPixel(YToPixel(e.MinY)), fill, fill, kDrawAlphaBlend, ZPoint{0, 0});
  }

  const bool interactive = (flags & kInteractive) != 0;
  const ZPen pen{line, 2, kDrawAlphaBlend};
  const int32_t n = e.Count();
  for (int32_t i = 0; i + 1 < n; ++i) {
    const ZEnvelopePoint& p = e.Point(i);
    const ZEnvelopePoint& q = e.Point(i + 1);
    // Limiting both ends to the clipped area keeps col - area.left inside columns_. For a segment
    // wholly outside, c0 exceeds c1 and no column is drawn.
    const int32_t c0 = std::max(RoundedPixel(XToPixel(p.x)), area.left), c1 = std::min(RoundedPixel(XToPixel(q.x)), area.right);
    drawer.LineToF();
    // The exact end points are added because a peak between two pixel columns would be missed by
    // the column samples alone.
    if (interactive) drawer.LineToF(ZPointF{static_cast<float>(XToPixel(p.x)), static_cast<float>(YToPixel(p.y))}, pen);
    for (int32_t col = c0; col <= c1; ++col)
      drawer.LineToF(ZPointF{static_cast<float>(col), static_cast<float>(YToPixel(columns_[col - area.left]))}, pen);
    if (interactive) drawer.LineToF(ZPointF{static_cast<float>(XToPixel(q.x)), static_cast<float>(YToPixel(q.y))}, pen);
  }
  drawer.LineToF();
  // A graph that is not interactive, or an envelope in a drawing mode, shows only the fill and the
  // curve, without points, handles or readout.
  if (!interactive || e.DrawingMode != 0) return;

  // The rubber band being dragged, in values widened by 1e-10 above.
  bool band = false;
  double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
  for (const PointerState& s : pointers_) {
    if (s.index < 0 || s.mode != kRubberBand) continue;
    ZRect r{RoundedPixel(XToPixel(Selection[0])), RoundedPixel(YToPixel(Selection[1])), RoundedPixel(XToPixel(Selection[2])),
            RoundedPixel(YToPixel(Selection[3]))};
    // The drag may have gone in either direction, and Y values grow upwards while rows grow
    // downwards, so the corners are put in order.
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    DrawHighlightRect(drawer, r, 3);
    bx0 = std::min(Selection[0], Selection[2]);
    bx1 = std::max(Selection[0], Selection[2]) + 1e-10;
    by0 = std::min(Selection[1], Selection[3]);
    by1 = std::max(Selection[1], Selection[3]) + 1e-10;
    band = true;
    // All pointers share the one Selection, so a second band would be the same rectangle.
    break;
  }

  // The points and handles of the plot are drawn whole: a point on the
  // plot's edge (the ends of a shape, its highest and lowest values) would
  // be cut in half by the plot's clip, so they take the control's clip
  // instead; those outside the plot are not drawn. A smoothing bar keeps
  // to the plot's columns (it measures along X; at the plot's sides it
  // would run into the axis labels), its caps whole above and below.
  clip.Restore();
  const ZRect controlClip = drawer.GetClipRect();
  const ZRect barClip{view.plot.left, controlClip.top, view.plot.right, controlClip.bottom};
  const auto inPlot = [&view](int32_t col, int32_t row) {
    return col >= view.plot.left && col <= view.plot.right && row >= view.plot.top && row <= view.plot.bottom;
  };
  const int32_t m3 = Metric(view, 3), m4 = Metric(view, 4), m8 = Metric(view, 8), m10 = Metric(view, 10);
  for (int32_t i = 0; i < n; ++i) {
    const ZEnvelopePoint& p = e.Point(i);
    const int32_t col = RoundedPixel(XToPixel(p.x)), row = RoundedPixel(YToPixel(p.y));
    if (!inPlot(col, row)) continue;
    if (n >= 2) {
      double l = 0.0, r = 0.0;
      GetShownSmoothing(e, i, l, r);
      // The bar is at least m8 wide on each side, so it stays visible and can be grabbed at zero
      // smoothing: with m8 = 6 a point at column 100 has a bar from 94 to 106.
      const int32_t left = std::min(RoundedPixel(XToPixel(l)), col - m8), right = std::max(RoundedPixel(XToPixel(r)), col + m8);
      // This clip ends with the block, so the circle of the point is drawn under the control's
      // clip again.
      ZClipGuard bar(drawer, barClip, true);
      drawer.FillRectangle(ZRect{left, row - m3 / 2, right, row + m3 / 2}, line, kDrawAlphaBlend);
      // With the unscaled sizes 5 and 10 a cap goes from end - 2 to end + 2 and from row - 5 to
      // row + 4.
      for (const int32_t end : {left, right})
        drawer.FillRectangle(ZRect{end - m3 / 2, row - m10 / 2, end - m3 / 2 + m3 - 1, row - m10 / 2 + m10 - 1}, line,
                             kDrawAlphaBlend);
    }
    // Points inside the band take the selected colour even while their own flag is unset.
    // Selection takes precedence over the locked colour.
    const bool inBand = band && p.x >= bx0 && p.x <= bx1 && p.y >= by0 && p.y <= by1;
    ZColor colour = line;
    if (p.HasAny(ZEnvelopePoint::kSelected) || inBand) {
      colour = selected;
    } else if (p.HasAny(ZEnvelopePoint::kLocked) || p.Has(ZEnvelopePoint::kFixedXY)) {
      colour = locked;
    }
    drawer.FillCircle(ZPoint{col, row}, m3, colour, kDrawAlphaBlend);
  }

  // Handles: the line colour brightened to a full channel, black when
  // already bright, so that they stand out on the curve.
  const int32_t top = std::max({line.Red(), line.Green(), line.Blue()});
  ZColor handle = ZColor(0xFF000000u);
  if (top < 128) {
    // The largest channel goes to 255 and the others keep their ratio: 60, 30, 0 becomes 255, 127,
    // 0. A black line has no ratio to keep and gives white.
    const auto scale = [top](int32_t v) { return static_cast<uint32_t>(top > 0 ? v * 255 / top : 255); };
    handle = ZColor(0xFF000000u | (scale(line.Red()) << 16) | (scale(line.Green()) << 8) | scale(line.Blue()));
  }
  handle.SetAlpha(line.Alpha());
  for (int32_t i = 0; i + 1 < n; ++i) {
    if (!HasCurvatureHandle(e.Point(i))) continue;
    double hx = 0.0, hy = 0.0;
    // May compile curve_ again, which does no harm here because columns_ was filled and drawn
    // before.
    GetCurvatureHandle(e, i, hx, hy);
    const ZPoint at{RoundedPixel(XToPixel(hx)), RoundedPixel(YToPixel(hy))};
    if (!inPlot(at.x, at.y)) continue;
    drawer.FillCircle(at, m4, handle, kDrawAlphaBlend);
    drawer.Circle(at, m4, line, kDrawAlphaBlend);
  }

  const ZString text = Readout(view, e);
  // An empty readout leaves the editor's info text as it is.
  if (!text.IsEmpty())
    if (ZGraphEditor* editor = GeometryEditor(view)) editor->SetInfoText(text, 0);
}
