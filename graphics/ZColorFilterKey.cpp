// The name of a colour-filtered image variant.
#include <cmath>

#include "core/ZFormatter.h"
#include "core/ZString.h"
#include "graphics/ZColorFilter.h"

namespace {

bool KeyValueIsNeutral(double value, double neutral) {
  return std::fabs(value - neutral) < ZColorFilter::kNeutralTolerance;
}

}  // namespace

ZString ZColorFilter::GetKey() const {
  ZString key = ZColor::ToText(colorize);
  // One value off neutral adds all four, in fixed order: brightness 0.5 alone appends 0.5000,
  // 1.0000, 0.0000 and 0.0000. The switch gates only these four; colour, flags and algorithm enter
  // the key regardless.
  if (colorizeEnable && !(KeyValueIsNeutral(adjustBrightness, 0.0) && KeyValueIsNeutral(adjustContrast, 1.0) &&
                          KeyValueIsNeutral(adjustSaturation, 0.0) && KeyValueIsNeutral(adjustHue, 0.0))) {
    for (const double value : {adjustBrightness, adjustContrast, adjustSaturation, adjustHue})
      key.Append(FormatDouble(value, 4));
  }
  if (colorizeSaturation || colorizeBrightness) {
    // Both digits go in together: saturation alone gives 10, and algorithm 2 after it makes 102.
    key.Append(FormatInteger(colorizeSaturation ? 1 : 0, 10, 0, u' '));
    key.Append(FormatInteger(colorizeBrightness ? 1 : 0, 10, 0, u' '));
  }
  if (colorizeAlgorithm != 0) key.Append(FormatInteger(colorizeAlgorithm, 10, 0, u' '));
  return key;
}
