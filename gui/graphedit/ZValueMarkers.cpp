/*
 * Draws a number as a line with an optional tag and turns pointer drags back into that number.
 * Paint goes from value to axis to pixel and leaves behind the grab distance and the tag's
 * rectangle, which the later hit tests use, so these follow the last paint. A press records the
 * pointer and its offset from the line, moves of that pointer write through Value, repaint and
 * fire the change event, and its release ends the drag. The position range runs a similar drag
 * without a grab test and fills the span between two numbers.
 */
#include "gui/graphedit/ZValueMarkers.h"

#include <algorithm>
#include <cmath>

#include "graphics/ZClipGuard.h"
#include "graphics/ZFont.h"
#include "gui/graphedit/ZGraphEditor.h"

namespace {

// As a share of the axis per pixel: crossing the whole axis from 0 to 1 takes a Ctrl drag of 5000
// pixels.
constexpr double kFineStep = 0.0002;
constexpr int32_t kGrabPixels = 8;
constexpr int32_t kThickLine = 3;
constexpr int32_t kVerticalCursor = 12;
constexpr int32_t kHorizontalCursor = 11;
constexpr int32_t kFineCursor = 13;

// Null for a view that is not a graph editor; the markers then do without number texts, repaints
// and putting the pointer back.
ZGraphEditor* EditorOf(ZGraphView& view) { return dynamic_cast<ZGraphEditor*>(&view); }

ZPoint ViewPoint(ZGraphView& view, const ZControlEvent& event) {
  ZGraphEditor* editor = EditorOf(view);
  return editor != nullptr ? editor->EventPoint(event) : ZPoint{event.x, event.y};
}

// Both edges count as inside, so a rectangle whose right is below its left holds no point at all.
bool Inside(const ZRect& r, ZPoint p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

int32_t Round(double v) { return static_cast<int32_t>(std::lround(v)); }

void Repaint(ZGraphView& view) {
  if (ZGraphEditor* editor = EditorOf(view)) editor->Invalidate();
}

// Black text on a light tag, white on a dark one, with the tag's alpha.
ZColor TagTextColour(ZColor tag) {
  // The weights add up to 65535, so this is the brightness times about 65536. Grey 128 gives
  // 8388480, just under the limit of 8388608, and gets white text; grey 129 gets black.
  const uint32_t luma = tag.Red() * 19595u + tag.Green() * 38469u + tag.Blue() * 7471u;
  ZColor text(luma >= 128u * 65536u ? 0xFF000000u : 0xFFFFFFFFu);
  text.SetAlpha(tag.Alpha());
  return text;
}

}  // namespace

// --- the label tag

void ZCurveGraph::DrawLabelTag(ZGraphView& view, ZDrawer& drawer, ZRect line, int32_t orientation) {
  // Without a tag the rectangle is set to right = -1, left = 0, so a tag left from an earlier
  // paint can no longer be grabbed.
  if ((flags & kDefaultBit) == 0 || name.IsEmpty()) {
    LabelRect = ZRect{0, 0, -1, 0};
    return;
  }
  ZFont* font = drawer.GetFont(-1);
  const ZColor colour = GetDrawColor(view, drawer);
  const ZTextSize size = font != nullptr ? font->GetTextSize(name) : ZTextSize{};
  const int32_t w = size.width, h = size.height;
  const ZRect& plot = view.plot;
  ZRect box;
  // Orientation 1 is a vertical line with a plain box as its tag. LabelSide puts it left of the
  // line (negative), over it (0) or right of it; LabelPosition moves it from the plot's top (0) to
  // its bottom (1).
  if (orientation == 1) {
    const int32_t x = line.left;
    if (LabelSide == 0) {
      box.left = x - (w + 2) / 2;
      box.right = box.left + w + 1;
    } else if (LabelSide < 0) {
      box.left = x - (w + 2);
      box.right = x;
    } else {
      box.left = x;
      box.right = x + w + 2;
    }
    // At the ends the tag is pinned inside the plot; centred on the edge, half of it would be lost
    // to the clip.
    if (LabelPosition <= 0.0) {
      box.top = plot.top;
      box.bottom = box.top + h + 7;
    } else if (LabelPosition >= 1.0) {
      box.bottom = plot.bottom;
      box.top = box.bottom - h - 7;
    } else {
      // Centred on its place: in a plot of rows 0..99 with text 12 high, 0.5 gives 50 - 10 = 40
      // for the top and 59 for the bottom.
      box.top = plot.top + Round(LabelPosition * (plot.bottom - plot.top + 1)) - (h + 8) / 2;
      box.bottom = box.top + h + 7;
    }
    drawer.FillRectangle(ZRect{box.left - 2, box.top - 1, box.right + 2, box.bottom + 1}, colour, kDrawAlphaBlend);
  } else {
    const int32_t y = line.top;
    const int32_t th = h + 2;
    // For a horizontal line a negative side hangs the tag below the line, 0 centres it and a
    // positive side sets it above.
    if (LabelSide < 0) {
      box.top = y;
      box.bottom = y + th;
    } else if (LabelSide == 0) {
      box.top = y - th / 2;
      box.bottom = box.top + h + 1;
    } else {
      box.top = y - th;
      box.bottom = y;
    }
    if (LabelPosition <= 0.0) {
      box.left = plot.left;
      box.right = box.left + w + 7;
    } else if (LabelPosition >= 1.0) {
      box.right = plot.right;
      box.left = box.right - w - 7;
    } else {
      box.left = plot.left + Round(LabelPosition * (plot.right - plot.left + 1)) - (w + 8) / 2;
      box.right = box.left + w + 8;
    }
    // A tag with a point towards the line's direction of travel.
    const int32_t l = box.left, t = box.top, r = box.right, b = box.bottom;
    // The points stick out by half the tag's height, and m is the middle row: rows 10..23 give a
    // point of 7 pixels and m = 16.
    const int32_t half = (b - t + 1) / 2, m = (t + b) / 2;
    const int32_t side = LabelSide < 0 ? 0 : (LabelSide == 0 ? 1 : 2);
    const int32_t at = LabelPosition <= 0.0 ? 0 : (LabelPosition >= 1.0 ? 1 : 2);
    ZPointArray points;
    const auto add = [&points](int32_t px, int32_t py) { points.Add(ZPoint{px, py}); };
    // The shape's number is at * 3 + side: halfway along and above the line gives 2 * 3 + 2 = 8,
    // the default. Tags at the plot's start point right, those at its end left, the others both
    // ways. A tag beside the line has its long edge on the line; a centred one points at its
    // middle row.
    switch (at * 3 + side) {
      case 0: add(l, t), add(l, b), add(r, b), add(r + half, t); break;
      case 1: add(l, t), add(l, b), add(r, b), add(r + half, m), add(r, t); break;
      case 2: add(l, t), add(l, b), add(r + half, b), add(r, t); break;
      case 3: add(r, t), add(r, b), add(l, b), add(l - half, t); break;
      case 4: add(r, t), add(r, b), add(l, b), add(l - half, m), add(l, t); break;
      case 5: add(r, t), add(r, b), add(l - half, b), add(l, t); break;
      case 6: add(l, b), add(r, b), add(r + half, t), add(l - half, t); break;
      case 7: add(l, b), add(r, b), add(r + half, m), add(r, t), add(l, t), add(l - half, m); break;
      default: add(l, t), add(r, t), add(r + half, b), add(l - half, b); break;
    }
    drawer.FillPolygon(points, colour, kDrawAlphaBlend, ZPoint{});
  }
  drawer.DrawAlignedText(font, box, name, 25, TagTextColour(colour), kDrawAlphaBlend);
  // Just the text box is kept for hit tests; the pointed ends and the wider fill outside it can be
  // grabbed only by being near the line.
  LabelRect = box;
}

// --- the markers

double ZValueMarker::LinePixel() const {
  const double axis = ValueToAxis(Value != nullptr ? *Value : 0.0);
  return vertical_ ? mapping.MapX(axis) : mapping.MapY(axis);
}

// The distance test is strict: with a grab distance of 8, a pointer 7 pixels away grabs the line
// and one exactly 8 away does not.
bool ZValueMarker::NearLine(ZPoint p) const {
  if (Inside(LabelRect, p)) return true;
  return std::fabs(LinePixel() - (vertical_ ? p.x : p.y)) < grabDistance_;
}

void ZValueMarker::FormatValue(ZString& out, ZGraphView& view, double value) const {
  ZGraphEditor* editor = EditorOf(view);
  if (editor == nullptr) {
    out = ZString();
  } else if (vertical_) {
    editor->FormatX(out, value);
  } else {
    editor->FormatY(out, value);
  }
}

void ZValueMarker::Paint(ZGraphView& view, ZDrawer& drawer) {
  if (Value == nullptr) return;
  const ZRect area = ZRect::Intersect(view.plot, drawer.GetClipRect());
  if (area.IsEmpty()) return;
  ZClipGuard clip(drawer, area, false);
  // Kept for NearLine, which has no drawer to scale with; before the first paint the unscaled 8
  // holds.
  grabDistance_ = vertical_ ? drawer.ScaleX(kGrabPixels) : drawer.ScaleY(kGrabPixels);
  const ZColor colour = GetDrawColor(view, drawer);
  ZPen pen;
  pen.color = colour;
  pen.width = ThickLine ? drawer.ScaleX(kThickLine) : 1;
  const double p = LinePixel();
  const ZRect& plot = view.plot;
  if (vertical_) {
    drawer.LineToF(ZPointF{p, static_cast<double>(plot.top)}, ZPointF{p, static_cast<double>(plot.bottom)}, pen);
  } else {
    drawer.LineToF(ZPointF{static_cast<double>(plot.left), p}, ZPointF{static_cast<double>(plot.right), p}, pen);
  }
  drawer.LineToF();
  // The info text follows a drag through the repaints that each step asks for, so the move handler
  // does not set it.
  if (IsDragging() && ShowValueText) {
    if (ZGraphEditor* editor = EditorOf(view)) {
      ZString text;
      FormatValue(text, view, *Value);
      editor->SetInfoText(text, 0);
    }
  }
  // The line itself is drawn at its fractional position, the tag at the nearest pixel.
  // DrawLabelTag reads just the left of this rectangle for a vertical line and the top for a
  // horizontal one.
  const int32_t at = Round(p);
  DrawLabelTag(view, drawer, vertical_ ? ZRect{at, plot.top, at, plot.bottom} : ZRect{plot.left, at, plot.right, at},
               vertical_ ? 1 : 0);
}

bool ZValueMarker::OnEvent(ZGraphView& view, const ZControlEvent& event) {
  if (Value == nullptr) return false;
  const ZPoint m = ViewPoint(view, event);
  const int32_t at = vertical_ ? m.x : m.y;
  switch (event.type) {
    case ZControlEvent::kLeftDown:
      if (!NearLine(m)) return false;
      LastMouse = m;
      // Keeps the line from jumping to the pointer: with the line at 120.4 and a press at 117 the
      // offset is 3, so a move to 130 puts the line at 133.
      GrabOffset = Round(LinePixel()) - at;
      DragPointer = event.touch;
      return true;
    case ZControlEvent::kLeftUp:
      if (!IsDragging() || event.touch != DragPointer) return false;
      DragPointer = -1;
      return true;
    case ZControlEvent::kMove: {
      if (!IsDragging() || event.touch != DragPointer) return false;
      if ((event.modifiers & ZControlEvent::kControlKey) != 0) {
        // Upwards and to the right increase.
        const int32_t moved = vertical_ ? m.x - LastMouse.x : LastMouse.y - m.y;
        // Fine moves add to the current value: 10 pixels from axis 0.5 give 0.502. The limits are
        // the axis ends, not ClampX or ClampY.
        const double axis = std::clamp(ValueToAxis(*Value) + moved * kFineStep, 0.0, 1.0);
        *Value = AxisToValue(axis);
        ZGraphEditor* editor = EditorOf(view);
        // LastMouse stays as it is in this branch, so the next move is again measured from the
        // spot the pointer returns to. The test for a real move keeps an event at that very spot
        // from setting the pointer once more.
        if ((m.x != LastMouse.x || m.y != LastMouse.y) && editor != nullptr) editor->SetMousePosition(LastMouse);
      } else {
        // The inverse of the mapping: pixel 133 with origin 83, 0.01 units a pixel and no offset
        // gives axis 0.5.
        const double axis = vertical_
                                ? (at + GrabOffset - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX
                                : (at + GrabOffset - mapping.originY) * mapping.yUnitsPerPixel - mapping.offsetY;
        // The two limits may stand in either order; std::clamp needs the lower one first, hence
        // the min and max.
        const double* clamp = vertical_ ? ClampX : ClampY;
        *Value = AxisToValue(std::clamp(axis, std::min(clamp[0], clamp[1]), std::max(clamp[0], clamp[1])));
        // Lets Ctrl be pressed in the middle of a drag: the fine steps then start from the last
        // coarse position.
        LastMouse = m;
      }
      Repaint(view);
      // The value is already written, so handlers read the new one. The event also fires when
      // clamping left the value as it was.
      ZCurveGraphChange change{nullptr, this};
      OnChange.ExecuteImmediately(&change);
      return true;
    }
    default:
      return false;
  }
}

int32_t ZValueMarker::GetCursorAt(ZGraphView& view, ZPoint point) {
  if (Value == nullptr) return -1;
  const int32_t line = vertical_ ? kVerticalCursor : kHorizontalCursor;
  // During a drag the place of the pointer does not matter, since clamping can leave the line far
  // behind it.
  if (IsDragging()) {
    ZGraphEditor* editor = EditorOf(view);
    const uint8_t keys = editor != nullptr ? editor->GetKeyModifiers() : 0;
    return (keys & ZControlEvent::kControlKey) != 0 ? kFineCursor : line;
  }
  return NearLine(point) ? line : -1;
}

// --- the position range

void ZPositionRange::Paint(ZGraphView& view, ZDrawer& drawer) {
  const ZRect area = ZRect::Intersect(view.plot, drawer.GetClipRect());
  if (area.IsEmpty() || Anchor == nullptr || Current == nullptr) return;
  ZClipGuard clip(drawer, area, false);
  // Sorted, so a drag to the left of the anchor fills the same way as one to the right.
  const double a = mapping.MapX(ValueToAxis(std::min(*Anchor, *Current)));
  const double b = mapping.MapX(ValueToAxis(std::max(*Anchor, *Current)));
  // An axis conversion can give an infinity, as a logarithm does for 0, and rounding that to an
  // integer has no defined result.
  if (!std::isfinite(a) || !std::isfinite(b)) return;
  drawer.FillRectangle(ZRect{Round(a), view.plot.top, Round(b), view.plot.bottom}, GetDrawColor(view, drawer),
                       kDrawAlphaBlend);
}

bool ZPositionRange::OnEvent(ZGraphView& view, const ZControlEvent& event) {
  if (!Enabled || Current == nullptr) return false;
  const ZPoint m = ViewPoint(view, event);
  const bool press = event.type == ZControlEvent::kLeftDown;
  // A press is taken wherever it falls, with its position clamped into the range; it then shares
  // the path of the moves that follow.
  if (press || (event.type == ZControlEvent::kMove && DragPointer >= 0 && event.touch == DragPointer)) {
    const double axis = (m.x - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
    *Current = AxisToValue(std::clamp(axis, std::min(x0, x1), std::max(x0, x1)));
    Changed = true;
    if (press) {
      // The copy stays put while Current moves: a press at 0.3 and a drag to 0.7 span 0.3 to 0.7.
      // With an outside number both pointers name the same value, so the span has no width.
      if (OwnsCurrent()) {
        own_[0] = *Current;
        Anchor = &own_[0];
      } else {
        Anchor = Current;
      }
      DragPointer = event.touch;
    }
    LastMouse = m;
    Repaint(view);
    ZPositionRangeChange change{nullptr, this};
    OnChange.ExecuteImmediately(&change);
    return true;
  }
  if (event.type == ZControlEvent::kLeftUp && DragPointer >= 0 && event.touch == DragPointer) {
    DragPointer = -1;
    return true;
  }
  return false;
}
