// Loading and clearing the element records of the control kinds: which
// sub-items each reads, with which rescale mode.
#include <algorithm>
#include <numbers>

#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZButtonElement.h"
#include "gui/styles/ZCaptionStyle.h"
#include "gui/styles/ZCheckElement.h"
#include "gui/styles/ZFrameElement.h"
#include "gui/styles/ZKnobElement.h"
#include "gui/styles/ZScrollBarElement.h"
#include "gui/styles/ZStyleSheetKeys.h"
#include "gui/styles/ZTabElement.h"
#include "gui/styles/ZTexturedLayer.h"
#include "gui/styles/ZTrackerElement.h"
#include "settings/ZSettingsNode.h"

namespace {

// Rescale modes of ZTexturedElement::Load.
constexpr int32_t kNeverResample = -1;
constexpr int32_t kResampleOversampled = 0;
constexpr int32_t kAlwaysResample = 1;

// The sub-item is created when absent, which is why the node is not const here; the element is
// then loaded from that new item.
void LoadProvided(ZTexturedElement& element, ZDataNode& node, const char* name, ZBaseStyle& style, int32_t mode) {
  element.Load(*node.ProvideSubItem(ZString(name)), style, mode);
}

// An absent sub-item is not created and the element stays untouched. The result lets the caller
// choose a substitute or skip what depends on the element.
bool LoadPresent(ZTexturedElement& element, const ZDataNode& node, const char* name, ZBaseStyle& style,
                 int32_t mode) {
  const ZDataNode* item = node.FindSubItem(ZString(name));
  if (item == nullptr) return false;
  element.Load(*item, style, mode);
  return true;
}

// Any non-zero number, negative ones included, is stored as 1, and the fallback goes through the
// same test.
uint8_t ReadFlag(const ZDataNode& node, const char* key, int32_t fallback = 0) {
  return static_cast<uint8_t>(zstylesheet::ReadInt(node, key, fallback) != 0 ? 1 : 0);
}

// Arrows and locators of scroll bars are at least this long (scaled).
constexpr int32_t kScrollBarLeast = 16;

// Value buttons show a value text: at least 60 pixels wide (before
// scaling), in the first layer's smallest size and in the look's width.
constexpr int32_t kValueButtonMinWidth = 60;

// Call it once after each load of the button: the sizes are scaled in place, so a second call
// would scale them again. A minimal width of 40 is raised to 60 and becomes 90 at 150 %. Only the
// normal state is widened, and of its layers only the first.
void WidenValueButton(ZTexturedElement& button, ZBaseStyle& style) {
  ZTexturedState& normal = button.states[ZTexturedElement::kNormal];
  if (normal.layers.Count() > 0) {
    ZTexturedLayer& first = *normal.layers[0];
    first.minW = style.ScaleX(std::max(first.minW, kValueButtonMinWidth));
  }
  normal.rectangle.width = style.ScaleX(std::max(normal.rectangle.width, kValueButtonMinWidth));
}

// A font written by name; an empty or unknown name is "normal".
int32_t KnobFontNumber(const ZDataNode& node, const char* key, int32_t fallback) {
  // An absent key takes the caller's fallback, whereas a key that is present but matches no font
  // name ends at 0 below.
  if (!node.HasAttribute(ZHashedName(key))) return fallback;
  const ZString name = zstylesheet::ReadText(node, key);
  for (int32_t i = 0; i < kStyleFontCount; ++i) {
    const ZString candidate(kStyleFontNames[i]);
    // The lengths are compared first because the comparison covers only the length of the name
    // read; without that test "norm" would match "normal", and an empty name would match the first
    // entry.
    if (name.Length() == candidate.Length() && name.CompareNoCase(0, candidate, 0, name.Length()) == 0) return i;
  }
  return 0;
}

// The looks of the image, its centred variant and the arc show the knob's
// value and reference.
void LinkKnobLooks(ZKnobElement& knob) {
  // The states receive pointers into the knob record itself, so they see later changes of its
  // value without being linked again. The record must therefore stay at its address for as long as
  // its states are used. The base angle, in contrast, is copied and needs a new link after a
  // change.
  const auto link = [&knob](ZTexturedElement& element, uint8_t arc, uint8_t rotated) {
    for (ZTexturedState& state : element.states) {
      state.value = &knob.value;
      state.reference = &knob.referenceValue;
      state.arc = arc;
      state.rotated = rotated;
      state.baseAngle = knob.baseAngle;
    }
  };
  link(knob.image, 0, knob.enableRotation);
  if (knob.hasCenterImage != 0) link(knob.imageCenter, 0, knob.enableRotation);
  if (knob.hasArc != 0) link(knob.imageArc, 1, 0);
}

// The knob draws its normal images unfitted by the layer choice, so they
// are brought to the screen's size once here: multi-image strips drawn
// larger than their use are divided down at scales up to 100 %, other
// images follow the scale. A resampled layer is at its use size, so its
// oversampling becomes 1.
// Returns whether the images are now at their size on screen.
bool ScaleKnobNormalImage(ZTexturedState& state, ZBaseStyle& style, bool multiImage) {
  // Scaling 100 gives the horizontal scale in percent, so 150 stands for one and a half times the
  // size.
  const int32_t s = style.ScaleX(100);
  if (multiImage && s <= 100) {
    // Taken before the loop, which sets the layers' oversampling to 1; the state's own bitmap size
    // is divided by it afterwards. The least value of 1 keeps that division valid.
    const int32_t firstF = state.layers.Count() > 0 ? std::max(state.layers[0]->oversampling, 1) : 1;
    for (ZTexturedLayer* layer : state.layers) {
      const int32_t f = layer->oversampling;
      if (f < 2) continue;
      // Only the oversampling is removed here, not the style's scale: a 128 x 4096 strip with f =
      // 2 becomes 64 x 2048, also at a scale of 75 %.
      layer->bitmap.Resize(layer->bitmap.Width() / f, layer->bitmap.Height() / f, 1);
      // Corners and minimal sizes are measured in pixels of the larger bitmap, so they shrink by
      // the same factor.
      layer->hCorner /= f;
      layer->vCorner /= f;
      layer->minW /= f;
      layer->minH /= f;
      layer->oversampling = 1;
    }
    state.bitmapWidth /= firstF;
    state.bitmapHeight /= firstF;
    // False although the strips may have been resized: they are at their use size, and the style's
    // scale is not yet in them.
    return false;
  }
  if (!multiImage && s != 100) {
    for (ZTexturedLayer* layer : state.layers) {
      const int32_t f = std::max(layer->oversampling, 1);
      // The oversampling is divided out before scaling: a width of 200 with f = 2 becomes 100,
      // then 150 at 150 %.
      layer->bitmap.Resize(style.ScaleX(layer->bitmap.Width() / f), style.ScaleY(layer->bitmap.Height() / f), 1);
      layer->oversampling = 1;
    }
    // The look takes its size from the first layer as resized; a state without layers keeps the
    // size it had.
    if (state.layers.Count() > 0) {
      state.bitmapWidth = state.layers[0]->bitmap.Width();
      state.bitmapHeight = state.layers[0]->bitmap.Height();
    }
    return true;
  }
  // Reached with the images untouched, by strips at scales above 100 % and by single images at
  // exactly 100 %.
  return false;
}

// Needs enableMultiImage and hasCenterImage already read. It may run once per load, as a second
// run would scale a single image again: 100 to 150 to 225 at 150 %.
void ScaleKnobImages(ZKnobElement& knob, ZBaseStyle& style) {
  const bool multiImage = knob.enableMultiImage != 0;
  knob.imagesAtScreenSize =
      ScaleKnobNormalImage(knob.image.states[ZTexturedElement::kNormal], style, multiImage) ? 1 : 0;
  // The result is dropped because it depends only on the scale and multiImage, so it equals the
  // one stored above.
  if (knob.hasCenterImage != 0)
    ScaleKnobNormalImage(knob.imageCenter.states[ZTexturedElement::kNormal], style, multiImage);
}

}  // namespace

// The frame's image comes first, because the oversampling of its first normal layer decides how
// all three captions rescale their metrics. An image without layers counts as 1, which selects the
// path for frames that are not oversampled.
void ZFrameElement::Load(ZDataNode& node, ZBaseStyle& style) {
  LoadProvided(image, node, "image", style, kResampleOversampled);
  const ZTexturedState& normal = image.states[ZTexturedElement::kNormal];
  const int32_t f = normal.layers.Count() > 0 ? normal.layers[0]->oversampling : 1;
  constexpr const char* kCaptionNames[3] = {"smallcaption", "normalcaption", "largecaption"};
  for (int32_t i = 0; i < 3; ++i) captions[i].Load(*node.ProvideSubItem(ZString(kCaptionNames[i])), style, f);
}

// Reads the metrics as written, then rescales them by one of two paths chosen by the frame's
// oversampling, not by that of the band's own image. The band's element must be loaded first, as
// the first path measures the content borders against its rectangle.
void ZCaptionStyle::Load(const ZDataNode& node, ZBaseStyle& style, int32_t frameOversampling) {
  const int32_t f = frameOversampling;
  image.Load(node, style, f > 1 ? kAlwaysResample : kResampleOversampled);
  captionTextColorBw = ReadFlag(node, "captiontextcolorbw", 1);
  captionFont = KnobFontNumber(node, "captionfont", 0);
  captionHeight = zstylesheet::ReadInt(node, "captionheight", 0);
  topBorder = zstylesheet::ReadInt(node, "topborder", 0);
  // The fallback is the caption height as written, so this read has to come before either height
  // is rescaled.
  captionImageHeight = zstylesheet::ReadInt(node, "captionimageheight", captionHeight);
  contentTopBorder = zstylesheet::ReadInt(node, "contenttopborder", 0);
  contentBottomBorder = zstylesheet::ReadInt(node, "contentbottomborder", 0);
  contentLeftBorder = zstylesheet::ReadInt(node, "contentleftborder", 0);
  contentRightBorder = zstylesheet::ReadInt(node, "contentrightborder", 0);
  if (f < 2) {
    // The band's generated rectangle is already at the style's scale: the
    // part of a content border it covers stays, only the excess scales.
    const ZTexturedRectangle& band = image.states[ZTexturedElement::kNormal].rectangle;
    // With offsetX 2 and borderX 4 the band covers 6. A left border of 10 then becomes 6 + 6 = 12
    // at 150 %, while one of 5 lies within the band and stays 5.
    if (zstylesheet::ReadInt(node, "resizeleftborder", 1) != 0) {
      const int32_t r = band.offsetX + band.borderX;
      if (contentLeftBorder >= r) contentLeftBorder = r + style.ScaleX(contentLeftBorder - r);
    }
    if (zstylesheet::ReadInt(node, "resizerightborder", 1) != 0) {
      // The horizontal offset counts the other way on this side: offsetX 1 and borderX 4 cover 5
      // on the left but 3 on the right.
      const int32_t r = band.borderX - band.offsetX;
      if (contentRightBorder >= r) contentRightBorder = r + style.ScaleX(contentRightBorder - r);
    }
    // Kept because the image height is overwritten before the caption height is worked out, and
    // the caption's excess is the difference of the two as written.
    const int32_t imageHeightAsRead = captionImageHeight;
    // Uses the top and bottom borders as written, so this block has to stay ahead of the two that
    // may rescale them.
    const int32_t inner = contentBottomBorder + contentTopBorder;
    // With borders of 4 and 4, an image height of 24 and a caption height of 30, 150 % gives 8 +
    // 24 = 32 for the image and 32 + 9 = 41 for the caption. An image height below the two borders
    // together leaves both heights as written.
    if (captionImageHeight >= inner) {
      captionImageHeight = inner + style.ScaleY(captionImageHeight - inner);
      captionHeight = captionImageHeight + style.ScaleY(std::max(captionHeight - imageHeightAsRead, 0));
    }
    if (zstylesheet::ReadInt(node, "resizetopborder", 0) != 0) {
      const int32_t r = band.offsetY + band.borderY;
      if (contentTopBorder >= r) contentTopBorder = r + style.ScaleY(contentTopBorder - r);
    }
    // Scaled whole, with no part measured against the band's rectangle as the other three borders
    // have.
    if (zstylesheet::ReadInt(node, "resizebottomborder", 0) != 0)
      contentBottomBorder = style.ScaleY(contentBottomBorder);
    topBorder = style.ScaleY(topBorder);
  } else {
    // Metrics of an oversampled frame are written at f times their use.
    captionHeight = style.ScaleY(captionHeight) / f;
    // Scaling comes before the integer division to lose less: 25 at 200 % with f = 2 gives 50 / 2
    // = 25, while dividing first would give 24. The resize keys are not read on this path.
    topBorder = style.ScaleY(topBorder) / f;
    captionImageHeight = style.ScaleY(captionImageHeight) / f;
    contentTopBorder = style.ScaleY(contentTopBorder) / f;
    contentBottomBorder = style.ScaleY(contentBottomBorder) / f;
    contentLeftBorder = style.ScaleX(contentLeftBorder) / f;
    contentRightBorder = style.ScaleX(contentRightBorder) / f;
  }
  // Read after both paths, so the text offset stays as written at every scale.
  captionTextOffset = zstylesheet::ReadInt(node, "captiontextoffset", 0);
  backgroundUnderCaption = ReadFlag(node, "backgroundundercaption", 0);
  paintHighCaption = ReadFlag(node, "painthighcaption", 1);
  centerText = ReadFlag(node, "centertext", 1);
}

void ZButtonElement::Load(ZDataNode& node, ZBaseStyle& style) {
  LoadProvided(image, node, "image", style, kResampleOversampled);
  contentMoveX = zstylesheet::ReadInt(node, "contentmovex", 0);
  contentMoveY = zstylesheet::ReadInt(node, "contentmovey", 0);
}

void ZCheckElement::Load(ZDataNode& node, ZBaseStyle& style) {
  LoadProvided(image, node, "image", style, kResampleOversampled);
  LoadProvided(on, node, "on", style, kAlwaysResample);
  LoadProvided(off, node, "off", style, kAlwaysResample);
  LoadProvided(grayed, node, "grayed", style, kAlwaysResample);
  contentSpace = zstylesheet::ReadInt(node, "contentspace", 2);
}

// Only the elements are cleared; contentSpace keeps its number until the next load sets it.
void ZCheckElement::Clear() {
  image.Clear();
  on.Clear();
  off.Clear();
  grayed.Clear();
}

// The value button and the pointer are loaded, and their sub-items created, only when their flags
// are set. With a flag off, the element and the pointer's resize settings keep what they held
// before.
void ZTrackerElement::Load(ZDataNode& node, ZBaseStyle& style) {
  LoadProvided(image, node, "image", style, kResampleOversampled);
  LoadProvided(selector, node, "selector", style, kResampleOversampled);
  selectorOverlay = zstylesheet::ReadInt(node, "selectoroverlay", 0);
  borderSize = zstylesheet::ReadInt(node, "bordersize", 0);
  valueBorderSize = zstylesheet::ReadInt(node, "valuebordersize", 0);
  enableValueButton = ReadFlag(node, "enablevaluebutton");
  if (enableValueButton != 0) {
    LoadProvided(valueButton, node, "valuebutton", style, kResampleOversampled);
    WidenValueButton(valueButton, style);
  }
  enablePointer = ReadFlag(node, "enablepointer");
  if (enablePointer != 0) {
    resizePointerX = zstylesheet::ReadInt(node, "resizepointerx", 1);
    resizePointerY = zstylesheet::ReadInt(node, "resizepointery", 1);
    LoadProvided(pointer, node, "pointer", style, kResampleOversampled);
  }
}

void ZTrackerElement::Clear() {
  image.Clear();
  selector.Clear();
  valueButton.Clear();
  pointer.Clear();
}

// The value button is not turned with the other three elements.
void ZTrackerElement::RotateToVertical() {
  image.RotateToVertical();
  selector.RotateToVertical();
  pointer.RotateToVertical();
}

// The order of the steps matters: the images and flags are read first, then the looks are linked
// to the knob's value, then the images are scaled. The image, its centred variant and the selector
// are optional and add nothing to the node when absent; the arc, background and value button are
// created once their flags ask for them.
void ZKnobElement::Load(ZDataNode& node, ZBaseStyle& style, bool rotator) {
  // Reset first, so that loading again without a centred image does not keep the flag of an
  // earlier load.
  hasCenterImage = 0;
  // The flag becomes 1 only when the main image exists, the node asks for the variant and its
  // sub-item is there. Later steps can therefore test hasCenterImage alone.
  if (LoadPresent(image, node, "image", style, kNeverResample) && ReadFlag(node, "hascenterimage") != 0 &&
      LoadPresent(imageCenter, node, "imagecenter", style, kNeverResample))
    hasCenterImage = 1;
  LoadPresent(selector, node, "selector", style, kNeverResample);
  enabled = zstylesheet::ReadInt(node, "enabled", 0);
  hasArc = ReadFlag(node, "hasarc");
  if (hasArc != 0) LoadProvided(imageArc, node, "imagearc", style, kAlwaysResample);
  hasBackground = ReadFlag(node, "hasbackground");
  if (hasBackground != 0) LoadProvided(imageBackground, node, "imagebackground", style, kAlwaysResample);
  baseAngle = zstylesheet::ReadDouble(node, "baseangle", std::numbers::pi / 4.0);
  selectorRatio = zstylesheet::ReadDouble(node, "selectorratio", 0.5);
  enableValueButton = ReadFlag(node, "enablevaluebutton");
  enablePointer = ReadFlag(node, "enablepointer");
  enableMultiImage = ReadFlag(node, "enablemultiimage");
  enableRotation = ReadFlag(node, "enablerotation");
  // Needs hasCenterImage, hasArc, enableRotation and baseAngle, all read above; moved up, it would
  // copy old values into the states.
  LinkKnobLooks(*this);
  ScaleKnobImages(*this, style);
  centerText = ReadFlag(node, "centertext", 1);
  upperCaseName = ReadFlag(node, "uppercasename", 1);
  valueButtonOffsetX = zstylesheet::ReadInt(node, "valuebuttonoffsetx", 0);
  valueButtonOffsetY = zstylesheet::ReadInt(node, "valuebuttonoffsety", 0);
  // The fallbacks are positions in the style's font table, 4 for a rotator and 1 for other knobs.
  // A name that is written but unknown gives 0 in both cases.
  fontLabel = KnobFontNumber(node, "fontlabel", rotator ? 4 : 1);
  fontUnits = KnobFontNumber(node, "fontunits", 0);
  ZColorChange textDefaults;
  // Label and units colour with saturation and brightness unless their keys say otherwise. The
  // amounts of these defaults stay 0, so without keys the texts are not moved towards the main
  // colours.
  textDefaults.withSaturation = textDefaults.colorizeWithSaturation = textDefaults.withBrightness = 1;
  labelColors.Load(node, textDefaults, "label");
  unitsColors.Load(node, textDefaults, "units");
  valueAlpha = zstylesheet::ReadInt(node, "valuealpha", 255);
  valueLightness = zstylesheet::ReadInt(node, "valuelightness", 0);
  if (enableValueButton != 0) {
    LoadProvided(valueButton, node, "valuebutton", style, kResampleOversampled);
    WidenValueButton(valueButton, style);
  }
}

void ZKnobElement::Clear() {
  image.Clear();
  imageCenter.Clear();
  selector.Clear();
  valueButton.Clear();
}

void ZScrollBarElement::Load(ZDataNode& node, ZBaseStyle& style) {
  LoadProvided(image, node, "image", style, kAlwaysResample);
  LoadProvided(locator, node, "locator", style, kAlwaysResample);
  // The dark looks fall back to copies of the normal ones, so image and locator have to be loaded
  // before this point.
  if (!LoadPresent(imageDark, node, "imagedark", style, kAlwaysResample)) imageDark.CopyFrom(image);
  if (!LoadPresent(locatorDark, node, "locatordark", style, kAlwaysResample)) locatorDark.CopyFrom(locator);
  const int32_t arrow = zstylesheet::ReadInt(node, "arrowsize", kScrollBarLeast);
  // One written number serves both directions, scaled for each, so the arrow need not stay square
  // when the two scales differ.
  arrowSize = ZSize{style.ScaleX(arrow), style.ScaleY(arrow)};
  const ZTexturedState& thumb = locator.states[ZTexturedElement::kNormal];
  // A locator without layers has no bitmap to measure; the least length alone then sets the
  // minimal size.
  const ZTexturedLayer* first = thumb.layers.Count() > 0 ? thumb.layers[0] : nullptr;
  minimalLocator = ZSize{style.ScaleX(std::max(kScrollBarLeast, first != nullptr ? first->bitmap.Width() : 0)),
                         style.ScaleY(std::max(kScrollBarLeast, first != nullptr ? first->bitmap.Height() : 0))};
  scrollBarSize = style.ScaleX(zstylesheet::ReadInt(node, "scrollbarsize", 12));
}

void ZScrollBarElement::Clear() {
  image.Clear();
  locator.Clear();
  imageDark.Clear();
  locatorDark.Clear();
}

// Missing sub-items are created for all three looks, so a tab without its own selected look is
// loaded from a new item, not from the plain item's settings.
void ZTabElement::Load(ZDataNode& node, ZBaseStyle& style) {
  LoadProvided(image, node, "image", style, kResampleOversampled);
  LoadProvided(item, node, "item", style, kResampleOversampled);
  LoadProvided(selectedItem, node, "selecteditem", style, kResampleOversampled);
}

void ZTabElement::Clear() {
  image.Clear();
  item.Clear();
  selectedItem.Clear();
}
