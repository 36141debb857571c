// One state look of a textured element ("normal", "focused", "hl",
// "focusedhl", "clicked", "clickedhl", "disabled"): the layout and colour
// change, the generated rectangle drawn over the image, the image layers
// (every "image" sub-item of the state node, in order) and, for knobs, the
// value the look shows.
//
// Rectangle keys: "width", "height", "minimalsizebycorners", "cornersize",
// "linewidth", "op" (a draw mode by name; an unknown name AlphaBlend),
// "alpha" (of the state's layers, not of the rectangle), "color" (fill)
// and "rectanglecolor" (outline) as RRGGBB or RRGGBBAA, "rectangleborderx",
// "rectanglebordery", "rectangleofsx", "rectangleofsy", "gradient" (the
// brightness step of the fill's end colour), "gradienttype" (unknown: 2),
// "cornertype" (unknown: 1) and "inversion" (unknown: 3) by name.
//
// Loading divides oversampled layers down to their use and scales them,
// and the rectangle sizes, to the style's scale (rescale mode: -1 never
// resamples layers, 0 only oversampled ones, 1 always).
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "graphics/ZColor.h"
#include "gui/styles/ZTexturedLayout.h"

class ZBaseStyle;
class ZControl;
class ZDataNode;
class ZDrawer;
class ZTexturedLayer;
struct ZRect;

using ZTexturedLayerList = ZArray<ZTexturedLayer*>;

struct ZTexturedRectangle {
  int32_t width = 0;
  int32_t height = 0;
  uint8_t minimalSizeByCorners = 0;
  int32_t cornerSize = 0;
  int32_t lineWidth = 0;
  int32_t op = 0;
  uint8_t alpha = 0;
  ZColor color;
  ZColor rectangleColor;
  int32_t borderX = 0;
  int32_t borderY = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t gradient = 0;
  int32_t gradientType = 0;
  int32_t cornerType = 0;
  int32_t inversion = 0;
};

// Everything of a state but its layers: copied as a whole.
struct ZTexturedStateSettings : ZTexturedLayout {
  ZTexturedRectangle rectangle;
  int32_t defined = 0;
  int32_t bitmapWidth = 0;  // of the first layer, set when loading completes
  int32_t bitmapHeight = 0;
  // Knob looks only: the shown value and its reference (both 0..1), drawn
  // as an arc or rotated about the base angle (radians).
  const double* value = nullptr;
  const double* reference = nullptr;
  uint8_t arc = 0;
  uint8_t rotated = 0;
  double baseAngle = 0.0;
};

class ZTexturedState : public ZTexturedStateSettings {
 public:
  ZTexturedState() = default;
  ZTexturedState(const ZTexturedState&) = delete;
  ZTexturedState& operator=(const ZTexturedState&) = delete;
  ~ZTexturedState();

  // The defaults an element starts from: everything 0 but the main-colour
  // saturation and brightness flags (1), oversampling 1, "linewidth" 1,
  // "op" AlphaBlend, "alpha" 255, "gradient" 16, "gradienttype" 2,
  // "cornertype" 1, "inversion" 3.
  void SetElementDefaults();

  // Loads the state from its node with the given defaults; returns the
  // oversampling factor the layers were divided by (1 when none was
  // resampled).
  int32_t Load(const ZDataNode& node, ZBaseStyle& style, const ZTexturedState& defaults, int32_t rescaleMode);
  // The layout keys, then the colour change keys.
  static void LoadLayout(ZTexturedLayout& target, const ZDataNode& node, const ZTexturedLayout& defaults);
  // The generated-rectangle keys. With the style's "InvertColors" on, a
  // colour the node itself writes is inverted in brightness; an inherited
  // one already was, where it was written.
  static void LoadRectangle(ZTexturedRectangle& target, const ZDataNode& node, const ZBaseStyle& style,
                            const ZTexturedRectangle& defaults);
  // Completes a loaded state: bitmap size, rectangle size, defined flag,
  // colours towards the main colours, the scaling hint of a lone stretched
  // layer.
  void Finish(ZBaseStyle& style);

  // Deletes every layer (or, with forgetOnly, only forgets them); frees
  // the storage when asked. The count becomes 0.
  static void ClearLayers(ZTexturedLayerList& layers, bool forgetOnly, bool freeStorage);
  // Deep copy of a layer list into another, whose layers are deleted
  // first; the capacity becomes the count (0 to 2) or the next power of
  // two.
  static void CopyLayers(ZTexturedLayerList& target, const ZTexturedLayerList& source);
  // Settings and layers of another state.
  void CopyFrom(const ZTexturedState& source);
  // The look turned from horizontal to vertical: layers' bitmaps turned
  // clockwise, the horizontal and vertical settings swapped.
  void RotateToVertical();

  // --- painting (gui/styles/ZTexturedStatePaint.cpp)
  // The look into the inclusive rectangle at the alpha: the layer whose
  // minimal size fits, drawn fitted (layout off), rotated, as a strip
  // frame or arc (knobs) or as nine parts, then the generated rectangle.
  // A frame index outside the strip (a value outside 0..1 or not a number)
  // is clamped; a strip shorter than wide draws no image.
  void Paint(const ZControl* control, ZDrawer& drawer, ZRect rect, uint8_t alpha, bool layout);
  // Decides the control's look-inversion flag by the look's "inversion":
  // 0 clears it, 1 sets it, 2 copies the parent's (and returns true), 3
  // sets it when the colourised fill is bright (the style's
  // "AutoColorInvertLimit", measured physically with
  // "AutoColorInvertPhysical"); other modes leave it. Under mode 3 a look
  // that fills nothing is judged by its image's face (FaceColor) drawn at
  // the element's alpha; where no face covers the control's middle at
  // least half, it follows the parent (and returns true).
  bool ApplyInversion(ZControl* control, uint8_t alpha = 255) const;
  // The layer painting chooses for a target of w x h pixels: the only one,
  // else the first whose minimal size fits; null when none does.
  ZTexturedLayer* LayerFor(int64_t w, int64_t h) const;
  // The mean colour of the face the look's image paints under the
  // control's content (the middle of its nine parts, colourised as
  // painting does), weighted by the pixels' alpha; its alpha is the mean
  // coverage. Transparent when the look has no image to judge (no layer,
  // a knob's strip, an empty bitmap).
  ZColor FaceColor(const ZControl* control) const;
  // The rectangle's fill and outline colourised by the control's colour.
  void ColorizeRectangle(const ZControl* control, ZColor& fill, ZColor& outline) const;

  ZTexturedLayerList layers;
};
