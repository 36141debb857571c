/*
 * Turns axis positions into label text; a frequency axis is first taken out of its logarithm, so
 * 3.0 is formatted as 1000.
 */
#include "params/ZAxisLabels.h"

#include "core/ZFormatter.h"
#include "core/ZValueText.h"
#include "params/ZLogHertzValue.h"

ZString FormatLogFrequencyLabel(double x) { return FormatFrequency(ZPowerOfTen(x)); }

ZString FormatDecibelLabel(double x) {
  ZFormatter formatter(ZString("{+0.2} dB"));
  formatter.AddDouble(x);
  return formatter.Result();
}
