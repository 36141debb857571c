// Loading, clearing, copying and turning a textured element.
#include "gui/styles/ZTexturedElement.h"

#include <algorithm>
#include <utility>

#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZStyleSheetKeys.h"
#include "settings/ZSettingsNode.h"

namespace {

constexpr uint8_t kElementAlphaDefault = 255;
constexpr int32_t kElementBorderDefault = 2;

uint8_t ReadElementAlpha(const ZDataNode& node, const char* key) {
  // The cast keeps the low eight bits, so a sheet value of 256 becomes 0, fully transparent.
  return static_cast<uint8_t>(zstylesheet::ReadInt(node, key, kElementAlphaDefault));
}

}  // namespace

// The alphas have no initializer in the class and Clear leaves them alone, so this fill is what
// makes an element opaque before its first Load.
ZTexturedElement::ZTexturedElement() { std::fill(alphas, alphas + kStateCount, kElementAlphaDefault); }

void ZTexturedElement::Load(const ZDataNode& node, ZBaseStyle& style, int32_t rescaleMode) {
  // The element node's own state keys are the defaults of every state.
  ZTexturedState defaults;
  // The order matters: the next two calls pass defaults as both target and fallback, so the
  // built-in values must be in place before the node's own keys are laid over them.
  defaults.SetElementDefaults();
  ZTexturedState::LoadLayout(defaults, node, defaults);
  ZTexturedState::LoadRectangle(defaults.rectangle, node, style, defaults.rectangle);

  const ZDataNode* normal = node.FindSubItem(ZString(kStateNames[kNormal]));
  // Loading from an empty node lets the normal look take everything from defaults, so it is loaded
  // even when the sheet lacks it.
  const ZDataNode empty{ZString(kStateNames[kNormal])};
  // The oversampling factor comes from the normal look alone and governs the borders of the whole
  // element; the results of the other looks are ignored.
  const int32_t f = states[kNormal].Load(normal != nullptr ? *normal : empty, style, defaults, rescaleMode);
  alphas[kNormal] = ReadElementAlpha(node, kAlphaKeys[kNormal]);
  for (int32_t i = kFocused; i < kStateCount; ++i) {
    if (const ZDataNode* item = node.FindSubItem(ZString(kStateNames[i]))) {
      states[i].Load(*item, style, defaults, rescaleMode);
    } else {
      // Drops what an earlier Load may have left, so a look removed from the sheet does not
      // linger. Its alpha is still read below.
      ZTexturedState::ClearLayers(states[i].layers, false, false);
      states[i].defined = 0;
    }
    alphas[i] = ReadElementAlpha(node, kAlphaKeys[i]);
  }

  borderX = zstylesheet::ReadInt(node, "borderx", kElementBorderDefault);
  borderY = zstylesheet::ReadInt(node, "bordery", kElementBorderDefault);
  contentOffsetX = zstylesheet::ReadInt(node, "contentoffsetx", 0);
  contentOffsetY = zstylesheet::ReadInt(node, "contentoffsety", 0);
  defLayoutBorderX = zstylesheet::ReadInt(node, "deflayoutborderx", 0);
  defLayoutBorderY = zstylesheet::ReadInt(node, "deflayoutbordery", 0);
  // Oversampled images: the sizes were written for the larger pictures.
  if (f > 1) {
    // Scaling comes before the integer division to lose less: with a border of 3, a scale of 2 and
    // f of 2 this gives 6 / 2 = 3, while dividing first would give 1 and then 2. With f at 1 or
    // less these four values stay unscaled.
    borderX = style.ScaleX(borderX) / f;
    borderY = style.ScaleY(borderY) / f;
    contentOffsetX = style.ScaleX(contentOffsetX) / f;
    contentOffsetY = style.ScaleY(contentOffsetY) / f;
  }
  defLayoutBorderX = style.ScaleX(defLayoutBorderX);
  defLayoutBorderY = style.ScaleY(defLayoutBorderY);
  invertClicked = static_cast<uint8_t>(zstylesheet::ReadInt(node, "invertclicked", 0));
}

void ZTexturedElement::Clear() {
  for (ZTexturedState& state : states) {
    ZTexturedState::ClearLayers(state.layers, false, false);
    state.defined = 0;
  }
  // Zero differs from the 2 that a new element, or a Load without border keys, has.
  borderX = borderY = 0;
  contentOffsetX = contentOffsetY = 0;
  defLayoutBorderX = defLayoutBorderY = 0;
  invertClicked = 0;
}

void ZTexturedElement::CopyFrom(const ZTexturedElement& source) {
  // Copying onto itself must stop here, since the states would otherwise be source and target of
  // their own deep copy.
  if (&source == this) return;
  for (int32_t i = 0; i < kStateCount; ++i) {
    states[i].CopyFrom(source.states[i]);
    alphas[i] = source.alphas[i];
  }
  borderX = source.borderX;
  borderY = source.borderY;
  contentOffsetX = source.contentOffsetX;
  contentOffsetY = source.contentOffsetY;
  defLayoutBorderX = source.defLayoutBorderX;
  defLayoutBorderY = source.defLayoutBorderY;
  invertClicked = source.invertClicked;
}

// The states turn along with the horizontal and vertical pairs, so pictures and geometry keep
// matching. Alphas and invertClicked have no direction and stay.
void ZTexturedElement::RotateToVertical() {
  for (ZTexturedState& state : states) state.RotateToVertical();
  std::swap(borderX, borderY);
  std::swap(contentOffsetX, contentOffsetY);
  std::swap(defLayoutBorderX, defLayoutBorderY);
}
