// Loading, finishing, copying and turning a textured state look.
#include "gui/styles/ZTexturedState.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/ZKeywordLists.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZStyleSheetKeys.h"
#include "gui/styles/ZTexturedLayer.h"
#include "settings/ZSettingsNode.h"

namespace {

using zstylesheet::ReadInt;
using zstylesheet::ReadText;

// A fill mode by name: an unknown name is Stretch, an empty text (or no
// key) keeps the default.
uint8_t ReadFillMode(const ZDataNode& node, const char* key, uint8_t fallback) {
  if (!node.HasAttribute(ZHashedName(key))) return fallback;
  const ZString text = ReadText(node, key);
  if (text.Length() == 0) return fallback;
  return static_cast<uint8_t>(ZKeywords::FillMode().FindOr(text, 0));
}

// A name of a keyword list; an absent key keeps the default, any text not
// in the list (the empty one too) gives `unknown`.
int32_t ReadKeyword(const ZDataNode& node, const char* key, const ZKeywordTable& table, int32_t unknown,
                    int32_t fallback) {
  if (!node.HasAttribute(ZHashedName(key))) return fallback;
  return table.FindOr(ReadText(node, key), unknown);
}

// A colour written by the node, inverted in brightness for a style with
// "InvertColors"; an absent key keeps the default as it is.
ZColor ReadStateColor(const ZDataNode& node, const char* key, const ZBaseStyle& style, ZColor fallback) {
  if (!node.HasAttribute(ZHashedName(key))) return fallback;
  const ZColor color = ZColor::FromText(ReadText(node, key));
  return style.InvertColors() ? ZBaseStyle::InvertColor(color) : color;
}

bool IsImageItem(const ZDataNode& item) { return ZCompareNamesNoCase(item.Name(), ZString("image")) == 0; }

}  // namespace

ZTexturedState::~ZTexturedState() { ClearLayers(layers, false, true); }

void ZTexturedState::SetElementDefaults() {
  // The layer list is not part of the settings base, so this reset leaves loaded layers in place.
  static_cast<ZTexturedStateSettings&>(*this) = ZTexturedStateSettings();
  colorChange.withSaturation = 1;
  colorChange.withBrightness = 1;
  oversampling = 1;
  rectangle.lineWidth = 1;
  rectangle.op = ZKeywords::kDrawModeDefault;
  rectangle.alpha = 255;
  rectangle.gradient = 16;
  rectangle.gradientType = ZKeywords::kOrientationDefault;
  rectangle.cornerType = ZKeywords::kCornerTypeDefault;
  rectangle.inversion = ZKeywords::kInversionDefault;
}

// Serves both levels: a state passes its element's defaults, and a layer passes its state, so a
// key missing on an image falls back to the state's value.
void ZTexturedState::LoadLayout(ZTexturedLayout& target, const ZDataNode& node, const ZTexturedLayout& defaults) {
  target.minW = ReadInt(node, "minw", defaults.minW);
  target.minH = ReadInt(node, "minh", defaults.minH);
  target.hCorner = ReadInt(node, "hcorner", defaults.hCorner);
  target.vCorner = ReadInt(node, "vcorner", defaults.vCorner);
  target.oversampling = ReadInt(node, "Oversampling", 1);
  target.vFill = ReadFillMode(node, "vfill", defaults.vFill);
  target.hFill = ReadFillMode(node, "hfill", defaults.hFill);
  target.fill = ReadFillMode(node, "fill", defaults.fill);
  target.colorChange.Load(node, defaults.colorChange, "");
}

void ZTexturedState::LoadRectangle(ZTexturedRectangle& target, const ZDataNode& node, const ZBaseStyle& style,
                                   const ZTexturedRectangle& defaults) {
  target.width = ReadInt(node, "width", defaults.width);
  target.height = ReadInt(node, "height", defaults.height);
  target.minimalSizeByCorners = static_cast<uint8_t>(ReadInt(node, "minimalsizebycorners", defaults.minimalSizeByCorners));
  target.cornerSize = ReadInt(node, "cornersize", defaults.cornerSize);
  target.lineWidth = ReadInt(node, "linewidth", defaults.lineWidth);
  target.op = ReadKeyword(node, "op", ZKeywords::DrawMode(), ZKeywords::kDrawModeDefault, defaults.op);
  // The cast keeps the low 8 bits, so a written 256 becomes 0.
  target.alpha = static_cast<uint8_t>(ReadInt(node, "alpha", defaults.alpha));
  target.color = ReadStateColor(node, "color", style, defaults.color);
  target.rectangleColor = ReadStateColor(node, "rectanglecolor", style, defaults.rectangleColor);
  target.borderX = ReadInt(node, "rectangleborderx", defaults.borderX);
  target.borderY = ReadInt(node, "rectanglebordery", defaults.borderY);
  target.offsetX = ReadInt(node, "rectangleofsx", defaults.offsetX);
  target.offsetY = ReadInt(node, "rectangleofsy", defaults.offsetY);
  target.gradient = ReadInt(node, "gradient", defaults.gradient);
  target.gradientType =
      ReadKeyword(node, "gradienttype", ZKeywords::Orientation(), ZKeywords::kOrientationDefault, defaults.gradientType);
  target.cornerType =
      ReadKeyword(node, "cornertype", ZKeywords::CornerType(), ZKeywords::kCornerTypeDefault, defaults.cornerType);
  target.inversion =
      ReadKeyword(node, "inversion", ZKeywords::Inversion(), ZKeywords::kInversionDefault, defaults.inversion);
}

int32_t ZTexturedState::Load(const ZDataNode& node, ZBaseStyle& style, const ZTexturedState& defaults,
                             int32_t rescaleMode) {
  // The state's own rectangle and layout are read before the loop because each layer takes its
  // defaults from this object; reading them later would hand the layers stale values.
  LoadRectangle(rectangle, node, style, defaults.rectangle);
  LoadLayout(*this, node, defaults);
  // Reloading replaces the earlier layers; they are deleted here while the list's storage is kept
  // for the new ones.
  ClearLayers(layers, false, false);
  int32_t result = 1;
  for (const ZDataNode* item = node.SubItems().First(); item != nullptr; item = item->Next()) {
    // Sub-items with other names are skipped here; the name is compared without regard to case.
    if (!IsImageItem(*item)) continue;
    auto owned = std::make_unique<ZTexturedLayer>();
    ZTexturedLayer* layer = owned.get();
    // The list takes the layer before it is loaded, so when Load throws (a missing "id", for
    // instance) the state still owns the layer and deletes it later. Release follows Add, so a
    // failing Add does not lose the layer.
    layers.Add(layer);
    owned.release();
    layer->Load(*item, style, *this);
    // A factor below 1 is a broken sheet: it is drawn at its size.
    const int32_t f = std::max(layer->oversampling, 1);
    // Mode 1 resamples every layer, mode 0 only those with a factor above 1, and -1 none. A bitmap
    // 200 wide with factor 2 is passed to ScaleX as 100; the division is integer, so 201 also
    // gives 100.
    if (rescaleMode == 1 || (rescaleMode == 0 && f > 1)) {
      layer->bitmap.Resize(style.ScaleX(layer->bitmap.Width() / f), style.ScaleY(layer->bitmap.Height() / f),
                           ZBitmap::kBicubic);
      // The corners go through the same division and scaling as the bitmap, otherwise nine-part
      // drawing would cut the resampled image in the wrong places.
      layer->hCorner = style.ScaleX(layer->hCorner / f);
      layer->vCorner = style.ScaleY(layer->vCorner / f);
      // The last resampled layer decides the returned factor: factors 4 and then 2 return 2.
      result = f;
    }
  }
  // Mode -1 passes this test too, so the rectangle is scaled even though no layer was resampled.
  // Only lengths are scaled; the alpha, the colours and the gradient step keep their values.
  if (result > 1 || rescaleMode != 0) {
    rectangle.width = style.ScaleX(rectangle.width);
    rectangle.borderX = style.ScaleX(rectangle.borderX);
    rectangle.offsetX = style.ScaleX(rectangle.offsetX);
    rectangle.cornerSize = style.ScaleX(rectangle.cornerSize);
    rectangle.lineWidth = style.ScaleX(rectangle.lineWidth);
    rectangle.height = style.ScaleY(rectangle.height);
    rectangle.borderY = style.ScaleY(rectangle.borderY);
    rectangle.offsetY = style.ScaleY(rectangle.offsetY);
  }
  // Must come after the loop and the scaling, because it takes sizes from the resampled bitmaps
  // and compares them with the scaled rectangle.
  Finish(style);
  return result;
}

void ZTexturedState::Finish(ZBaseStyle& style) {
  const int32_t count = layers.Count();
  if (count > 0) {
    // The first layer gives the recorded bitmap size, while the last one sets the lower bound of
    // the rectangle. With no layers both sizes keep what they held.
    bitmapWidth = layers[0]->bitmap.Width();
    bitmapHeight = layers[0]->bitmap.Height();
    rectangle.width = std::max(rectangle.width, layers[count - 1]->bitmap.Width());
    rectangle.height = std::max(rectangle.height, layers[count - 1]->bitmap.Height());
  }
  // ChooseState reads this mark: a look without it is passed over in favour of a fallback look.
  defined = 1;
  // The results overwrite the loaded colours, so a second Finish on the same state would start
  // from colours already moved towards the main colours.
  rectangle.color = colorChange.ApplyMainColors(rectangle.color, style, false);
  rectangle.rectangleColor = colorChange.ApplyMainColors(rectangle.rectangleColor, style, true);
  // Replaces the bitmap-based size from above with the largest minimums of all layers, taken
  // separately per axis. Layers with minimums 11 x 31 and 21 x 5 give 21 x 31, even if their
  // bitmaps are larger.
  if (count > 0 && rectangle.minimalSizeByCorners != 0) {
    int32_t w = layers[0]->minW;
    int32_t h = layers[0]->minH;
    for (const ZTexturedLayer* layer : layers) {
      w = std::max(w, layer->minW);
      h = std::max(h, layer->minH);
    }
    rectangle.width = w;
    rectangle.height = h;
  }
  // A lone stretched layer away from scale 1 is drawn filtered: the
  // drawers read flag value 2 as that hint.
  const double scale = style.GetScale();
  // The bounds 0.8 and 1.2 themselves count as away from 1. Written as a negated range, the test
  // also holds when the scale is not a number.
  if (count == 1 && !(scale > 0.8 && scale < 1.2)) {
    ZTexturedLayer& layer = *layers[0];
    // Fill 0 is Stretch; with both corners 0 there are no unscaled parts, so the whole bitmap is
    // stretched.
    if (layer.fill == 0 && layer.hCorner == 0 && layer.vCorner == 0) layer.bitmap.SetFlagByte(2);
  }
}

void ZTexturedState::ClearLayers(ZTexturedLayerList& layers, bool forgetOnly, bool freeStorage) {
  // With forgetOnly the layer objects stay alive, and the caller must have another owner for them.
  if (!forgetOnly)
    for (ZTexturedLayer* layer : layers) delete layer;
  // The other branch empties the list from its end, so no remaining pointer has to be shifted.
  if (freeStorage) {
    layers.Free();
  } else {
    while (layers.Count() > 0) layers.RemoveAt(layers.Count() - 1, true, false);
  }
}

void ZTexturedState::CopyLayers(ZTexturedLayerList& target, const ZTexturedLayerList& source) {
  // Copying a list onto itself would delete the layers before they could be duplicated.
  if (&target == &source) return;
  ClearLayers(target, false, false);
  // The capacity is settled once before the layers are added, using the array's own growth rule.
  const int32_t capacity = zarray::TargetCapacity(source.Count(), 0);
  if (capacity != target.Capacity()) target.SetCapacity(capacity);
  // Duplicate returns a new object that the target list then owns, so changes to one list's layers
  // do not reach the other's.
  for (const ZTexturedLayer* layer : source) target.Add(layer->Duplicate());
}

void ZTexturedState::CopyFrom(const ZTexturedState& source) {
  if (&source == this) return;
  // The value and reference members are copied as pointers, so both looks read the same numbers
  // afterwards, and those numbers must outlive both.
  static_cast<ZTexturedStateSettings&>(*this) = source;
  CopyLayers(layers, source.layers);
}

void ZTexturedState::RotateToVertical() {
  for (ZTexturedLayer* layer : layers) {
    layer->bitmap.Rotate90();
    // The cached copies were made from the unturned bitmap and are looked up by colour alone, so
    // keeping them would paint the old orientation.
    layer->ClearCopies();
    // Layer choice compares these with the target's width and height: a layer needing 40 x 10 must
    // need 10 x 40 once turned.
    std::swap(layer->minW, layer->minH);
    std::swap(layer->hCorner, layer->vCorner);
  }
  std::swap(minW, minH);
  std::swap(hFill, vFill);
  // Only paired settings are exchanged; the corner size and line width have no direction and stay.
  std::swap(rectangle.width, rectangle.height);
  std::swap(rectangle.borderX, rectangle.borderY);
  std::swap(rectangle.offsetX, rectangle.offsetY);
  // The first layer's size follows its turned bitmap.
  std::swap(bitmapWidth, bitmapHeight);
}
