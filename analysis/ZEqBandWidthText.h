// The band-width text of an equalizer band: the number shown for the
// normalized band width x, 20 - 19.95 * x^(1/4), with two decimals
// ("{0;.2}"). User-interface side (the text allocates).
#pragma once

#include <cmath>

#include "core/ZFormatter.h"
#include "core/ZString.h"

inline ZString FormatEqBandWidth(double x) {
  ZFormatter formatter(ZString("{0;.2}"));
  formatter.AddDouble(20.0 - 19.95 * std::sqrt(std::sqrt(x > 0.0 ? x : 0.0)));
  return formatter.Result();
}
