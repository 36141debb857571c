// Laying out and painting trackers and progress bars. User-interface
// thread, inside a window's paint; allocates nothing.
#include <cmath>

#include "graphics/ZClipGuard.h"
#include "graphics/ZDrawer.h"
#include "gui/controls/ZValueControl.h"
#include "gui/styles/ZStyles.h"
#include "gui/styles/ZTrackerElement.h"

namespace {

// A vertical value button is at least this tall (scaled).
constexpr int32_t kVerticalValueButtonHeight = 16;
// A horizontal value button needs this much room beside it.
constexpr double kValueButtonRoom = 1.3;
constexpr int32_t kProgressBarType = 21;

// An exact compare is enough, because the marker is passed on unchanged and never computed.
bool HasValue(double v) { return v != ZTrackerElement::kNoValue; }

// The rectangle of the given width (or height, when vertical) centred
// across the track.
ZRect CentredAcross(ZRect r, int32_t size, bool vertical) {
  if (vertical) {
    const int32_t left = r.left + (r.Width() - size) / 2;
    return ZRect{left, r.top, left + size - 1, r.bottom};
  }
  // On rows 0 to 19 a size of 8 gives a top of (20 - 8) / 2 = 6 and a bottom of 13. A size larger
  // than the track sticks out on both sides.
  const int32_t top = r.top + (r.Height() - size) / 2;
  return ZRect{r.left, top, r.right, top + size - 1};
}

}  // namespace

// Cuts the control's rectangle down in steps: first the value button, then the borders, and what
// is left is the track. The order matters, as the borders inset only what the button leaves. start
// and end are narrowed separately, so the track can reach past the value range at both ends.
ZTrackerLayout ZTrackerElement::Layout(const ZControl* control, ZRect r, bool wantsValueButton) const {
  ZTrackerLayout out;
  if (wantsValueButton && enableValueButton != 0) {
    const ZTexturedState& button = valueButton.states[ZTexturedElement::kNormal];
    if (vertical != 0) {
      ZStyles* style = control != nullptr ? control->GetStyle() : nullptr;
      const int32_t least = style != nullptr ? style->ScaleY(kVerticalValueButtonHeight) : kVerticalValueButtonHeight;
      const int32_t d = button.rectangle.height > least ? button.rectangle.height : least;
      out.valueButton = ZRect{r.left, r.bottom - d + 1, r.right, r.bottom};
      // On rows 0 to 99 a d of 16 puts the button on 84 to 99 and ends the track at 83.
      r.bottom -= d;
    } else {
      const int32_t bw = button.rectangle.width;
      // A button 40 wide needs 52 pixels; with less it is left out and the track keeps the whole
      // width.
      if (bw * kValueButtonRoom <= r.Width()) {
        out.valueButton = ZRect{r.right - bw + 1, r.top, r.right, r.bottom};
        r.right -= bw;
      }
    }
  }
  if (vertical != 0) {
    r.top += borderSize;
    r.bottom -= borderSize;
    // Vertical values grow upwards, so start is the larger pixel, and the insets below are
    // subtracted from start and added to end.
    out.start = r.bottom;
    out.end = r.top;
  } else {
    r.left += borderSize;
    r.right -= borderSize;
    out.start = r.left;
    out.end = r.right;
  }
  if (enablePointer != 0) {
    const ZTexturedState& look = pointer.states[ZTexturedElement::kNormal];
    const int32_t pw = look.rectangle.width;
    const int32_t ph = look.rectangle.height;
    out.pointer = ZSize{pw, ph};
    // A zero-size pointer layer keeps its size rather than divide by 0.
    const bool resizable = pw > 0 && ph > 0;
    if (vertical != 0) {
      const int32_t m = r.Width();
      // The pointer is only enlarged here: one already as wide as the track keeps its own size.
      if (resizable && resizePointerX != 0 && pw < m) {
        out.pointer.cx = m;
        if (resizePointerY != 0) out.pointer.cy = (ph * m + m - 1) / pw;
      }
      out.start -= ph / 2 + valueBorderSize;
      out.end += out.pointer.cy / 2 + valueBorderSize;
    } else {
      const int32_t n = r.Height();
      if (resizable && resizePointerY != 0 && ph < n) {
        out.pointer.cy = n;
        if (resizePointerX != 0) out.pointer.cx = (pw * n + n - 1) / ph;
      }
      out.start += pw / 2 + valueBorderSize;
      out.end -= out.pointer.cx / 2 + valueBorderSize;
    }
  } else if (vertical != 0) {
    out.start -= valueBorderSize;
    out.end += valueBorderSize;
  } else {
    out.start += valueBorderSize;
    out.end -= valueBorderSize;
  }
  out.track = r;
  return out;
}

int32_t ZTrackerElement::PixelOf(const ZTrackerLayout& layout, double value) {
  // With start 10 and end 110, the value 0.5 gives 10 + trunc(49.5) = 59 and the value 1 gives
  // 109.
  return layout.start + static_cast<int32_t>((layout.end - layout.start - 1) * value);
}

bool ZTrackerElement::Paint(ZControl* control, ZDrawer& drawer, double first, double second, ZRect rect,
                            uint8_t stateFlags, bool wantsValueButton) {
  const ZTrackerLayout layout = Layout(control, rect, wantsValueButton);
  ZRect r = layout.track;
  if (!layout.valueButton.IsEmpty()) valueButton.Paint(control, drawer, layout.valueButton, stateFlags, true);

  // The selection along the track, from a to b.
  const bool isVertical = vertical != 0;
  // Without values the selection is the whole track. A lone value comes as second, so the
  // selection runs from the track's edge to it; a progress bar passes 0 as first and so begins at
  // start instead. When vertical, first sets the bottom and second the top.
  int32_t a = isVertical ? r.top : r.left;
  int32_t b = isVertical ? r.bottom : r.right;
  if (HasValue(first)) (isVertical ? b : a) = PixelOf(layout, first);
  if (HasValue(second)) (isVertical ? a : b) = PixelOf(layout, second);

  if (enablePointer != 0 && resizePointerY == 0) {
    const ZTexturedState& track = image.states[ZTexturedElement::kNormal];
    // Only the thickness changes, so a and b stay valid, and the pointers below are centred on
    // this narrowed track.
    r = CentredAcross(r, isVertical ? track.rectangle.width : track.rectangle.height, isVertical);
  }
  const auto along = [&r, isVertical](int32_t from, int32_t to) {
    return isVertical ? ZRect{r.left, from, r.right, to} : ZRect{from, r.top, to, r.bottom};
  };
  {
    // The track under the selection shows only with the overlay.
    const int32_t low = isVertical ? r.top : r.left;
    const int32_t high = isVertical ? r.bottom : r.right;
    if (selectorOverlay != 0) image.Paint(control, drawer, r, stateFlags, true);
    // Both looks are painted in the full rectangle r and only the clip differs, so the value moves
    // the cut and not the textures. With a track on 0 to 99, a = 0 and b = 59, the span before a
    // is empty, the track shows on 60 to 99 and the selector on 0 to 59.
    ZClipGuard clip(drawer, selectorOverlay != 0 ? along(a, b) : along(low, a - 1), true);
    if (selectorOverlay == 0) {
      if (!clip.IsEmpty()) image.Paint(control, drawer, r, stateFlags, true);
      clip.SetClipRect(along(b + 1, high), true);
      if (!clip.IsEmpty()) image.Paint(control, drawer, r, stateFlags, true);
      clip.SetClipRect(along(a, b), true);
    }
    if (!clip.IsEmpty()) selector.Paint(control, drawer, r, stateFlags, true);
  }

  if (enablePointer == 0 || control == nullptr || control->ControlType == kProgressBarType) return true;
  auto* valueControl = dynamic_cast<ZValueControl*>(control);
  // The content goes first so that the pointers lie over it.
  if (valueControl != nullptr) valueControl->PaintContent(drawer);
  const int32_t pw = layout.pointer.cx;
  const int32_t ph = layout.pointer.cy;
  const auto pointerAt = [&](int32_t at) {
    if (isVertical) {
      const int32_t left = r.left + (r.Width() - pw) / 2;
      // A pointer 9 tall at pixel 50 covers 46 to 54.
      return ZRect{left, at - ph / 2, left + pw - 1, at - ph / 2 + ph - 1};
    }
    const int32_t top = r.top + (r.Height() - ph) / 2;
    return ZRect{at - pw / 2, top, at - pw / 2 + pw - 1, top + ph - 1};
  };
  // A lone value has set b, or a when vertical, so this is its pixel. With two values both ends
  // get a pointer, and the one at the first value is painted last, on top where they overlap.
  if (valueControl != nullptr && valueControl->Value != nullptr)
    pointer.Paint(control, drawer, pointerAt(isVertical ? a : b), stateFlags, true);
  if (valueControl != nullptr && valueControl->SecondValue != nullptr)
    pointer.Paint(control, drawer, pointerAt(isVertical ? b : a), stateFlags, true);
  return false;
}
