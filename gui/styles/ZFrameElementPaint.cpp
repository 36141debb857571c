// Painting a frame and its caption band.
#include "graphics/ZClipGuard.h"
#include "graphics/ZDrawer.h"
#include "gui/controls/ZControl.h"
#include "gui/styles/ZFrameElement.h"
#include "gui/styles/ZTexturedStyle.h"

namespace {

// The band painted with "painthighcaption": taller than any caption, so
// the band's lower edge never shows inside the caption rows.
constexpr int32_t kHighCaptionRows = 256;

}  // namespace

// Rectangles include their last row: with rect.top 0 and h 24 the band takes rows 0 to 23 and the
// frame below starts at 24, so no row is painted twice. A null control has no caption kind and
// gets the plain frame, which is why control can be used unchecked further down.
void ZFrameElement::Paint(const ZControl* control, ZDrawer& drawer, ZRect rect, uint8_t stateFlags,
                          ZTexturedStyle* style) {
  ZTexturedElement& frame = image;
  ZCaptionStyle* caption = control != nullptr ? Caption(control->CaptionKind) : nullptr;
  if (caption == nullptr) {
    frame.Paint(control, drawer, rect, stateFlags, true);
    return;
  }
  ZTexturedElement& band = caption->image;
  const int32_t h = caption->captionImageHeight;
  const ZRect bandRect{rect.left, rect.top, rect.right, h - 1};
  if (caption->backgroundUnderCaption != 0) {
    band.Paint(control, drawer, bandRect, stateFlags, true);
    if (!control->IsCollapsed())
      frame.Paint(control, drawer, ZRect{rect.left, h, rect.right, rect.bottom}, stateFlags, true);
  } else {
    frame.Paint(control, drawer, rect, stateFlags, true);
    // Skips the band when the area being repainted lies wholly outside the caption rows.
    if (!ZRect::Intersect(bandRect, drawer.GetClipRect()).IsEmpty()) {
      ZClipGuard clip(drawer, bandRect, true);
      const ZRect painted = caption->paintHighCaption != 0
                                ? ZRect{rect.left, rect.top, rect.right, rect.top + kHighCaptionRows}
                                : bandRect;
      band.Paint(control, drawer, painted, stateFlags, true);
    }
  }
  // Runs after the clip's scope has ended, so the text is painted on top of the finished band.
  if (style != nullptr) style->PaintCaption(control, drawer, rect);
}
