#include "gui/controls/ZValueControl.h"

#include <algorithm>

void ZValueControl::MeasureValueText(const ZFont* font, int32_t& width, int32_t& height) {
  UpdateText();
  if (font == nullptr) return;
  const ZTextSize size = font->GetTextSize(ValueText);
  width = std::max(width, size.width);
  height = std::max(height, size.height);
}
