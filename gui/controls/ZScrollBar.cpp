/*
 * Keeps a bar's range, page and position in step and turns wheel, key and mouse input into
 * position changes. OnEvent moves the position itself for the wheel and keys, but passes presses
 * and drags to the style, whose mouse handling is HandleMouse. Input moves go through Clamp, and a
 * real change is stored, repainted and then announced through ExecuteOnChange. Hit tests and
 * presses depend on ThumbStart and ThumbEnd, so ComputeThumb has to run before they are compared
 * with a point.
 */
#include "gui/controls/ZScrollBar.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "gui/styles/ZStyles.h"
#include "settings/ZSettingsNode.h"

ZScrollBar::ZScrollBar(ZControl* parent, const ZString& name, int32_t orientation, int32_t minimum, int32_t maximum,
                       int32_t position, int32_t pageSize, int32_t increase)
    : ZControl(parent, name), PageSize(pageSize), Minimum(minimum), Maximum(maximum), Increase(increase) {
  TabStop = false;
  const bool horizontal = orientation == kHorizontal;
  ControlType = horizontal ? kHorizontalType : kVerticalType;
  // Stretched along its length only.
  LayoutRatioX = horizontal ? 100 : 0;
  LayoutRatioY = horizontal ? 0 : 100;
  LayoutPlacement = 0;
  PositionIsAbsolute = true;
  ShowHoverState = true;
  UseParentHelp = true;
  // Widened to 64 bits so that a position near the int32 limit plus the page cannot wrap. With
  // 0..100, a page of 10 and position 95 the last unit shown would be 104, so the position becomes
  // 91.
  const int64_t lastShown = static_cast<int64_t>(position) + pageSize - 1;
  if (position < minimum) {
    Position = minimum;
  } else if (lastShown > maximum) {
    Position = static_cast<int32_t>(static_cast<int64_t>(maximum) - pageSize + 1);
  } else {
    Position = position;
  }
}

void ZScrollBar::SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t pageSize, bool notify) {
  Minimum = minimum;
  Maximum = maximum;
  // 64-bit: a range over the whole int32 span must not wrap.
  const int64_t units = static_cast<int64_t>(maximum) - minimum + 1;
  // The inner max keeps the upper bound from falling below 1, which std::clamp does not allow. An
  // empty range such as 0..-1 has 0 units and still gets a page of 1.
  PageSize = static_cast<int32_t>(std::clamp<int64_t>(pageSize, 1, std::max<int64_t>(units, 1)));
  // The minimum is applied last and therefore wins. For 0..-1 with a page of 1 the upper limit is
  // -1, and the next step brings the position back to 0.
  int64_t p = std::min<int64_t>(position, static_cast<int64_t>(maximum) - PageSize + 1);
  p = std::max<int64_t>(p, minimum);
  Position = static_cast<int32_t>(p);
  if (HideWhenNotNeeded) {
    SetVisible(CanScroll());
  } else {
    SetEnabled(CanScroll());
  }
  Invalidate();
  // Runs even when the position came out unchanged, unlike MoveTo and SetPosition, which stay
  // silent then.
  if (notify) NotifyChanged();
}

// With 0..100 and a page of 10, 95 gives 91 and -5 gives 0. With a page of 200, 0 gives -99,
// because the two limits are alternatives and the minimum is not applied again. The last clamp
// matters when maximum - page + 1 drops below the int32 span.
int32_t ZScrollBar::Clamp(int64_t position) const {
  int64_t p = position;
  if (p < Minimum) {
    p = Minimum;
  } else if (p + PageSize - 1 > Maximum) {
    p = static_cast<int64_t>(Maximum) - PageSize + 1;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(p, INT32_MIN, INT32_MAX));
}

// Takes 64 bits so callers can add a step or page to Position without wrapping. Position is stored
// before the notice, so a handler reads the new value.
void ZScrollBar::MoveTo(int64_t position) {
  const int32_t p = Clamp(position);
  if (p == Position) return;
  Position = p;
  Invalidate();
  NotifyChanged();
}

void ZScrollBar::SetPosition(int32_t position, bool notify) {
  const int32_t p = Clamp(position);
  if (p == Position) return;
  Position = p;
  Invalidate();
  if (notify) NotifyChanged();
}

int32_t ZScrollBar::Length() const { return IsVertical() ? Height() : ShownWidth(); }

void ZScrollBar::ReadDescription(ZDataNode& node) {
  ZControl::ReadDescription(node);
  // GetAttribute takes no name and relies on the HasAttribute call just before it, so each pair
  // must stay together. Without "vertical" the orientation given to the constructor stands.
  if (node.HasAttribute(ZHashedName("vertical"))) {
    const bool vertical = node.GetAttribute().GetBool();
    ControlType = vertical ? kVerticalType : kHorizontalType;
    LayoutRatioX = vertical ? 0 : 100;
    LayoutRatioY = vertical ? 100 : 0;
  }
  // Stored as read: the setters clamp.
  if (node.HasAttribute(ZHashedName("mmin"))) Minimum = node.GetAttribute().GetInt32();
  if (node.HasAttribute(ZHashedName("mmax"))) Maximum = node.GetAttribute().GetInt32();
  if (node.HasAttribute(ZHashedName("pagesize"))) PageSize = node.GetAttribute().GetInt32();
  if (node.HasAttribute(ZHashedName("increase"))) Increase = node.GetAttribute().GetInt32();
  if (node.HasAttribute(ZHashedName("position"))) Position = node.GetAttribute().GetInt32();
}

int32_t ZScrollBar::OnEvent(const ZControlEvent& event) {
  constexpr int32_t kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36;
  switch (event.type) {
    case ZControlEvent::kLeftDown:
    case ZControlEvent::kLeftUp: {
      pressed_ = event.type == ZControlEvent::kLeftDown;
      // The event arrives const while the style's handling takes one it may change, hence the
      // copy.
      ZControlEvent copy = event;
      if (ZStyles* style = GetStyle()) style->HandleScrollBarMouse(this, copy, 0);
      return 1;
    }
    case ZControlEvent::kMove: {
      if (!pressed_) return ZControl::OnEvent(event);
      ZControlEvent copy = event;
      if (ZStyles* style = GetStyle()) style->HandleScrollBarMouse(this, copy, 0);
      return 1;
    }
    case ZControlEvent::kWheel: {
      const int32_t d = event.value;
      // Values of 120 and more count in fractions of 120; smaller ones count as one whole notch by
      // their sign. With Increase 3, a value of 180 is 1.5 notches and rounds to a step of 5,
      // while 30 gives a step of 3.
      const double notches = d >= 120 || d <= -120 ? d / 120.0 : static_cast<double>((d > 0) - (d < 0));
      const auto step = static_cast<int64_t>(std::llround(notches * Increase));
      MoveTo(IsVertical() ? int64_t{Position} - step : int64_t{Position} + step);
      return 1;
    }
    case ZControlEvent::kKeyDown:
      switch (event.keyCode) {
        // Clamped before the call because SetPosition takes an int32 and the 64-bit result might
        // not fit.
        case kPageUp: SetPosition(Clamp(int64_t{Position} - PageSize), true); return 1;
        case kPageDown: SetPosition(Clamp(int64_t{Position} + PageSize), true); return 1;
        // Clamp turns the maximum into the last full page: 91 for 0..100 with a page of 10.
        case kEnd: SetPosition(Maximum, true); return 1;
        case kHome: SetPosition(Minimum, true); return 1;
        case ZControlEvent::kLeftKey:
        case ZControlEvent::kDownKey: MoveTo(int64_t{Position} + Increase); return 1;
        case ZControlEvent::kUpKey:
        case ZControlEvent::kRightKey: MoveTo(int64_t{Position} - Increase); return 1;
        default: return ZControl::OnEvent(event);
      }
    case ZControlEvent::kKeyUp:
      // Releases in this key range count as handled but move nothing, since the step was made on
      // the press.
      if (event.keyCode >= kPageUp && event.keyCode <= ZControlEvent::kDownKey) return 1;
      return ZControl::OnEvent(event);
    case ZControlEvent::kMouseLeave:
      // The end of a capture ends a press that never saw its release.
      if (!LeftPressed) pressed_ = false;
      return ZControl::OnEvent(event);
    default: return ZControl::OnEvent(event);
  }
}

int32_t ZScrollBar::GetCursorAt(ZPoint point) {
  ZStyles* style = GetStyle();
  return style != nullptr ? style->HitTestScrollBar(this, point) : ZControl::GetCursorAt(point);
}

// The position is stored as "pos", whereas a description calls it "position". Increase is not
// stored, so a loaded bar keeps its own step.
bool ZScrollBar::SaveState(ZDataNode& node) {
  ZControl::SaveState(node);
  node.SetAttribute(ZHashedName("mmin"), ZVariant(Minimum));
  node.SetAttribute(ZHashedName("mmax"), ZVariant(Maximum));
  node.SetAttribute(ZHashedName("pos"), ZVariant(Position));
  node.SetAttribute(ZHashedName("pagesize"), ZVariant(PageSize));
  return true;
}

void ZScrollBar::LoadState(ZDataNode& node) {
  ZControl::LoadState(node);
  // Page and position wait in locals until the range is read, because their limits depend on it.
  // An absent attribute keeps the present value. Loading repaints but runs no change notice.
  int32_t page = PageSize;
  int32_t position = Position;
  if (node.HasAttribute(ZHashedName("pagesize"))) page = node.GetAttribute().GetInt32();
  if (node.HasAttribute(ZHashedName("pos"))) position = node.GetAttribute().GetInt32();
  if (node.HasAttribute(ZHashedName("mmax"))) Maximum = node.GetAttribute().GetInt32();
  if (node.HasAttribute(ZHashedName("mmin"))) Minimum = node.GetAttribute().GetInt32();
  const int64_t units = static_cast<int64_t>(Maximum) - Minimum + 1;
  PageSize = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(page, units), 1));
  Position = static_cast<int32_t>(
      std::max<int64_t>(Minimum, std::min<int64_t>(position, static_cast<int64_t>(Maximum) - PageSize + 1)));
  if (HideWhenNotNeeded) {
    SetVisible(CanScroll());
  } else {
    SetEnabled(CanScroll());
  }
  Invalidate();
}

void ZScrollBar::NotifyChanged() { ExecuteOnChange(*this); }

void ZScrollBar::ComputeThumb(int32_t arrowSize, int32_t minimalThumbSize) {
  // Remembered so that HitTest and HandleMouse can recompute the same thumb without being given
  // the minimal size.
  MinimalThumbSize = minimalThumbSize;
  // These defaults let the thumb fill the whole track when the maximum lies below the minimum.
  double f = 0.0;
  double e = 1.0;
  if (static_cast<int64_t>(Maximum) - Minimum >= 0) {
    const double units = static_cast<double>(Maximum) - Minimum + 1.0;
    f = std::clamp((static_cast<double>(Position) - Minimum) / units, 0.0, 1.0);
    e = std::clamp((static_cast<double>(Position) + PageSize - Minimum) / units, 0.0, 1.0);
  }
  // The largest offset between the arrows, not a pixel count. A length of 200 with arrows of 16
  // gives 167; position 0 and a page of 10 in 0..100 then end at 16.5, so the thumb covers pixels
  // 16 to 33.
  const double track = static_cast<double>(Length()) - 2.0 * arrowSize - 1.0;
  f *= track;
  e *= track;
  if (e - f + 1.0 < minimalThumbSize) {
    // Grown about its middle, then pushed back inside the track.
    const double g = (minimalThumbSize - (e - f + 1.0)) / 2.0;
    e += g;
    f -= g;
    // The part pushed off the start is added to the end. With a minimal size of 30 the thumb above
    // would run from -6.2 to 22.8 and becomes 0 to 29, still 30 pixels.
    if (f < 0.0) {
      e -= f;
      f = 0.0;
    }
    if (e > track) {
      f = std::max(0.0, f - (e - track));
      e = track;
    }
  }
  ThumbStart = static_cast<int32_t>(std::lround(f)) + arrowSize;
  ThumbEnd = static_cast<int32_t>(std::lround(e)) + arrowSize;
}

// The thumb is recomputed because the position may have changed since the last call. Nothing to
// scroll and a hit on the thumb both answer 9, so a caller cannot tell them apart by the result.
int32_t ZScrollBar::HitTest(int32_t arrowSize, ZPoint point) {
  if (!CanScroll()) return kHitNothingToScroll;
  const int32_t along = IsVertical() ? point.y : point.x;
  if (along < arrowSize || along >= Length() - arrowSize) return kHitArrow;
  ComputeThumb(arrowSize, MinimalThumbSize);
  return along < ThumbStart || along > ThumbEnd ? kHitTrack : kHitLocator;
}

int32_t ZScrollBar::HandleMouse(int32_t arrowSize, ZControlEvent& mouse, int32_t argument) {
  (void)argument;
  const int32_t a = arrowSize;
  const int32_t length = Length();
  const ZPoint p = EventPoint(mouse);
  // A pointer dragged past either end counts as being at that end; the inner max keeps the bounds
  // in order for a bar of no length.
  const int32_t c = std::clamp(IsVertical() ? p.y : p.x, 0, std::max(length - 1, 0));
  const bool press = mouse.type == ZControlEvent::kLeftDown || mouse.type == ZControlEvent::kLeftDoubleClick;
  const auto drag = [&]() {
    if (mouse.type == ZControlEvent::kMove) {
      if (GrabOffset < 0) return;
      // At least 1, so that arrows filling the bar cause no division by zero. With length 200,
      // arrows of 16 and range 0..100, a thumb grabbed 4 pixels in and dragged to pixel 104 gives
      // 84 * 101 / 168, position 50.
      const int64_t track = std::max<int64_t>(int64_t{length} - 2 * a, 1);
      const int64_t units = static_cast<int64_t>(Maximum) + 1 - Minimum;
      // The thumb's place along the track counts from the range's start
      // (a range not starting at 0 would otherwise jump to its minimum).
      MoveTo(Minimum + (int64_t{c} - (GrabOffset + a)) * units / track);
    } else if (mouse.type == ZControlEvent::kLeftUp) {
      GrabOffset = -1;
      Dragging = false;
    } else if (press) {
      GrabOffset = c - ThumbStart;
      Dragging = true;
    }
  };
  // Tested before the zones, so a drag goes on while the pointer is over an arrow and a release
  // anywhere ends it.
  if (Dragging) {
    drag();
    return 1;
  }
  if (c < a) {
    if (press) MoveTo(int64_t{Position} - Increase);
  } else if (c > length - a) {
    if (press) MoveTo(int64_t{Position} + Increase);
  } else {
    ComputeThumb(a, MinimalThumbSize);
    if (c >= ThumbStart && c <= ThumbEnd) {
      drag();
    } else {
      GrabOffset = -1;
      if (press) MoveTo(c < ThumbStart ? int64_t{Position} - PageSize : int64_t{Position} + PageSize);
    }
  }
  return 1;
}
