/*
 * Answers the style queries by calling style directly, each method testing it for null first, so a
 * drawer without a style can still be asked.
 */
#include "graphics/ZControlDrawer.h"

ZAlphaMask* ZControlDrawer::GetIcon(int32_t index) {
  return style != nullptr ? style->GetIcon(index, control, stateFlags) : nullptr;
}

ZBitmap* ZControlDrawer::GetStyleBitmap(int32_t index) {
  return style != nullptr ? style->GetBitmap(index, control, stateFlags) : nullptr;
}

ZFont* ZControlDrawer::GetFont(int32_t index) {
  if (style == nullptr) return nullptr;
  // Resolved before the call, so style->GetFont receives the control's own index, or 0, in place
  // of -1.
  if (index == -1) index = control != nullptr ? style->FontIndexOf(control) : 0;
  return style->GetFont(index, control, stateFlags);
}

ZColor ZControlDrawer::GetColor(int32_t index) {
  return style != nullptr ? style->GetColor(index, control, stateFlags) : ZColor();
}

// Without a style the given colour is not handed back; the result is a default ZColor.
ZColor ZControlDrawer::AdjustColor(ZColor color) {
  return style != nullptr ? style->AdjustColor(color, control, stateFlags) : ZColor();
}

int32_t ZControlDrawer::GetMetric(int32_t index) { return style != nullptr ? style->GetMetric(index) : 0; }
int32_t ZControlDrawer::ScaleX(int32_t length) { return style != nullptr ? style->ScaleX(length) : 0; }
int32_t ZControlDrawer::ScaleY(int32_t length) { return style != nullptr ? style->ScaleY(length) : 0; }
