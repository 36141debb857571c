#include "gui/controls/ZValueControl.h"

#include <algorithm>

double ZValueControl::GetFraction() const {
  // An empty range (maximum equal to minimum) has nothing left to do: the
  // bar shows full, where the division would give 0/0.
  if (Maximum == Minimum) return 1.0;
  const double range = Maximum - Minimum;
  if (!(range > 0.0)) return 0.0;
  const double f = (Position - Minimum) / range;
  if (!(f > 0.0)) return 0.0;
  return f < 1.0 ? f : 1.0;
}

void ZValueControl::MeasureValueText(const ZFont* font, int32_t& width, int32_t& height) {
  UpdateText();
  if (font == nullptr) return;
  const ZTextSize size = font->GetTextSize(ValueText);
  width = std::max(width, size.width);
  height = std::max(height, size.height);
}
