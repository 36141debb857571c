// The envelope graph's editing by mouse, wheel and keys, and its change
// notifications. Every change of points holds the envelope's lock
// exclusively for the edit only; events fire after it is released.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/graphedit/ZEnvelopeGraph.h"
#include "gui/envelope/ZEnvelopeGraphMenu.h"
#include "gui/graphedit/ZGraphEditor.h"

namespace {

using EnvEvent = ZControlEvent;
using EnvPoint = ZEnvelopePoint;

// Null when the view is not an editor, so each caller tests the result and falls back: no repaint,
// no client bounds, raw event coordinates, no menu.
ZGraphEditor* EditedEditor(ZGraphView& view) { return dynamic_cast<ZGraphEditor*>(&view); }

constexpr int32_t kEnvelopeDeleteKey = 0x2E;
constexpr int32_t kEnvelopeAKey = 0x41;

// Stricter than the drag test below: a point with just kFixedX set may still be dragged up and
// down, but this rejects it, so deleting, drawing and erasing leave it in place.
bool IsFreePoint(const EnvPoint& p) { return !p.HasAny(EnvPoint::kFixedX | EnvPoint::kFixedY | EnvPoint::kLocked); }
bool IsUnlockedPoint(const EnvPoint& p) { return !p.HasAny(EnvPoint::kLocked); }
// Neither both fixed nor locked: a point a press may drag.
bool IsDraggablePoint(const EnvPoint& p) { return !p.Has(EnvPoint::kFixedXY) && !p.HasAny(EnvPoint::kLocked); }

// The derived data an edit must refresh, without the counter step that
// NotifyEdit takes once per edit.
void RecomputePoints(ZEnvelope& e) {
  // Both calls change the envelope, so the caller must already hold its lock exclusively. Events
  // are left to the caller, who sends them after letting go of the lock.
  e.ConstrainPoints();
  e.SyncParameterPoints();
}

// Searches by address, not by value, so a point is found again after others were inserted, removed
// or reordered around it. Gives -1 for null or for a point that has left the envelope.
int32_t IndexOfPoint(const ZEnvelope& e, const EnvPoint* p) {
  for (int32_t i = 0; i < e.Count(); ++i)
    if (&e.Point(i) == p) return i;
  return -1;
}

bool InEditorClient(ZGraphView& view, ZPoint p) {
  ZGraphEditor* editor = EditedEditor(view);
  // A view that is no editor has no client area to test, so every position counts as inside. The
  // comparisons below include all four edges.
  if (editor == nullptr) return true;
  const ZRect& r = editor->ClientRect;
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

}  // namespace

void ZEnvelopeGraph::Repaint(ZGraphView& view) {
  if (ZGraphEditor* editor = EditedEditor(view)) editor->Invalidate();
}

// Steps the change counter under the lock, then fires the event with the lock released, so callers
// must not hold it. An index of -1 names no single point; OnWheel passes it when it changed
// several.
void ZEnvelopeGraph::NotifyPointChanged(int32_t index) {
  if (envelope_ == nullptr) return;
  {
    // The audio thread's compile reads the counter under the lock.
    ZLockGuard hold(EnvelopeLock());
    envelope_->StepChangeCounter();
  }
  ZEnvelopeChangedPayload payload{nullptr, this, index};
  envelope_->ChangedEvent.ExecuteImmediately(&payload);
}

// Reports one edit in one of two ways. Without kImmediateNotify it steps the counter and sets
// state.changed, and the event waits for the button's release; with it, events fire at once for
// the points concerned. It takes the lock itself, so call it after the editing block has closed.
void ZEnvelopeGraph::NotifyEdit(PointerState& state) {
  if (envelope_ == nullptr) return;
  if ((OwnFlags & kImmediateNotify) == 0) {
    ZLockGuard hold(EnvelopeLock());
    envelope_->StepChangeCounter();
    state.changed = true;
    return;
  }
  // The selected indices are copied out under the lock first, because the events below must run
  // without it and NotifyPointChanged locks again for each.
  std::vector<int32_t> selected;
  {
    ZLockGuard hold(EnvelopeLock(), true, 0);
    for (int32_t i = 0; i < envelope_->Count(); ++i)
      if (envelope_->Point(i).HasAny(EnvPoint::kSelected)) selected.push_back(i);
  }
  if (state.mode == kDragSegment || selected.size() < 2) {
    NotifyPointChanged(state.index);
    // Dragging a segment moves both of its ends, so the right end gets its own event.
    if (state.mode == kDragSegment && state.index >= 0) NotifyPointChanged(state.index + 1);
    return;
  }
  for (const int32_t i : selected) NotifyPointChanged(i);
}

// --- point operations

void ZEnvelopeGraph::AddPoint(ZGraphView& view, int32_t pointer, int32_t x, int32_t y, int32_t direction,
                              bool onCurve) {
  if (envelope_ == nullptr) return;
  PointerState& state = pointers_[pointer];
  // A full envelope is left as it is: no point, no event, and the pointer's state keeps what it
  // had.
  if (envelope_->Count() >= MaximumPoints) {
    provider_.ProviderFlags &= static_cast<uint8_t>(~0x01);
    return;
  }
  // The hit test runs before the lock is taken. With vertical snapping on, a point takes the
  // snapped pointer height even when it was asked to lie on the curve.
  const bool onSegment = onCurve && !envelope_->SnapToGridY && SegmentAt(view, pointer > 0, ZPoint{x, y}) >= 0;
  {
    ZLockGuard hold(EnvelopeLock());
    ZEnvelope& e = *envelope_;
    const double px = PixelToX(view, x, e.SnapToGridX);
    // Finds the place that keeps x ascending, after any points with the same x. With points at 0,
    // 1, 1 and 3 and px = 1, the new point gets index 3.
    int32_t at = 0;
    while (at < e.Count() && e.Point(at).x <= px) ++at;
    double py = 0.0;
    // Taking y from the compiled curve puts the new point on the line as it runs now, instead of
    // at the pointer's height a few pixels off.
    if (onSegment) {
      curve_.Compile(e, true, false);
      py = curve_.Evaluate(px);
    } else {
      py = PixelToY(view, y, e.SnapToGridY);
    }
    EnvPoint added(px, py, 0.0);
    if (e.Count() > 0) {
      // The left neighbour holds the curvature of the segment being split, so copying it gives
      // both halves the same bend. A point placed before all others copies the first one.
      const EnvPoint& from = e.Point(at > 0 ? at - 1 : 0);
      added.CopyStyle(from);
      added.cx = from.cx;
      added.c = from.c;
      added.SmoothX1 = from.SmoothX1;
      added.SmoothX2 = from.SmoothX2;
    }
    // Flags that came with the copied style are cleared, so a point inserted beside a fixed or
    // locked one can itself be moved and deleted.
    added.Flags &= static_cast<uint8_t>(~(EnvPoint::kSelected | EnvPoint::kFixedX | EnvPoint::kFixedY | EnvPoint::kLocked));
    e.AddPoint(added);
    // AddPoint appends: move the new point into its place.
    for (int32_t k = e.Count() - 1; k > at; --k) std::swap(e.Points[k], e.Points[k - 1]);
    // Keep the pointer, not the index: the removal below and RecomputePoints may shift positions,
    // and the index is looked up again from this address afterwards.
    EnvPoint* inserted = e.Points[at];
    // A pencil stroke drops the point it makes redundant: one within half a
    // pixel of the straight line from its neighbour to the new point.
    const auto onLine = [this](const EnvPoint& a, const EnvPoint& m, const EnvPoint& b) {
      if (b.x == a.x) return false;
      // Height of the straight line a-b at m's x, compared in pixels through YScale. For a = (0,
      // 0), b = (4, 8) and m.x = 1 the line is at 2; with YScale 50, m.y = 2.008 is 0.4 pixel off
      // and is dropped, while 2.02 is a full pixel off and stays.
      const double yl = a.y + (b.y - a.y) * (m.x - a.x) / (b.x - a.x);
      return std::fabs((yl - m.y) * YScale) <= 0.5;
    };
    // The direction is lastX - x from DrawPoints, so a stroke to the right is negative and tests
    // the point just left behind; a stroke to the left tests the one on the right. Zero, as a
    // double click passes, removes nothing.
    if (direction < 0 && at >= 2 && IsFreePoint(e.Point(at - 1)) && onLine(e.Point(at - 2), e.Point(at - 1), *inserted)) {
      e.RemovePoint(at - 1, false, false);
    } else if (direction > 0 && at + 2 < e.Count() && IsFreePoint(e.Point(at + 1)) &&
               onLine(*inserted, e.Point(at + 1), e.Point(at + 2))) {
      e.RemovePoint(at + 1, false, false);
    }
    RecomputePoints(e);
    // The new point becomes the pointer's dragged point, so after a double click further moves
    // drag it. DrawPoints undoes this for its strokes.
    state.mode = kDragPoint;
    state.index = IndexOfPoint(e, inserted);
    state.point = state.index >= 0 ? inserted : nullptr;
  }
  NotifyEdit(state);
  Repaint(view);
}

bool ZEnvelopeGraph::DeletePointAt(ZGraphView& view, int32_t pointer, int32_t x, int32_t y) {
  if (envelope_ == nullptr) return false;
  // The index comes from a hit test made before the lock, so it is checked against the count again
  // once the lock is held.
  const int32_t i = PointAt(view, pointer > 0, ZPoint{x, y});
  {
    ZLockGuard hold(EnvelopeLock());
    ZEnvelope& e = *envelope_;
    // Refuses at the minimum count, off any point, or on a fixed or locked point. False tells
    // OnDoubleClick to try its other actions.
    if (e.Count() <= MinimumPoints || i < 0 || i >= e.Count() || !IsFreePoint(e.Point(i))) return false;
    e.RemovePoint(i, false, false);
    RecomputePoints(e);
  }
  NotifyEdit(pointers_[pointer]);
  Repaint(view);
  return true;
}

// One step of a pencil stroke from column lastX to x: clears or levels the free points in the
// columns passed over, then adds a point at the pointer unless snapped points took the new height
// instead.
void ZEnvelopeGraph::DrawPoints(ZGraphView& view, int32_t pointer, int32_t x, int32_t y, int32_t lastX) {
  if (envelope_ == nullptr) return;
  PointerState& state = pointers_[pointer];
  const int32_t r = Metric(view, 3);
  int32_t lo = x - r, hi = x + r;
  // The column of the previous step is left out, so the point drawn there survives. With r = 3,
  // going from 100 to 110 covers columns 101 to 113, and going from 100 to 90 covers 87 to 99.
  if (x > lastX) lo = lastX + 1;
  if (x < lastX) hi = lastX - 1;
  bool keptAndChanged = false;
  {
    ZLockGuard hold(EnvelopeLock());
    ZEnvelope& e = *envelope_;
    // With horizontal snapping the range grows to the grid positions of its two ends, plus one
    // pixel each way to absorb the truncation to whole columns.
    if (e.SnapToGridX) {
      lo = static_cast<int32_t>(XToPixel(PixelToX(view, lo, true))) - 1;
      hi = static_cast<int32_t>(XToPixel(PixelToX(view, hi, true))) + 1;
    }
    lo = std::max(lo, static_cast<int32_t>(XToPixel(e.MinX)));
    hi = std::min(hi, static_cast<int32_t>(XToPixel(e.MaxX)));
    const double y0 = PixelToY(view, y, e.SnapToGridY);
    // Runs backwards because a removal shifts the points after it; those were already visited.
    for (int32_t i = e.Count() - 1; i >= 0; --i) {
      EnvPoint& p = e.Point(i);
      const int32_t col = static_cast<int32_t>(XToPixel(p.x));
      if (col < lo || col > hi || !IsFreePoint(p)) continue;
      // Without a horizontal grid the old points give way to the new one. With it they stay on
      // their grid positions and take the pointer's height.
      if (!e.SnapToGridX) {
        e.RemovePoint(i, false, false);
      } else if (!p.HasAny(EnvPoint::kFixedY)) {
        p.y = y0;
        keptAndChanged = true;
      }
    }
    RecomputePoints(e);
    e.RemoveDuplicatePoints();
  }
  // Reached when no point was levelled, which includes a grid position that has no point yet.
  // AddPoint locks for itself, so it is called after the block above.
  if (!keptAndChanged) {
    AddPoint(view, pointer, x, y, lastX - x, false);
    // AddPoint started a drag of the new point. Clearing the index makes the next move come back
    // here to draw, since OnEvent hands any index of 0 or more to DragStep.
    state.index = -1;
    return;  // AddPoint notified and repainted
  }
  NotifyEdit(state);
  Repaint(view);
}

void ZEnvelopeGraph::ErasePoints(ZGraphView& view, int32_t pointer, int32_t x, int32_t /*y*/, int32_t lastX) {
  if (envelope_ == nullptr) return;
  const int32_t r = Metric(view, 3);
  int32_t lo = x, hi = x + r;
  // As in DrawPoints, a move covers the columns since the last step, so a fast stroke skips no
  // point. From 100 to 110 with r = 3 this is 101 to 113.
  if (x > lastX) lo = lastX + 1;
  if (x < lastX) {
    lo = x - r;
    hi = lastX - 1;
  }
  bool deleted = false;
  {
    ZLockGuard hold(EnvelopeLock());
    ZEnvelope& e = *envelope_;
    for (int32_t i = e.Count() - 1; i >= 0; --i) {
      const int32_t col = static_cast<int32_t>(XToPixel(e.Point(i).x));
      // The count is tested again for each point, because every removal lowers it; erasing stops
      // at MinimumPoints even in the middle of the range.
      if (col < lo || col > hi || !IsFreePoint(e.Point(i)) || e.Count() <= MinimumPoints) continue;
      e.RemovePoint(i, false, false);
      deleted = true;
    }
    if (deleted) RecomputePoints(e);
  }
  if (deleted) NotifyEdit(pointers_[pointer]);
  Repaint(view);
}

// --- events

bool ZEnvelopeGraph::OnLeftDown(ZGraphView& view, PointerState& state, ZPoint p, uint8_t modifiers, bool touch) {
  ZEnvelope& e = *envelope_;
  if ((modifiers & EnvEvent::kControlKey) != 0 || e.DrawingMode != 0) {
    // The pointer's number is recovered from its place in the array, so state must be an element
    // of pointers_, not a copy.
    DrawPoints(view, static_cast<int32_t>(&state - pointers_), p.x, p.y, p.x);
    return true;
  }
  const int32_t point = PointAt(view, touch, p);
  const int32_t handle = CurvatureHandleAt(view, touch, p);
  bool leftSide = false;
  const int32_t bar = SmoothingHandleAt(view, touch, p, leftSide);
  const int32_t segment = SegmentAt(view, touch, p);
  ZLockGuard hold(EnvelopeLock());
  const int32_t n = e.Count();
  // The hit tests ran before this lock, so each index is checked against the present count before
  // use.
  if (point >= 0 && point < n && IsDraggablePoint(e.Point(point))) {
    // Pressing one of several selected points keeps the selection and drags them together;
    // pressing any other point drops the selection and drags that one alone.
    if (e.Point(point).HasAny(EnvPoint::kSelected) && e.CountSelectedPoints() > 1) {
      state.mode = kDragSelection;
    } else {
      e.DeselectAll();
      state.mode = kDragPoint;
    }
    state.index = point;
  } else if (handle >= 0 && handle < n && IsUnlockedPoint(e.Point(handle))) {
    state.mode = kDragCurvature;
    state.index = handle;
  } else if (bar >= 0 && bar < n && IsUnlockedPoint(e.Point(bar))) {
    state.mode = leftSide ? kDragSmoothingLeft : kDragSmoothingRight;
    state.index = bar;
  } else if (segment >= 0 && segment + 1 < n && IsUnlockedPoint(e.Point(segment)) && IsUnlockedPoint(e.Point(segment + 1))) {
    state.mode = kDragSegment;
    state.index = segment;
  } else {
    if ((modifiers & EnvEvent::kShiftKey) == 0) e.DeselectAll();
    state.mode = kRubberBand;
    // No point is meant here: an index of 0 marks the drag as running, since OnEvent and OnLeftUp
    // treat a negative one as no drag.
    state.index = 0;
    state.point = nullptr;
    // Both corners start at the press. DragStep moves the second pair, and OnLeftUp sorts them, so
    // the rectangle may be drawn in any direction. Snapping is off so that it follows the pointer
    // exactly.
    Selection[0] = Selection[2] = PixelToX(view, p.x, false);
    Selection[1] = Selection[3] = PixelToY(view, p.y, false);
    Repaint(view);
    return true;
  }
  // The address is what DragStep uses to find the point again on every move; the index alone would
  // go stale when points are added, removed or reordered.
  state.point = &e.Point(state.index);
  Repaint(view);
  return true;
}

bool ZEnvelopeGraph::OnLeftUp(ZGraphView& view, PointerState& state, uint8_t modifiers) {
  // A drag whose point another edit deleted has index -1, yet the steps it
  // made before still wait to be reported when changes are deferred.
  if (state.index < 0 && !state.changed) return false;
  // The mode outlives a lost point, so it counts only while the index is valid.
  const int32_t mode = state.index >= 0 ? state.mode : -1;
  state.index = -1;
  if (mode == kRubberBand) {
    ZLockGuard hold(EnvelopeLock());
    ZEnvelope& e = *envelope_;
    if ((modifiers & EnvEvent::kShiftKey) == 0) e.DeselectAll();
    // The small margin on the upper bounds lets points lying on the edge count as inside despite
    // rounding.
    const double x0 = std::min(Selection[0], Selection[2]), x1 = std::max(Selection[0], Selection[2]) + 1e-10;
    const double y0 = std::min(Selection[1], Selection[3]), y1 = std::max(Selection[1], Selection[3]) + 1e-10;
    for (int32_t i = 0; i < e.Count(); ++i) {
      EnvPoint& q = e.Point(i);
      if (q.x >= x0 && q.x <= x1 && q.y >= y0 && q.y <= y1) q.Flags |= EnvPoint::kSelected;
    }
  }
  Repaint(view);
  // Sends the single event that NotifyEdit put off during the drag. The counter was already
  // stepped at each change, so it is not stepped here. The index was reset above, so the event
  // carries -1.
  if (state.changed) {
    state.changed = false;
    ZEnvelopeChangedPayload payload{nullptr, this, state.index};
    envelope_->ChangedEvent.ExecuteImmediately(&payload);
  }
  return true;
}

bool ZEnvelopeGraph::OnDoubleClick(ZGraphView& view, PointerState& state, ZPoint p, bool touch) {
  const int32_t pointer = static_cast<int32_t>(&state - pointers_);
  // Deletion comes first. If it is refused, a handle or bar under the pointer is reset to zero,
  // and failing that a new point is added on the curve.
  if (DeletePointAt(view, pointer, p.x, p.y)) return true;  // notified by NotifyEdit
  const int32_t handle = CurvatureHandleAt(view, touch, p);
  bool leftSide = false;
  const int32_t bar = SmoothingHandleAt(view, touch, p, leftSide);
  int32_t changed = -1;
  {
    ZLockGuard hold(EnvelopeLock());
    ZEnvelope& e = *envelope_;
    if (handle >= 0 && handle < e.Count() && IsUnlockedPoint(e.Point(handle))) {
      e.Point(handle).cx = 0.0;
      e.Point(handle).c = 0.0;
      changed = handle;
    } else if (bar >= 0 && bar < e.Count() && IsUnlockedPoint(e.Point(bar))) {
      e.Point(bar).SmoothX1 = 0.0;
      e.Point(bar).SmoothX2 = 0.0;
      changed = bar;
    } else {
      e.DeselectAll();
    }
  }
  if (changed >= 0) {
    NotifyPointChanged(changed);
    Repaint(view);
  } else {
    AddPoint(view, pointer, p.x, p.y, 0, true);
  }
  return true;
}

bool ZEnvelopeGraph::OnWheel(ZGraphView& view, ZPoint p, int32_t delta, bool touch) {
  bool leftSide = false;
  const int32_t bar = SmoothingHandleAt(view, touch, p, leftSide);
  if (bar < 0) return false;
  // One wheel notch of 120 is worth 0.05, and larger turns count whole notches: 240 gives 0.10 and
  // -180 gives -0.05. Smaller deltas from fine wheels would divide to zero, so they count as one
  // full step by their sign.
  const double d = std::abs(delta) < 120 ? 0.05 * ((delta > 0) - (delta < 0)) : 0.05 * (delta / 120);
  int32_t notify = bar;
  {
    ZLockGuard hold(EnvelopeLock());
    ZEnvelope& e = *envelope_;
    if (bar >= e.Count()) return false;
    // Over a selected point's bar, the wheel changes all selected points; otherwise it changes
    // this point alone.
    const bool all = e.Point(bar).HasAny(EnvPoint::kSelected);
    if (all && e.CountSelectedPoints() > 1) notify = -1;
    for (int32_t i = 0; i < e.Count(); ++i) {
      EnvPoint& q = e.Point(i);
      if (all ? !q.HasAny(EnvPoint::kSelected) : i != bar) continue;
      q.SmoothX1 = std::clamp(q.SmoothX1 + d, 0.0, 1.0);
      // SmoothX1 is already updated here, so symmetric points copy the new value and both sides
      // stay equal.
      q.SmoothX2 = q.HasAny(EnvPoint::kSymmetricSmoothing) ? q.SmoothX1 : std::clamp(q.SmoothX2 + d, 0.0, 1.0);
    }
  }
  NotifyPointChanged(notify);
  Repaint(view);
  return true;
}

void ZEnvelopeGraph::ShowMenu(ZGraphView& view, ZPoint p, bool touch) {
  ZGraphEditor* editor = EditedEditor(view);
  if (editor == nullptr) return;
  std::vector<int32_t> targets;
  bool onPoint = false;
  const int32_t point = PointAt(view, touch, p);
  const int32_t handle = CurvatureHandleAt(view, touch, p);
  bool leftSide = false;
  const int32_t bar = SmoothingHandleAt(view, touch, p, leftSide);
  const int32_t segment = SegmentAt(view, touch, p);
  {
    ZLockGuard hold(EnvelopeLock(), true, 0);
    const ZEnvelope& e = *envelope_;
    const bool drawing = e.DrawingMode != 0;
    // Fallback for drawing mode and for a click on empty ground: the selection, or every point if
    // nothing is selected.
    const auto selectedOrAll = [&] {
      for (int32_t i = 0; i < e.Count(); ++i)
        if (e.Point(i).HasAny(EnvPoint::kSelected)) targets.push_back(i);
      if (targets.empty())
        for (int32_t i = 0; i < e.Count(); ++i) targets.push_back(i);
    };
    if (!drawing && point >= 0 && point < e.Count()) {
      onPoint = true;
      if (e.Point(point).HasAny(EnvPoint::kSelected) && e.CountSelectedPoints() > 1) {
        for (int32_t i = 0; i < e.Count(); ++i)
          if (e.Point(i).HasAny(EnvPoint::kSelected)) targets.push_back(i);
      } else {
        targets.push_back(point);
      }
    } else if (!drawing && (handle >= 0 || bar >= 0)) {
      // The handle wins when both lie under the pointer, the same order as in OnLeftDown.
      targets.push_back(handle >= 0 ? handle : bar);
    } else if (!drawing && segment >= 0) {
      targets.push_back(segment);
      targets.push_back(segment + 1);
    } else {
      selectedOrAll();
    }
  }
  std::vector<ZEnvelopePoint*> points;
  {
    ZLockGuard hold(EnvelopeLock(), true, 0);
    for (const int32_t i : targets)
      if (i >= 0 && i < envelope_->Count()) points.push_back(&envelope_->Point(i));
  }
  // No lock is held while a menu runs; the menu is built only then, so
  // that it reads the points of this moment.
  ZEnvelopeGraphMenu menu(*editor, *this, p, points, !onPoint);
  menu.ExecuteMenu();
}

// Applies one pointer move to the drag that OnLeftDown or AddPoint began. It finds the point
// again, edits by mode under the lock, and reports afterwards. state.last is the position that
// relative movements are measured from.
void ZEnvelopeGraph::DragStep(ZGraphView& view, PointerState& state, ZPoint p, uint8_t modifiers) {
  state.fine = false;
  const bool fine = (modifiers & (EnvEvent::kControlKey | EnvEvent::kShiftKey)) != 0;
  {
    ZLockGuard hold(EnvelopeLock());
    ZEnvelope& e = *envelope_;
    const int32_t n = e.Count();
    // The dragged point went (another edit or the owner deleted it): the
    // drag goes on doing nothing.
    if (state.mode != kRubberBand) state.index = IndexOfPoint(e, state.point);
    const bool gone = state.mode != kRubberBand && (state.index < 0 || (state.mode == kDragSegment && state.index + 1 >= n));
    if (state.mode == kRubberBand) {
      // Only the moving corner follows. No point changes, so no event is sent and the selection
      // waits for OnLeftUp.
      Selection[2] = PixelToX(view, p.x, false);
      Selection[3] = PixelToY(view, p.y, false);
      state.last = p;
      return;
    }
    if (gone) {
      state.index = -1;
      state.point = nullptr;
      state.last = p;
      return;
    }
    EnvPoint& dragged = e.Point(state.index);
    const bool alt = (modifiers & EnvEvent::kAltKey) != 0;
    const bool selectedOthers = dragged.HasAny(EnvPoint::kSelected) && e.CountSelectedPoints() > 1;
    // Curvature and smoothing drags copy the dragged point's result to the other selected points,
    // passing over locked ones. It does nothing if the dragged point is not itself part of a
    // larger selection.
    const auto forOtherSelected = [&](auto&& apply) {
      if (!selectedOthers) return;
      for (int32_t i = 0; i < n; ++i)
        if (i != state.index && e.Point(i).HasAny(EnvPoint::kSelected) && IsUnlockedPoint(e.Point(i))) apply(e.Point(i));
    };
    switch (state.mode) {
      case kDragPoint:
      case kDragSelection: {
        const bool moveAll = state.mode == kDragSelection;
        const auto moves = [&](const EnvPoint& q) {
          return moveAll ? q.HasAny(EnvPoint::kSelected) : &q == &dragged;
        };
        if (fine) {
          state.fine = true;
          double dx = 0.0, dy = 0.0;
          // Fine movement is one ten-thousandth of the range per pixel: over a range of 0 to 1, 10
          // pixels give 0.001. The clamp keeps the dragged point within the limits, and the other
          // moving points receive the same step, so their spacing is kept.
          if (!dragged.HasAny(EnvPoint::kFixedX))
            dx = std::clamp((e.MaxX - e.MinX) * (p.x - state.last.x) * 0.0001, e.MinX - dragged.x, e.MaxX - dragged.x);
          if (!dragged.HasAny(EnvPoint::kFixedY))
            dy = std::clamp((e.MaxY - e.MinY) * (state.last.y - p.y) * 0.0001, e.MinY - dragged.y, e.MaxY - dragged.y);
          for (int32_t i = 0; i < n; ++i) {
            EnvPoint& q = e.Point(i);
            if (!moves(q) || q.HasAny(EnvPoint::kLocked)) continue;
            if (!q.HasAny(EnvPoint::kFixedX)) q.x += dx;
            if (!q.HasAny(EnvPoint::kFixedY)) q.y += dy;
          }
        } else {
          // Holding Alt snaps to the grid even when the envelope's own snapping is off.
          const double tx = PixelToX(view, p.x, alt || e.SnapToGridX);
          const double ty = PixelToY(view, p.y, alt || e.SnapToGridY);
          if (!moveAll) {
            if (!dragged.HasAny(EnvPoint::kFixedX)) dragged.x = tx;
            if (!dragged.HasAny(EnvPoint::kFixedY)) dragged.y = ty;
          } else {
            const double dx = std::clamp(tx, e.MinX, e.MaxX) - dragged.x;
            const double dy = std::clamp(ty, e.MinY, e.MaxY) - dragged.y;
            for (int32_t i = 0; i < n; ++i) {
              EnvPoint& q = e.Point(i);
              if (!q.HasAny(EnvPoint::kSelected) || q.HasAny(EnvPoint::kLocked)) continue;
              if (!q.HasAny(EnvPoint::kFixedX)) q.x += dx;
              if (!q.HasAny(EnvPoint::kFixedY)) q.y += dy;
            }
          }
        }
        // ConstrainPoints may change the order of the points, so the index is taken again from the
        // address before NotifyEdit reports it.
        const EnvPoint* follow = &dragged;
        e.ConstrainPoints();
        state.index = IndexOfPoint(e, follow);
        break;
      }
      case kDragCurvature: {
        // The curvature belongs to the segment to the right of its point, and the last point has
        // none.
        if (state.index + 1 >= n) break;
        EnvPoint& q = e.Point(state.index + 1);
        // The type is checked against the table's size before it is used as an index; an unknown
        // type gets no flags, so the relative drag changes nothing for it.
        const uint8_t type = dragged.Type >= 0 && dragged.Type < kEnvelopePointTypeCount
                                 ? ZEnvelopePointTypes[dragged.Type].flags
                                 : 0;
        const double falls = dragged.y >= q.y;
        // Turns pixels since the last step into curvature, on the axes the type allows. The
        // vertical sign depends on whether the segment falls or rises: moving up raises c on a
        // falling or level one and lowers it on a rising one. At 0.005 per pixel, 20 pixels change
        // it by 0.1.
        const auto relative = [&](double perPixel) {
          if ((type & kPointTypeCurvatureX) != 0) dragged.cx += (state.last.x - p.x) * perPixel;
          if ((type & kPointTypeCurvatureY) != 0)
            dragged.c += (falls ? state.last.y - p.y : p.y - state.last.y) * perPixel;
        };
        if (fine) {
          state.fine = true;
          relative(0.0005);
        } else if ((type & kPointTypeHandleOnCurve) != 0) {
          relative(0.005);
        } else {
          const double px = PixelToX(view, p.x, false), py = PixelToY(view, p.y, false);
          // Maps the pointer's place between the two points to -1 to 1, with 0 in the middle. For
          // points at x = 2 and 6 and the pointer at 5: 3 * 2 / 4 - 1 = 0.5. The tests avoid
          // dividing by zero on vertical or level segments.
          if (q.x != dragged.x) dragged.cx = (px - dragged.x) * 2.0 / (q.x - dragged.x) - 1.0;
          if (q.y != dragged.y) dragged.c = (py - dragged.y) * 2.0 / (q.y - dragged.y) - 1.0;
        }
        dragged.cx = std::clamp(dragged.cx, -1.0, 1.0);
        dragged.c = std::clamp(dragged.c, -1.0, 1.0);
        forOtherSelected([&](EnvPoint& o) {
          o.cx = dragged.cx;
          o.c = dragged.c;
        });
        break;
      }
      case kDragSegment: {
        double dy = 0.0;
        if ((modifiers & EnvEvent::kControlKey) != 0) {
          state.fine = true;
          dy = (e.MaxY - e.MinY) * (state.last.y - p.y) * 0.0001;
        } else {
          curve_.Compile(e, true, true);
          // The distance from the curve to the pointer at the same x, so the line comes up to the
          // pointer wherever it was grabbed. The curve is compiled anew each step because the
          // previous step moved it.
          dy = PixelToY(view, p.y, e.SnapToGridY) - curve_.Evaluate(PixelToX(view, p.x, e.SnapToGridX));
        }
        // Both ends move by the same amount, which keeps the slope, unless one is fixed vertically
        // or locked and stays behind.
        for (const int32_t i : {state.index, state.index + 1}) {
          EnvPoint& q = e.Point(i);
          if (!q.HasAny(EnvPoint::kFixedY | EnvPoint::kLocked)) q.y += dy;
        }
        e.ConstrainPoints();
        break;
      }
      default: {
        double l = 0.0, r = 0.0;
        GetSmoothingExtent(e, state.index, l, r);
        const double limit = state.mode == kDragSmoothingLeft ? l : r;
        const double px = PixelToX(view, p.x, false);
        // The pointer's share of the way from the point to its smoothing limit. With the point at
        // 4 and the right limit at 8, a pointer at 5 gives 0.25. On the left both differences are
        // negative, so the same formula works; with no room at all the result is 0.
        const double v = limit != dragged.x ? std::clamp((px - dragged.x) / (limit - dragged.x), 0.0, 1.0) : 0.0;
        (state.mode == kDragSmoothingLeft ? dragged.SmoothX1 : dragged.SmoothX2) = v;
        if (dragged.HasAny(EnvPoint::kSymmetricSmoothing)) dragged.SmoothX1 = dragged.SmoothX2 = v;
        forOtherSelected([&](EnvPoint& o) {
          o.SmoothX1 = dragged.SmoothX1;
          o.SmoothX2 = dragged.SmoothX2;
        });
        break;
      }
    }
    e.SyncParameterPoints();
  }
  if (state.index >= 0) NotifyEdit(state);
  // A fine drag puts the pointer back, so that it may go on without limit.
  ZGraphEditor* editor = EditedEditor(view);
  // state.last is kept here, so the next move is measured from the spot the pointer was put back
  // to. A move arriving at that very spot has a difference of zero and takes the other branch.
  if (state.fine && (p.x != state.last.x || p.y != state.last.y) && editor != nullptr) {
    editor->SetMousePosition(state.last);
  } else {
    state.last = p;
  }
}

bool ZEnvelopeGraph::OnEvent(ZGraphView& view, const ZControlEvent& event) {
  if (envelope_ == nullptr) return false;
  ZGraphEditor* editor = EditedEditor(view);
  const ZPoint p = editor != nullptr ? editor->EventPoint(event) : ZPoint{event.x, event.y};
  // Each touch has its own state. Pointer 0 is handled as the mouse, and numbers past the array
  // share its last entry.
  const int32_t pointer = std::clamp(event.touch, 0, kPointerCount - 1);
  const bool touch = pointer > 0;
  PointerState& state = pointers_[pointer];
  const uint8_t m = event.modifiers;
  const bool ctrl = (m & EnvEvent::kControlKey) != 0, shift = (m & EnvEvent::kShiftKey) != 0;
  switch (event.type) {
    case EnvEvent::kLeftDown:
      // Reset before the bounds test, so a press outside the client area also ends whatever this
      // pointer was doing.
      state = PointerState{};
      state.last = p;
      if (!InEditorClient(view, p)) return false;
      return OnLeftDown(view, state, p, m, touch);
    case EnvEvent::kRightDown:
      state = PointerState{};
      // Plain right clicks are passed on here; their menu opens on release. With Control the
      // button erases instead.
      if (!ctrl) return false;
      state.last = p;
      ErasePoints(view, pointer, p.x, p.y, p.x);
      return true;
    case EnvEvent::kMiddleDown:
      state.last = p;
      DrawPoints(view, pointer, p.x, p.y, p.x);
      return true;
    case EnvEvent::kLeftUp:
      return OnLeftUp(view, state, m);
    case EnvEvent::kRightUp:
    case EnvEvent::kMiddleUp:
      // Releasing with Control or Shift held skips the menu and goes on to send the change that an
      // erasing or drawing stroke left waiting.
      if (event.type == EnvEvent::kRightUp && !ctrl && !shift) {
        ShowMenu(view, p, touch);
        return true;
      }
      if (!state.changed) return false;
      state.changed = false;
      NotifyPointChanged(state.index);
      return true;
    case EnvEvent::kLeftDoubleClick:
      if (!InEditorClient(view, p)) return false;
      return OnDoubleClick(view, state, p, touch);
    case EnvEvent::kMove: {
      Repaint(view);
      // A drag in progress takes every move. Drawing and erasing leave the index negative so that
      // their moves get past this test.
      if (state.index >= 0) {
        DragStep(view, state, p, m);
        return true;
      }
      const int32_t lastX = state.last.x;
      if ((m & EnvEvent::kMiddleButton) != 0 || ((m & EnvEvent::kLeftButton) != 0 && (ctrl || envelope_->DrawingMode != 0))) {
        // lastX was saved above because the stroke needs the old column as well as the new
        // position stored here.
        state.last = p;
        DrawPoints(view, pointer, p.x, p.y, lastX);
        return true;
      }
      if ((m & EnvEvent::kRightButton) != 0 && ctrl) {
        state.last = p;
        ErasePoints(view, pointer, p.x, p.y, lastX);
        return true;
      }
      return false;
    }
    case EnvEvent::kWheel:
      if ((m & (EnvEvent::kControlKey | EnvEvent::kAltKey | EnvEvent::kShiftKey)) != 0 || envelope_->DrawingMode != 0)
        return false;
      return OnWheel(view, p, event.value, touch);
    case EnvEvent::kKeyUp: {
      if (ctrl && event.keyCode == kEnvelopeAKey) {
        {
          ZLockGuard hold(EnvelopeLock());
          envelope_->SelectAll();
        }
        Repaint(view);
        return true;
      }
      if (event.keyCode != kEnvelopeDeleteKey) return false;
      {
        ZLockGuard hold(EnvelopeLock());
        // With nothing selected the key is passed on unhandled and no event fires.
        if (envelope_->CountSelectedPoints() == 0) return false;
        envelope_->RemoveSelectedPoints();
        RecomputePoints(*envelope_);
      }
      // Removing points shifts the indices of those after them, so the whole envelope is reported
      // rather than single points. The lock is released by then.
      NotifyAllChanged();
      Repaint(view);
      return true;
    }
    case EnvEvent::kFocusLost:
      for (PointerState& s : pointers_) s = PointerState{};
      Repaint(view);
      return false;
    default:
      return false;
  }
}

int32_t ZEnvelopeGraph::GetCursorAt(ZGraphView& view, ZPoint point) {
  if (envelope_ == nullptr) return -1;
  const PointerState& s = pointers_[0];
  // During a drag the shape follows the drag mode, not what lies under the pointer, so it stays
  // steady when the pointer leaves the point. The clamp keeps the mode inside the table.
  if (s.index >= 0) {
    if (s.fine) return 13;
    static constexpr int32_t kByMode[7] = {0, 9, 9, 4, 11, 12, 12};
    return kByMode[std::clamp(s.mode, 0, 6)];
  }
  ZGraphEditor* editor = EditedEditor(view);
  const uint8_t keys = editor != nullptr ? editor->GetKeyModifiers() : 0;
  if ((keys & EnvEvent::kAltKey) != 0) return -1;
  if (envelope_->DrawingMode != 0) return 6;
  const int32_t pt = PointAt(view, false, point);
  const int32_t handle = CurvatureHandleAt(view, false, point);
  bool leftSide = false;
  const int32_t bar = SmoothingHandleAt(view, false, point, leftSide);
  const int32_t segment = SegmentAt(view, false, point);
  ZLockGuard hold(EnvelopeLock(), true, 0);
  const ZEnvelope& e = *envelope_;
  const int32_t n = e.Count();
  // Same order and same tests as OnLeftDown, so the cursor announces what a press would take hold
  // of. Change the two together.
  if (pt >= 0 && pt < n && IsDraggablePoint(e.Point(pt))) return 9;
  if (handle >= 0 && handle < n && IsUnlockedPoint(e.Point(handle))) return 4;
  if (bar >= 0 && bar < n && IsUnlockedPoint(e.Point(bar))) return 12;
  if (segment >= 0 && segment + 1 < n && IsUnlockedPoint(e.Point(segment)) && IsUnlockedPoint(e.Point(segment + 1))) return 11;
  return (keys & EnvEvent::kControlKey) != 0 ? 6 : 0;
}
