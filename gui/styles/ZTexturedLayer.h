// One image layer of a textured state: its layout and colour change, its
// bitmap (a style resource prepared once at loading: frame strips decoded,
// inverted for "InvertColors", contrast, brightness and saturation
// adjusted, recoloured towards the main colours) and the copies of that
// bitmap colourised by control colours, most recently used first.
//
// Layer keys besides the layout's: "id" (required, the bitmap resource),
// "knobcompression" (0 none; 1 frames stored as differences to the frame
// before, biased by 128; 2 the alpha plane in the resource id + "alpha",
// zlib-compressed and stored as differences), "changecontrast" (1),
// "changebrightness" (0, 1 = 255 levels), "changesaturation" (0, levels),
// "multiplysaturation" (1).
//
// Failures: no "id" raises "Could not find required attribute ({0}).";
// compression 2 without the alpha resource raises "Cannot find requested
// resource ({0}).", a short alpha resource the stream's read error. A
// missing image resource is a 1 x 1 transparent bitmap.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "graphics/ZBitmap.h"
#include "gui/styles/ZTexturedLayout.h"

class ZBaseStyle;
class ZDataNode;
class ZTexturedState;

// A layer's bitmap colourised by one control colour (the whole 32-bit
// colour word is the key).
struct ZColorizedCopy {
  uint32_t color = 0;
  ZBitmap bitmap;
};

class ZTexturedLayer : public ZTexturedLayout {
 public:
  // Both saturation flags and the brightness flag on.
  ZTexturedLayer();
  ZTexturedLayer(const ZTexturedLayer&) = delete;
  ZTexturedLayer& operator=(const ZTexturedLayer&) = delete;
  ~ZTexturedLayer();

  // Fills the layer from its node; the state gives the layout and colour
  // change defaults.
  void Load(const ZDataNode& node, ZBaseStyle& style, const ZTexturedState& state);
  // A new layer with copies of the settings, the bitmap and every
  // colourised copy (same order; capacity by the array's growth rule).
  ZTexturedLayer* Duplicate() const;
  // Deletes every colourised copy and frees their storage.
  void ClearCopies();
  // The bitmap colourised by the control colour: the cached copy for that
  // colour word, moved to the front, else a new copy colourised at
  // ((amount & 255) x (alpha + 1)) / 256 with the settings' control-colour
  // saturation, brightness and algorithm. At most 33 copies stay, most
  // recently used first; a miss allocates and colourises the whole bitmap.
  const ZBitmap& ColorizedBitmap(ZColor color, const ZColorChange& settings);

  static constexpr int32_t kMaxColorizedCopies = 33;

  ZBitmap bitmap;
  ZArray<ZColorizedCopy*> copies;
};
