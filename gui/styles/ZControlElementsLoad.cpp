// Loading and clearing the element records of the control kinds: which
// sub-items each reads, with which rescale mode.
#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZButtonElement.h"
#include "gui/styles/ZCheckElement.h"
#include "gui/styles/ZFrameElement.h"
#include "gui/styles/ZKnobElement.h"
#include "gui/styles/ZScrollBarElement.h"
#include "gui/styles/ZStyleSheetKeys.h"
#include "gui/styles/ZTabElement.h"
#include "gui/styles/ZTrackerElement.h"
#include "settings/ZSettingsNode.h"

namespace {

// Rescale modes of ZTexturedElement::Load.
constexpr int32_t kNeverResample = -1;
constexpr int32_t kResampleOversampled = 0;
constexpr int32_t kAlwaysResample = 1;

void LoadProvided(ZTexturedElement& element, ZDataNode& node, const char* name, ZBaseStyle& style, int32_t mode) {
  element.Load(*node.ProvideSubItem(ZString(name)), style, mode);
}

bool LoadPresent(ZTexturedElement& element, const ZDataNode& node, const char* name, ZBaseStyle& style,
                 int32_t mode) {
  const ZDataNode* item = node.FindSubItem(ZString(name));
  if (item == nullptr) return false;
  element.Load(*item, style, mode);
  return true;
}

uint8_t ReadFlag(const ZDataNode& node, const char* key) {
  return static_cast<uint8_t>(zstylesheet::ReadInt(node, key, 0) != 0 ? 1 : 0);
}

}  // namespace

void ZFrameElement::Load(ZDataNode& node, ZBaseStyle& style) {
  LoadProvided(image, node, "image", style, kResampleOversampled);
}

void ZButtonElement::Load(ZDataNode& node, ZBaseStyle& style) {
  LoadProvided(image, node, "image", style, kResampleOversampled);
}

void ZCheckElement::Load(ZDataNode& node, ZBaseStyle& style) {
  LoadProvided(image, node, "image", style, kResampleOversampled);
  LoadProvided(on, node, "on", style, kAlwaysResample);
  LoadProvided(off, node, "off", style, kAlwaysResample);
  LoadProvided(grayed, node, "grayed", style, kAlwaysResample);
  contentSpace = zstylesheet::ReadInt(node, "contentspace", 2);
}

void ZCheckElement::Clear() {
  image.Clear();
  on.Clear();
  off.Clear();
  grayed.Clear();
}

void ZTrackerElement::Load(ZDataNode& node, ZBaseStyle& style) {
  LoadProvided(image, node, "image", style, kResampleOversampled);
  LoadProvided(selector, node, "selector", style, kResampleOversampled);
  enableValueButton = ReadFlag(node, "enablevaluebutton");
  if (enableValueButton != 0) LoadProvided(valueButton, node, "valuebutton", style, kResampleOversampled);
  enablePointer = ReadFlag(node, "enablepointer");
  if (enablePointer != 0) LoadProvided(pointer, node, "pointer", style, kResampleOversampled);
}

void ZTrackerElement::Clear() {
  image.Clear();
  selector.Clear();
  valueButton.Clear();
  pointer.Clear();
}

void ZTrackerElement::RotateToVertical() {
  image.RotateToVertical();
  selector.RotateToVertical();
  pointer.RotateToVertical();
}

void ZKnobElement::Load(ZDataNode& node, ZBaseStyle& style) {
  hasCenterImage = 0;
  if (LoadPresent(image, node, "image", style, kNeverResample) && ReadFlag(node, "hascenterimage") != 0 &&
      LoadPresent(imageCenter, node, "imagecenter", style, kNeverResample))
    hasCenterImage = 1;
  LoadPresent(selector, node, "selector", style, kNeverResample);
  enabled = zstylesheet::ReadInt(node, "enabled", 0);
  hasArc = ReadFlag(node, "hasarc");
  if (hasArc != 0) LoadProvided(imageArc, node, "imagearc", style, kAlwaysResample);
  hasBackground = ReadFlag(node, "hasbackground");
  if (hasBackground != 0) LoadProvided(imageBackground, node, "imagebackground", style, kAlwaysResample);
  enableValueButton = ReadFlag(node, "enablevaluebutton");
  if (enableValueButton != 0) LoadProvided(valueButton, node, "valuebutton", style, kResampleOversampled);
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
  if (!LoadPresent(imageDark, node, "imagedark", style, kAlwaysResample)) imageDark.CopyFrom(image);
  if (!LoadPresent(locatorDark, node, "locatordark", style, kAlwaysResample)) locatorDark.CopyFrom(locator);
}

void ZScrollBarElement::Clear() {
  image.Clear();
  locator.Clear();
  imageDark.Clear();
  locatorDark.Clear();
}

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
