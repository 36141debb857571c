/*
 * Shows equalizer bands as handles that can be dragged, selected, switched on and off, and
 * widened. UpdateMapping ties the model's value range to the view; Paint draws with that mapping
 * and sets the radius that the hit tests use later. OnEvent converts the pointer to axis units and
 * hands it to one handler per gesture, with one DragRecord per touch carrying state from press to
 * release. Handlers change bands inside Model->Lock, collect the affected indices, and fire their
 * events outside it.
 */
#include "analysis/display/ZEqPointGraph.h"

#include <algorithm>
#include <cmath>

#include "analysis/ZEqBandHelp.h"
#include "analysis/ZSideChainEqBase.h"
#include "core/ZLock.h"
#include "graphics/ZClipGuard.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZStyles.h"
#include "settings/ZStoreContext.h"

namespace {

using Event = ZControlEvent;

// Step per pixel with Control held: a share of the whole axis range for positions, an absolute
// amount for widths.
constexpr double kFine = 0.0005;
// Width change per pixel without Control, so 200 pixels cover the full 0..1.
constexpr double kCoarseWidth = 0.005;
// Widens the rubber band slightly so that a band lying exactly on its edge is not lost to
// rounding.
constexpr double kSelectionMargin = 1e-10;
constexpr int32_t kMoveCursor = 9;
constexpr int32_t kResizeCursor = 12;
constexpr int32_t kNoCursor = 13;

// The two 6-type filters have no width. Painting, hit testing, dragging and the wheel all ask
// here, so a handle that is not drawn cannot be grabbed.
bool HasWidth(const ZEqBand& band) {
  return band.Type != static_cast<int32_t>(ZEqBandType::LowPass6) &&
         band.Type != static_cast<int32_t>(ZEqBandType::HighPass6);
}

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Null for a view that is not an editor; callers then use raw event coordinates, unscaled sizes,
// and no readout or repaint.
ZGraphEditor* EditorOf(ZGraphView& view) { return dynamic_cast<ZGraphEditor*>(&view); }

void Repaint(ZGraphView& view) {
  if (ZGraphEditor* editor = EditorOf(view)) editor->Invalidate();
}

ZColor WithAlpha(ZColor c, int32_t alpha) {
  c.SetAlpha(static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
  return c;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the returned pointer
// stays valid. It has ten entries; callers reduce the band index themselves.
const ZColor* EqBandColors() {
  static const auto table = [] {
    struct Table {
      ZColor c[10];
    } t;
    static constexpr uint8_t kHue[10] = {192, 160, 128, 96, 64, 32, 255, 224, 192, 160};
    for (int32_t k = 0; k < 10; ++k) {
      ZColor::FromHSV(t.c[k], kHue[k], 255, k % 2 == 0 ? 120 : 60);
      // Full alpha matters: BandColour takes an entry with alpha 0 as having no colour of its own.
      t.c[k].SetAlpha(255);
    }
    return t;
  }();
  return table.c;
}

// Forgets the gesture, including changes not yet reported, so OnLeftUp fires those first. LeftSide
// is left as it is; a press on a width handle sets it anew.
void ZEqPointGraph::DragRecord::Reset() {
  PressedPoint = PressedWidthHandle = PressedGainHandle = -1;
  RubberBand = false;
  LastPosition = ZPoint{};
  PendingChanged.reset();
}

ZEqPointGraph::ZEqPointGraph(ZSideChainEqBase* model) : Model(model) {
  styleColorIndex = 1;
  ownColor = ZColor(0x00FFFFFFu);
  alphaFactor = 1.0f;
  flags |= kFollowZoomX | kFollowZoomY;
}

// Model must be non-null here and in the handlers, which dereference it without a test.
ZEqBandList& ZEqPointGraph::Bands() const { return Model->Bands; }

void ZEqPointGraph::GetDefaultRange(double& rangeX0, double& rangeX1, double& rangeY0, double& rangeY1) const {
  const ZEqBandList& b = Bands();
  rangeX0 = b.MinX;
  rangeX1 = b.MaxX;
  rangeY0 = b.MinY;
  rangeY1 = b.MaxY;
}

// Copies the list's current limits into the range members before the base class runs.
void ZEqPointGraph::UpdateMapping(const ZGraphView& view) {
  GetDefaultRange(x0, x1, y0, y1);
  ZGraph::UpdateMapping(view);
}

int32_t ZEqPointGraph::Scaled(ZGraphView& view, int32_t n) const {
  ZGraphEditor* editor = EditorOf(view);
  ZStyles* style = editor != nullptr ? editor->GetStyle() : nullptr;
  return style != nullptr ? style->ScaleX(n) : n;
}

// Scales the band's colour so that its brightest channel equals the brightest channel of style
// colour 1, held within 50..200. With a limit of 200 and a brightest channel of 120, a channel of
// 60 becomes 100. Bands past the tenth reuse the colours from the start.
ZColor ZEqPointGraph::BandColour(int32_t band, ZColor itemColour, ZColor styleColour1) const {
  const ZColor e = EqBandColors()[band % 10];
  if (e.Alpha() == 0) return itemColour;
  const int32_t limit = std::clamp<int32_t>(std::max({styleColour1.Red(), styleColour1.Green(), styleColour1.Blue()}),
                                            50, 200);
  const int32_t m = std::max({e.Red(), e.Green(), e.Blue()});
  const auto channel = [&](int32_t c) { return static_cast<uint32_t>(m != 0 ? c * limit / m : limit); };
  return ZColor((uint32_t{e.Alpha()} << 24) | channel(e.Red()) << 16 | channel(e.Green()) << 8 | channel(e.Blue()));
}

// --- hit tests (truncated pixel positions)

int32_t ZEqPointGraph::HitPoint(ZGraphView& /*view*/, ZPoint p) const {
  const ZEqBandList& b = Bands();
  // A square reaching one and a half radii from the centre, in integers: radius 7 gives 10 pixels.
  const int32_t zone = (3 * PointRadius) / 2;
  int32_t disabled = -1;
  for (int32_t i = 0; i < b.Count(); ++i) {
    const auto c = static_cast<int32_t>(mapping.MapX(b[i].X)), r = static_cast<int32_t>(mapping.MapY(b[i].Y));
    if (std::abs(c - p.x) > zone || std::abs(r - p.y) > zone) continue;
    // The lowest enabled index wins, matching Paint, which draws that band last and so on top. A
    // disabled band is returned when no enabled one is in reach.
    if (b[i].Enabled) return i;
    disabled = i;
  }
  return disabled;
}

// Accepts the whole horizontal strip up to the longest possible arm, not just the drawn end bar.
// The strip runs through the point itself, so callers try HitPoint first.
int32_t ZEqPointGraph::HitWidthHandle(ZGraphView& view, int32_t pointer, ZPoint p) {
  const ZEqBandList& b = Bands();
  const int32_t reach = Scaled(view, HandleSize + 50);
  for (int32_t i = 0; i < b.Count(); ++i) {
    if (!b[i].Enabled || !HasWidth(b[i])) continue;
    const auto c = static_cast<int32_t>(mapping.MapX(b[i].X)), r = static_cast<int32_t>(mapping.MapY(b[i].Y));
    if (std::abs(r - p.y) > PointRadius || std::abs(c - p.x) > reach) continue;
    // Remembers the grabbed side, which decides the sign of the drag in OnMove. A pointer of -1
    // asks without touching any record.
    if (pointer >= 0 && pointer < kDragRecords) records_[pointer].LeftSide = p.x < c;
    return i;
  }
  return -1;
}

int32_t ZEqPointGraph::GetCursorAt(ZGraphView& view, ZPoint point) {
  const DragRecord& r = records_[0];
  if (r.PressedPoint >= 0 || r.PressedWidthHandle >= 0) return kNoCursor;
  // This form of the guard is used where bands are read but not changed; handlers that change them
  // use the plain form.
  ZLockGuard hold(Model->Lock, true, 0);
  if (HitPoint(view, point) >= 0) return kMoveCursor;
  const bool leftSide = records_[0].LeftSide;
  const int32_t handle = HitWidthHandle(view, -1, point);
  records_[0].LeftSide = leftSide;
  return handle >= 0 ? kResizeCursor : -1;
}

// --- painting

void ZEqPointGraph::PaintGuideLines(ZDrawer& drawer, ZRect area, ZPoint point, ZColor itemColour,
                                    ZColor bandColour) {
  const ZColor colour = (PaintOptions & kPointsAndRings) != 0 ? itemColour : bandColour;
  const bool left = (PaintOptions & kGuideLeft) != 0, right = (PaintOptions & kGuideRight) != 0;
  if (left || right) {
    // With one flag the line runs from that edge to the point, with both it spans the area. The
    // min and max keep the rectangle ordered when the point lies outside the area.
    const int32_t from = left ? (right ? area.left : std::min(area.left, point.x)) : std::min(point.x, area.right);
    const int32_t to = left ? (right ? area.right : std::max(area.left, point.x)) : std::max(point.x, area.right);
    drawer.FillRectangle(ZRect{from, point.y, to, point.y}, colour, kDrawAlphaBlend);
  }
  const bool top = (PaintOptions & kGuideTop) != 0, bottom = (PaintOptions & kGuideBottom) != 0;
  if (top || bottom) {
    const int32_t from = top ? (bottom ? area.top : std::min(area.top, point.y)) : std::min(point.y, area.bottom);
    const int32_t to = top ? (bottom ? area.bottom : std::max(area.top, point.y)) : std::max(point.y, area.bottom);
    drawer.FillRectangle(ZRect{point.x, from, point.x, to}, colour, kDrawAlphaBlend);
  }
}

void ZEqPointGraph::Paint(ZGraphView& view, ZDrawer& drawer) {
  if (Bands().Count() == 0) return;
  const ZRect& plot = view.plot;
  // Two pixels beyond the plot on each side; serves as the clip and as the extent of the guide
  // lines.
  const ZRect extended{plot.left - 2, plot.top - 2, plot.right + 2, plot.bottom + 2};
  const ZRect area = ZRect::Intersect(extended, drawer.GetClipRect());
  if (area.IsEmpty()) return;
  ZClipGuard clip(drawer, area, false);

  const ZColor item = GetDrawColor(view, drawer);
  const int32_t a = item.Alpha();
  const int32_t P = drawer.GetMetric(kMetricPointGraphAlpha) & 0xFF;
  const int32_t Q = drawer.GetMetric(kMetricPointGraphAxisAlpha) & 0xFF;
  // Arm lengths in pixels for width 0 and width 1. HitWidthHandle and OnWheel use the same 10 and
  // 50, so the three must change together.
  const int32_t dmin = drawer.ScaleX(HandleSize + 10), dmax = drawer.ScaleX(HandleSize + 50);
  const int32_t t = drawer.ScaleX(3) / 2, k = drawer.ScaleX(6) / 2;
  // HitPoint and HitWidthHandle read this member, so clickable zones follow the size last painted.
  PointRadius = drawer.ScaleX(HandleSize);
  const ZColor guide = WithAlpha(item, ((a + 1) * Q) / 256);
  const ZColor style1 = drawer.GetColor(1);

  ZLockGuard hold(Model->Lock, true, 0);
  const ZEqBandList& bands = Bands();
  const DragRecord& r0 = records_[0];
  // Runs backwards so that lower indices end up on top, the order in which HitPoint prefers them.
  for (int32_t i = bands.Count() - 1; i >= 0; --i) {
    const ZEqBand& band = bands[i];
    const ZPoint at{static_cast<int32_t>(std::lround(mapping.MapX(band.X))),
                    static_cast<int32_t>(std::lround(mapping.MapY(band.Y)))};
    const ZColor base = BandColour(i, item, style1);
    // A disabled band keeps about a fifth of the alpha: 255 becomes 50.
    const int32_t e = band.Enabled ? a : (a * 51) / 256;
    const int32_t alpha = (((e * (P + 1)) / 256) * (base.Alpha() + 1)) / 256;
    const ZColor colour = WithAlpha(base, alpha);
    if (band.Enabled) {
      PaintGuideLines(drawer, extended, at, guide, colour);
      if ((HandleOptions & kWidthHandles) != 0 && HasWidth(band)) {
        // Half the arm span at width 0.5: with a scale of 1 that is HandleSize + 30 pixels from
        // the centre. The four rectangles are a thin arm and an upright end bar on either side,
        // starting at the point's edge so that they do not cover the disc.
        const auto d = static_cast<int32_t>(std::lround(band.Width * (dmax - dmin) + dmin));
        drawer.FillRectangle(ZRect{at.x - d + t, at.y - t, at.x - PointRadius, at.y + t}, colour, kDrawAlphaBlend);
        drawer.FillRectangle(ZRect{at.x - d - t, at.y - k, at.x - d + t, at.y + k}, colour, kDrawAlphaBlend);
        drawer.FillRectangle(ZRect{at.x + PointRadius, at.y - t, at.x + d - t, at.y + t}, colour, kDrawAlphaBlend);
        drawer.FillRectangle(ZRect{at.x + d - t, at.y - k, at.x + d + t, at.y + k}, colour, kDrawAlphaBlend);
      }
    }
    if ((PaintOptions & kPointsAndRings) != 0) {
      if (band.Selected) {
        const int32_t R = drawer.ScaleX(8) + PointRadius;
        // The mask depends on the scaled radius alone, so it is rebuilt when the size changes and
        // otherwise shared by all selected bands.
        if (RingMask.Width() != 2 * R + 1) {
          RingMask.SetSize(2 * R + 1, 2 * R + 1);
          RingMask.Fill(0);
          RingMask.FillDisc(ZPoint{R, R}, R, 255);
          // Cuts out the middle, so the translucent ring does not darken the disc drawn over it.
          RingMask.FillDisc(ZPoint{R, R}, PointRadius, 0);
          ++RingMaskBuilds;
        }
        drawer.AlphaMask(ZRect{at.x - R, at.y - R, at.x + R, at.y + R}, &RingMask, ZPoint{},
                         WithAlpha(base, ((alpha + 1) * 60) / 256), kDrawAlphaBlend);
      }
      drawer.FillCircle(at, PointRadius, colour, kDrawAlphaBlend);
    }
  }

  if (r0.RubberBand) {
    // The corners are held in axis units, so they are mapped to pixels again at every paint.
    // Dragging up or left swaps them, hence the min and max below.
    const double c0 = std::round(mapping.MapX(SelectionRect[0])), r0y = std::round(mapping.MapY(SelectionRect[1]));
    const double c1 = std::round(mapping.MapX(SelectionRect[2])), r1y = std::round(mapping.MapY(SelectionRect[3]));
    const ZRect box{static_cast<int32_t>(std::min(c0, c1)), static_cast<int32_t>(std::min(r0y, r1y)),
                    static_cast<int32_t>(std::max(c0, c1)), static_cast<int32_t>(std::max(r0y, r1y))};
    const ZColor style3 = drawer.GetColor(3);
    drawer.FillRectangle(box, WithAlpha(style3, (style3.Alpha() * 50 + 50) / 256), kDrawAlphaBlend);
    drawer.Rectangle(box, ZColor(0xFF030000u), kDrawAlphaBlend);
  }

  ZGraphEditor* editor = EditorOf(view);
  // The readout follows touch 0. The index is compared with the count because the list may have
  // shrunk since the press.
  if (editor != nullptr && (r0.PressedPoint >= 0 || r0.PressedWidthHandle >= 0)) {
    ZString text;
    if (r0.PressedPoint >= 0 && r0.PressedPoint < bands.Count()) {
      const ZEqBand& band = bands[r0.PressedPoint];
      editor->FormatReadout(text, band.X, band.Y);
      if ((HandleOptions & kWidthHandles) != 0 && HasWidth(band)) {
        text.Append(ZString("\n"));
        text.Append(band.GetWidthText());
      }
    } else if (r0.PressedWidthHandle >= 0 && r0.PressedWidthHandle < bands.Count()) {
      text = bands[r0.PressedWidthHandle].GetWidthText();
    }
    editor->SetInfoText(text, 0);
  }
}

// --- events

void ZEqPointGraph::Fire(ZEvent<ZEqPointChange>& event, int32_t band) {
  // Runs the handlers before returning, so it is called with Model->Lock released.
  ZEqPointChange change{nullptr, this, band};
  event.ExecuteImmediately(&change);
}

void ZEqPointGraph::Post(ZEvent<ZEqPointChange>& event, int32_t band) {
  // Queues the event on the global pending list instead of running its handlers within the mouse
  // event.
  ZEqPointChange change{nullptr, this, band};
  event.ExecuteDeferred(&ZGlobalPendingEvents(), &change);
}

// Reports a change at once, or notes it for OnLeftUp to report once per band, however many moves
// touched it. The range test keeps the index within the record's bits.
void ZEqPointGraph::MarkBandChanged(DragRecord& record, int32_t band) {
  if ((PaintOptions & kChangedAtEachStep) != 0) {
    Fire(OnBandChanged, band);
  } else if (band >= 0 && band < kPendingBands) {
    record.PendingChanged.set(static_cast<size_t>(band));
  }
}

bool ZEqPointGraph::OnEvent(ZGraphView& view, const ZControlEvent& event) {
  // The touch number indexes records_ below, so out-of-range touches end here.
  if (event.touch < 0 || event.touch >= kDragRecords) return false;
  ZGraphEditor* editor = EditorOf(view);
  const ZPoint p = editor != nullptr ? editor->EventPoint(event) : ZPoint{event.x, event.y};
  // Inverse of the mapping: pixel to axis units. The result is not clamped and may lie outside the
  // band limits, so handlers clamp it before storing it in a band.
  const double gx = (p.x - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
  const double gy = (p.y - mapping.originY) * mapping.yUnitsPerPixel - mapping.offsetY;
  DragRecord& r = records_[event.touch];
  // Presses, double clicks, right clicks and the wheel must fall in the client area. Moves and the
  // left release skip this test, so a drag can go on outside and still end.
  const auto inside = [&] {
    if (editor == nullptr) return true;
    const ZRect& c = editor->ClientRect;
    return p.x >= c.left && p.x <= c.right && p.y >= c.top && p.y <= c.bottom;
  };
  switch (event.type) {
    case Event::kLeftDown:
      r.Reset();
      if (!inside()) return false;
      return OnLeftDown(view, r, event, p, gx, gy);
    case Event::kMove:
      return OnMove(view, r, event, p, gx, gy);
    case Event::kLeftUp:
      return OnLeftUp(view, r);
    case Event::kLeftDoubleClick:
      r.Reset();
      if (!inside()) return false;
      return OnDoubleClick(view, r, p, gx, gy);
    case Event::kRightDown: {
      r.Reset();
      // Cleared first, so a press outside or on empty ground leaves no band for OnRightUp to act
      // on.
      ContextBand = -1;
      if (!inside()) return false;
      ZLockGuard hold(Model->Lock, true, 0);
      ContextBand = HitPoint(view, p);
      if (ContextBand < 0) ContextBand = HitWidthHandle(view, event.touch, p);
      return ContextBand >= 0;
    }
    case Event::kRightUp:
      if (!inside() || ContextBand < 0) return false;
      return OnRightUp(view, r, p);
    case Event::kWheel:
      if ((event.modifiers & Event::kAltKey) != 0 || !inside()) return false;
      return OnWheel(view, event, p);
    case Event::kFocusLost:
      for (DragRecord& each : records_) each.Reset();
      return false;
    default:
      return false;
  }
}

bool ZEqPointGraph::OnLeftDown(ZGraphView& view, DragRecord& r, const ZControlEvent& event, ZPoint p, double gx,
                               double gy) {
  const bool shift = (event.modifiers & Event::kShiftKey) != 0;
  int32_t hit = -1;
  bool newlySelected = false;
  {
    // Hit test and selection share one lock, so the index cannot go stale between them. The scope
    // closes before the events below are fired.
    ZLockGuard hold(Model->Lock);
    ZEqBandList& b = Bands();
    hit = HitPoint(view, p);
    r.PressedPoint = hit;
    r.LastPosition = p;
    if (hit >= 0) {
      Model->ListenBand = hit;
      ZEqBand& band = b[hit];
      // Shift toggles the band alone. A plain press on an unselected band selects just that one,
      // while on a selected band it keeps the selection, so that a group can be dragged.
      if (shift) {
        band.Selected = !band.Selected;
        newlySelected = band.Selected;
      } else if (!band.Selected) {
        for (int32_t i = 0; i < b.Count(); ++i) b[i].Selected = i == hit;
        newlySelected = true;
      }
    }
  }
  if (hit >= 0) {
    Post(OnPointPressed, hit);
    Fire(OnBandChanged, hit);
    ZEqPointMouse mouse{nullptr, event, hit};
    OnPointMouseDown.ExecuteImmediately(&mouse);
    if (newlySelected) Fire(OnPointSelected, hit);
    Repaint(view);
    return true;
  }
  int32_t handle = -1;
  bool reselected = false;
  {
    ZLockGuard hold(Model->Lock);
    ZEqBandList& b = Bands();
    handle = HitWidthHandle(view, event.touch, p);
    r.PressedWidthHandle = handle;
    if (handle >= 0) {
      Model->ListenBand = handle;
      if (!b[handle].Selected) {
        for (int32_t i = 0; i < b.Count(); ++i) b[i].Selected = i == handle;
        reselected = true;
      }
    } else {
      // Empty ground: the selection is dropped, and a rubber band starts if no modifier is held.
      // It needs an enabled band, since OnMove selects no others.
      bool anyEnabled = false;
      for (int32_t i = 0; i < b.Count(); ++i) {
        b[i].Selected = false;
        anyEnabled = anyEnabled || b[i].Enabled;
      }
      const bool modifiers = (event.modifiers & (Event::kControlKey | Event::kAltKey | Event::kShiftKey)) != 0;
      if ((PaintOptions & kRubberBandSelection) != 0 && !modifiers) {
        r.RubberBand = anyEnabled;
        // Both corners start at the press, giving an empty box that OnMove stretches by its second
        // corner.
        SelectionRect[0] = SelectionRect[2] = gx;
        SelectionRect[1] = SelectionRect[3] = gy;
      }
    }
  }
  if (handle >= 0) {
    if (reselected) Repaint(view);
    ZEqPointMouse mouse{nullptr, event, handle};
    OnWidthHandleMouseDown.ExecuteImmediately(&mouse);
    return true;
  }
  Repaint(view);
  return false;
}

bool ZEqPointGraph::OnMove(ZGraphView& view, DragRecord& r, const ZControlEvent& event, ZPoint p, double gx,
                           double gy) {
  const uint8_t m = event.modifiers;
  const bool ctrl = (m & Event::kControlKey) != 0, alt = (m & Event::kAltKey) != 0, shift = (m & Event::kShiftKey) != 0;
  const double f = ctrl ? kFine : kCoarseWidth;
  // Filled under the lock and read after it, so that the handlers run unlocked.
  std::vector<int32_t> changed;
  if (r.PressedPoint >= 0 || r.PressedWidthHandle >= 0) {
    const bool point = r.PressedPoint >= 0;
    const int32_t i = point ? r.PressedPoint : r.PressedWidthHandle;
    {
      ZLockGuard hold(Model->Lock);
      ZEqBandList& b = Bands();
      // The index dates from the press, so it is tested against the current count before use.
      if (i >= b.Count()) return true;  // the band went meanwhile
      int32_t selected = 0;
      for (int32_t j = 0; j < b.Count(); ++j) selected += b[j].Selected ? 1 : 0;
      ZEqBand& band = b[i];
      const double x0 = band.X, y0 = band.Y, w0 = band.Width;
      if (point) {
        // Alt with Shift changes two things at once: X jumps to the pointer and vertical travel
        // changes the width. Ten pixels upwards add 0.05, or 0.005 with Control.
        if (alt && shift && HasWidth(band)) {
          band.X = std::clamp(gx, b.MinX, b.MaxX);
          // Upwards widens the band.
          band.Width = Clamp01(w0 - (r.LastPosition.y - p.y) * -f);
          Model->ListenActive = true;
        } else {
          Model->ListenActive = false;
          // Movement is added to the old value, so the band does not jump to the pointer when
          // grabbed off centre. Without Control it follows the zoom; with Control each pixel is
          // 0.0005 of the full range, so 100 pixels move 5 % at any zoom. Shift holds X and Alt
          // holds Y.
          if (!ctrl) {
            if (!shift) band.X = x0 + (p.x - r.LastPosition.x) * mapping.xUnitsPerPixel;
            if (!alt) band.Y = y0 + (p.y - r.LastPosition.y) * mapping.yUnitsPerPixel;
          } else {
            if (!shift) band.X = x0 + (b.MaxX - b.MinX) * (p.x - r.LastPosition.x) * kFine;
            if (!alt) band.Y = y0 + (b.MaxY - b.MinY) * (r.LastPosition.y - p.y) * kFine;
          }
          band.X = std::clamp(band.X, b.MinX, b.MaxX);
          band.Y = std::clamp(band.Y, b.MinY, b.MaxY);
        }
      } else {
        // Outward movement widens on either side: 10 pixels left on the left handle or right on
        // the right one give dx = -10, which adds 0.05.
        const int32_t dx = (r.LastPosition.x - p.x) * (r.LeftSide ? -1 : 1);
        band.Width = Clamp01(w0 - dx * f);
      }
      changed.push_back(i);
      // The other selected bands receive the change the dragged band really made, after its own
      // clamping. At a limit the group therefore stops with it, though each member can also meet a
      // limit by itself.
      if (selected >= 2) {
        for (int32_t j = 0; j < b.Count(); ++j) {
          if (j == i || !b[j].Selected) continue;
          ZEqBand& other = b[j];
          if (point) {
            other.X = std::clamp(other.X + (band.X - x0), b.MinX, b.MaxX);
            other.Y = std::clamp(other.Y + (band.Y - y0), b.MinY, b.MaxY);
          }
          other.Width = Clamp01(other.Width + (band.Width - w0));
          changed.push_back(j);
        }
      }
      for (int32_t j = 0; j < b.Count(); ++j) {
        b[j].X = std::clamp(b[j].X, b.MinX, b.MaxX);
        b[j].Y = std::clamp(b[j].Y, b.MinY, b.MaxY);
      }
    }
    for (const int32_t j : changed) MarkBandChanged(r, j);
    Repaint(view);
    // A width move without any distance stops here, so an event that reports the grab position
    // does not move the pointer again.
    if (point || (p.x == r.LastPosition.x && p.y == r.LastPosition.y)) {
      if (point) r.LastPosition = p;
      return true;
    }
    // The width handle keeps the pointer where it was grabbed, so that
    // each move carries only the new movement.
    ZGraphEditor* editor = EditorOf(view);
    if (event.touch == 0 && editor != nullptr) {
      // If the pointer did not end up at the requested place, the next difference is measured from
      // where it is now; otherwise movement would be counted twice.
      const ZPoint back = editor->SetMousePosition(r.LastPosition);
      r.LastPosition = (back.x == r.LastPosition.x && back.y == r.LastPosition.y) ? r.LastPosition : p;
    } else {
      r.LastPosition = p;
    }
    return true;
  }
  if (r.RubberBand) {
    SelectionRect[2] = gx;
    SelectionRect[3] = gy;
    const double xl = std::min(SelectionRect[0], SelectionRect[2]) - kSelectionMargin;
    const double xh = std::max(SelectionRect[0], SelectionRect[2]) + kSelectionMargin;
    const double yl = std::min(SelectionRect[1], SelectionRect[3]) - kSelectionMargin;
    const double yh = std::max(SelectionRect[1], SelectionRect[3]) + kSelectionMargin;
    {
      // The selection is worked out afresh at each move, so bands that leave the box are
      // deselected again.
      ZLockGuard hold(Model->Lock);
      ZEqBandList& b = Bands();
      for (int32_t j = 0; j < b.Count(); ++j)
        b[j].Selected = b[j].Enabled && b[j].X >= xl && b[j].X <= xh && b[j].Y >= yl && b[j].Y <= yh;
    }
    Repaint(view);
    r.LastPosition = p;
    return true;
  }
  r.LastPosition = p;
  return false;
}

bool ZEqPointGraph::OnLeftUp(ZGraphView& view, DragRecord& r) {
  bool used = false;
  if (r.PressedPoint >= 0 || r.PressedWidthHandle >= 0) {
    Repaint(view);
    used = true;
  }
  const int32_t listened = Model->ListenBand;
  const int32_t n = std::min(Bands().Count(), kPendingBands);
  // Reports the changes noted during the drag, plus the listened band even if it did not move. The
  // limit keeps test() within the record's bits.
  for (int32_t i = 0; i < n; ++i) {
    if (r.PendingChanged.test(static_cast<size_t>(i)) || i == listened) {
      Fire(OnBandChanged, i);
      used = true;
    }
  }
  {
    // Listening ends after the events, so their handlers still see ListenBand set.
    ZLockGuard hold(Model->Lock);
    Model->ListenBand = -1;
    Model->ListenActive = false;
  }
  r.Reset();
  return used;
}

// On a point this toggles the band, on a width handle it restores the default width, and on empty
// ground it enables the nearest disabled band there. With no disabled band left, the event is not
// used.
bool ZEqPointGraph::OnDoubleClick(ZGraphView& view, DragRecord& r, ZPoint p, double gx, double gy) {
  std::vector<int32_t> others;
  int32_t hit = -1, handle = -1, created = -1;
  {
    ZLockGuard hold(Model->Lock);
    ZEqBandList& b = Bands();
    int32_t selected = 0;
    for (int32_t j = 0; j < b.Count(); ++j) selected += b[j].Selected ? 1 : 0;
    hit = HitPoint(view, p);
    if (hit >= 0) {
      const bool e = !b[hit].Enabled;
      b[hit].Enabled = e;
      // With two or more bands selected, all of them take the clicked band's new state instead of
      // each toggling its own.
      if (selected >= 2) {
        for (int32_t j = 0; j < b.Count(); ++j) {
          if (!b[j].Selected) continue;
          b[j].Enabled = e;
          if (j != hit) others.push_back(j);
        }
      }
    } else if ((handle = HitWidthHandle(view, -1, p)) >= 0) {
      b[handle].Width = ZEqBand::kDefaultWidth;
    } else {
      double best = 0.0;
      for (int32_t j = 0; j < b.Count(); ++j) {
        if (b[j].Enabled) continue;
        // Squared distance in axis units is enough for comparing. On a tie the lower index stays,
        // since the test is strict.
        const double d = (b[j].X - gx) * (b[j].X - gx) + (b[j].Y - gy) * (b[j].Y - gy);
        if (created < 0 || d < best) {
          created = j;
          best = d;
        }
      }
      if (created < 0) return false;
      ZEqBand& band = b[created];
      // A new band's settings, keeping the dynamic gain.
      ZEqBand fresh;
      // Selection, dynamic gain and image carry over from the old band; other fields not set below
      // start from a fresh ZEqBand. CopyToCurrent runs once the new values are in and before the
      // band replaces the old one.
      fresh.Selected = band.Selected;
      fresh.DynamicGain = band.DynamicGain;
      fresh.PointImage = band.PointImage;
      fresh.Enabled = true;
      fresh.X = std::clamp(gx, b.MinX, b.MaxX);
      fresh.Y = std::clamp(gy, b.MinY, b.MaxY);
      fresh.CopyToCurrent();
      band = fresh;
      // Recorded as pressed, so that moves before the button is released drag the new band.
      r.PressedPoint = created;
      r.LastPosition = p;
      Model->ListenBand = created;
    }
  }
  if (hit >= 0) {
    Fire(OnBandEnabledChanged, hit);
    for (const int32_t j : others) MarkBandChanged(r, j);
  } else if (handle >= 0) {
    Fire(OnBandChanged, handle);
  } else {
    Fire(OnBandEnabledChanged, created);
  }
  Repaint(view);
  return true;
}

bool ZEqPointGraph::OnRightUp(ZGraphView& view, DragRecord& r, ZPoint p) {
  int32_t hit = -1, handle = -1;
  std::vector<int32_t> changed;
  {
    ZLockGuard hold(Model->Lock);
    ZEqBandList& b = Bands();
    if (b.Count() > 0) hit = HitPoint(view, p);
    // The click counts when the release finds the band stored at the press. A point is tried
    // first, then a width handle.
    if (hit != ContextBand) {
      hit = -1;
      handle = HitWidthHandle(view, -1, p);
      if (handle == ContextBand) {
        int32_t selected = 0;
        for (int32_t j = 0; j < b.Count(); ++j) selected += b[j].Selected ? 1 : 0;
        b[handle].Width = ZEqBand::kDefaultWidth;
        changed.push_back(handle);
        // A selection of two or more gets the default width as well, even where the clicked
        // handle's band is not part of it.
        if (selected >= 2) {
          for (int32_t j = 0; j < b.Count(); ++j) {
            if (j == handle || !b[j].Selected) continue;
            b[j].Width = ZEqBand::kDefaultWidth;
            changed.push_back(j);
          }
        }
      } else {
        handle = -1;
      }
    }
  }
  (void)r;
  if (hit >= 0) {
    // The event carries -1 as its band; the index that was hit is in ContextBand.
    Post(OnPointContext, -1);
    return true;
  }
  if (handle >= 0) {
    // Fired directly rather than through MarkBandChanged, as no left release follows to report
    // noted changes.
    for (const int32_t j : changed) Fire(OnBandChanged, j);
    Repaint(view);
  }
  return true;
}

bool ZEqPointGraph::OnWheel(ZGraphView& view, const ZControlEvent& event, ZPoint p) {
  std::vector<int32_t> changed;
  {
    ZLockGuard hold(Model->Lock);
    ZEqBandList& b = Bands();
    if (b.Count() == 0) return false;
    const int32_t i = HitPoint(view, p);
    if (i < 0 || !HasWidth(b[i])) return false;
    const int32_t v = event.value;
    // A notch is 120 units: 240 gives 2 steps and 300 also 2. Smaller values from fine wheels
    // count as one step in their direction.
    const int32_t steps = std::abs(v) >= 120 ? v / 120 : (v > 0) - (v < 0);
    const int32_t span = Scaled(view, HandleSize + 50) - Scaled(view, HandleSize + 10);
    // One step moves the drawn handle by about a pixel: a span of 40 pixels gives 0.025. The floor
    // of 1 avoids a division by zero.
    const double increment = (event.modifiers & Event::kControlKey) != 0 ? kFine : 1.0 / std::max(span, 1);
    const double w0 = b[i].Width;
    b[i].Width = Clamp01(w0 + steps * increment);
    changed.push_back(i);
    int32_t selected = 0;
    for (int32_t j = 0; j < b.Count(); ++j) selected += b[j].Selected ? 1 : 0;
    if (selected >= 2) {
      for (int32_t j = 0; j < b.Count(); ++j) {
        if (j == i || !b[j].Selected) continue;
        // Passes on the change left after clamping, as in OnMove.
        b[j].Width = Clamp01(b[j].Width + (b[i].Width - w0));
        changed.push_back(j);
      }
    }
    for (int32_t j = 0; j < b.Count(); ++j) {
      b[j].X = std::clamp(b[j].X, b.MinX, b.MaxX);
      b[j].Y = std::clamp(b[j].Y, b.MinY, b.MaxY);
    }
  }
  for (const int32_t j : changed) MarkBandChanged(records_[event.touch], j);
  Repaint(view);
  return true;
}

void ZEqPointGraph::ExportHelpInfo(ZDataNode& help) { ExportEqBandHelp(help, true); }

bool ZEqPointGraph::SaveState(ZDataNode& node) {
  ZLockGuard hold(Model->Lock, true, 0);
  // Store serves both directions: kSaving writes the bands to the node, and LoadState passes 0 to
  // read them back.
  Bands().Store(ZStoreContext{ZStoreContext::kSaving, &node});
  return true;
}

void ZEqPointGraph::LoadState(ZDataNode& node) {
  // Loading replaces band data, so it takes the plain guard used by the editing handlers.
  ZLockGuard hold(Model->Lock);
  Bands().Store(ZStoreContext{0, &node});
}
