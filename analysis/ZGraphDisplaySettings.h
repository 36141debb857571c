// How the curves of one analysis method, or the comparison curve, are
// drawn: the opacity factors of the area under the curve and of its line,
// the line width, peak labels, colour values (a strip of the gradient
// colours, or at half alpha over the whole height) and two colours.
//
// Color0 paints the first curve when the analyzer shows two signals (left
// and right apart, or a two-entry source), Color1 the single curve and the
// second one. A colour whose alpha byte is 0 is not applied: the curve
// keeps the colour of its style. The default colours are the owner's and
// are compared with, never stored.
//
//   Store(context)  the record's keys on the context's node (loading gives
//                   every missing key its default)
#pragma once

#include <cstdint>

#include "core/ZColorText.h"

struct ZStoreContext;

class ZGraphDisplaySettings {
 public:
  ZGraphDisplaySettings() = default;
  ZGraphDisplaySettings(float fill, int32_t lineWidth, bool peaks, bool showColorValues, ZColor color0, ZColor color1)
      : Fill(fill), LineWidth(lineWidth), Peaks(peaks), ShowColorValues(showColorValues), Color0(color0),
        Color1(color1), DefaultColor0(color0), DefaultColor1(color1) {}

  void Store(const ZStoreContext& context);

  float Fill = 1.0f;  // at or below 1e-10 no area is drawn
  float Line = 1.0f;  // at or below 1e-10 no line is drawn
  int32_t LineWidth = 1;
  bool Peaks = false;
  bool ShowColorValues = false;
  bool ShowColorValuesFill = false;
  ZColor Color0;
  ZColor Color1;
  ZColor DefaultColor0;
  ZColor DefaultColor1;
};
