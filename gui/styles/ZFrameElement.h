// The frame record of windows, panels, framed controls, displays, editors,
// edit fields and menus: the textured element "image" of the frame and
// the caption styles "smallcaption", "normalcaption" and "largecaption"
// (caption kinds 1 to 3).
//
// Painting: caption kind 0 (or any other than 1 to 3) paints the frame
// alone. Otherwise the caption style's band covers the rows above its
// "captionimageheight" h: with "backgroundundercaption" the band is
// painted there and the frame below it (not when collapsed); else the
// frame fills the rectangle and the band is painted over it inside a clip
// to those rows, 257 rows high with "painthighcaption" so that only its
// top shows. Then the style paints the caption's text.
#pragma once

#include <cstdint>

#include "gui/styles/ZCaptionStyle.h"
#include "gui/styles/ZTexturedElement.h"

class ZBaseStyle;
class ZControl;
class ZDataNode;
class ZDrawer;
class ZTexturedStyle;
struct ZRect;

struct ZFrameElement {
  ZTexturedElement image;
  ZCaptionStyle captions[3];  // small, normal, large

  // "image" (created when absent) with rescale mode 0, then the caption
  // styles (each created when absent) with the oversampling of the frame
  // image's first normal layer (1 without layers).
  void Load(ZDataNode& node, ZBaseStyle& style);
  void Clear() {
    image.Clear();
    for (ZCaptionStyle& caption : captions) caption.Clear();
  }
  // With a style, the caption's text follows the band (the style paints
  // it); without one the band alone.
  void Paint(const ZControl* control, ZDrawer& drawer, ZRect rect, uint8_t stateFlags,
             ZTexturedStyle* style = nullptr);
  // The caption style of a caption kind; null for kind 0 or out of range.
  ZCaptionStyle* Caption(int32_t captionKind) {
    return captionKind >= 1 && captionKind <= 3 ? &captions[captionKind - 1] : nullptr;
  }
  const ZCaptionStyle* Caption(int32_t captionKind) const {
    return const_cast<ZFrameElement*>(this)->Caption(captionKind);
  }
};
