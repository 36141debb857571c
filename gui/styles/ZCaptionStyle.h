// One caption style of a frame (small, normal or large): the caption
// band's look and the metrics that place the caption text and the framed
// content below it.
//
// Keys: "captiontextcolorbw" (1), "captionfont" (a font by name, as the
// knobs' "fontlabel"; absent, empty or unknown: "normal"), "captionheight"
// (0), "topborder" (0), "captionimageheight" ("captionheight" as read),
// "contenttopborder", "contentbottomborder", "contentleftborder",
// "contentrightborder", "captiontextoffset" (0 each),
// "backgroundundercaption" (0), "painthighcaption" (1), "centertext" (1);
// for the rescaling "resizeleftborder", "resizerightborder" (1 each),
// "resizetopborder" and "resizebottomborder" (0 each).
//
// Loading rescales the metrics to the style's scale: a frame whose images
// are oversampled by f >= 2 has its metrics written at f times their use,
// so they are scaled and divided by f; otherwise the parts of the content
// borders that the band's generated rectangle covers stay as written and
// only their excess is scaled.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "gui/styles/ZTexturedElement.h"

class ZBaseStyle;
class ZDataNode;

struct ZCaptionStyle {
  ZTexturedElement image;
  uint8_t captionTextColorBw = 1;
  int32_t captionFont = 0;
  int32_t captionHeight = 0;
  int32_t topBorder = 0;
  int32_t captionImageHeight = 0;
  int32_t contentTopBorder = 0;
  int32_t contentBottomBorder = 0;
  int32_t contentLeftBorder = 0;
  int32_t contentRightBorder = 0;
  int32_t captionTextOffset = 0;
  uint8_t backgroundUnderCaption = 0;
  uint8_t paintHighCaption = 1;
  uint8_t centerText = 1;

  // The band's element (resampled always when the frame is oversampled)
  // and the metrics, rescaled for the frame's oversampling.
  void Load(const ZDataNode& node, ZBaseStyle& style, int32_t frameOversampling);
  void Clear() { image.Clear(); }
};
