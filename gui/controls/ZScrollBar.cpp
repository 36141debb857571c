#include "gui/controls/ZScrollBar.h"

#include <algorithm>

#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZExecuteOnChange.h"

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
  PageSize = static_cast<int32_t>(std::clamp<int64_t>(pageSize, 1, std::max<int64_t>(units, 1)));
  int64_t p = std::min<int64_t>(position, static_cast<int64_t>(maximum) - PageSize + 1);
  p = std::max<int64_t>(p, minimum);
  Position = static_cast<int32_t>(p);
  if (HideWhenNotNeeded) {
    SetVisible(CanScroll());
  } else {
    SetEnabled(CanScroll());
  }
  Invalidate();
  if (notify) NotifyChanged();
}

int32_t ZScrollBar::OnEvent(const ZControlEvent& event) {
  if (event.type == ZControlEvent::kWheel && IsEnabled()) {
    // A notch up (positive) shows earlier units.
    const int32_t notches = event.value / 120 != 0 ? event.value / 120 : (event.value > 0 ? 1 : -1);
    const int64_t target = static_cast<int64_t>(Position) - static_cast<int64_t>(notches) * std::max(Increase, 1);
    const int32_t before = Position;
    const int64_t last = static_cast<int64_t>(Maximum) - PageSize + 1;
    Position = static_cast<int32_t>(std::max<int64_t>(std::min(target, last), Minimum));
    if (Position != before) {
      Invalidate();
      NotifyChanged();
    }
    return 1;
  }
  return ZControl::OnEvent(event);
}

void ZScrollBar::NotifyChanged() { ExecuteOnChange(*this); }

void ZScrollBar::LayOutThumb(int32_t arrowSize, int32_t minimalThumbSize) {
  MinimalThumbSize = minimalThumbSize;
  const int32_t first = arrowSize;
  const int32_t last = Length() - arrowSize - 1;
  const int32_t track = last - first + 1;
  if (track <= 0 || !CanScroll()) {
    ThumbStart = first;
    ThumbEnd = std::max(first, last);
    return;
  }
  const double units = static_cast<double>(Maximum) - Minimum + 1.0;
  const double page = std::clamp(PageSize / units, 0.0, 1.0);
  const int32_t size = std::min(track, std::max(minimalThumbSize, static_cast<int32_t>(track * page)));
  const double room = units - PageSize;
  const double at = std::clamp((static_cast<double>(Position) - Minimum) / room, 0.0, 1.0);
  ThumbStart = first + static_cast<int32_t>((track - size) * at);
  ThumbEnd = ThumbStart + size - 1;
}

int32_t ZScrollBar::HitTest(int32_t arrowSize, ZPoint point) {
  if (!CanScroll()) return kHitNothingToScroll;
  const int32_t along = IsVertical() ? point.y : point.x;
  if (along < arrowSize || along >= Length() - arrowSize) return kHitArrow;
  LayOutThumb(arrowSize, MinimalThumbSize);
  return along < ThumbStart || along > ThumbEnd ? kHitTrack : kHitLocator;
}

int32_t ZScrollBar::HandleMouse(int32_t, ZControlEvent&, int32_t) { return 0; }
