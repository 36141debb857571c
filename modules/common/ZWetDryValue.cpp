/*
 * Formats one mixer number as rounded wet and dry percentages, through the format text given to
 * the base.
 */
#include "modules/common/ZWetDryValue.h"

#include <algorithm>
#include <cmath>

#include "core/ZFormatter.h"

ZWetDryValue::ZWetDryValue(const ZValueReference& reference, double min, double max)
    : ZPercentValue(reference, min, max, "{0}% wet, {1}% dry") {
  SetId(ZTinyString("value"));
}

ZString ZWetDryValue::FormatUnit(double v) const {
  // At 1.25, wet stops at 100 and dry is 0.75 x 100 = 75.
  const auto wet = static_cast<int64_t>(std::rint(std::min(v, 1.0) * 100.0));
  const auto dry = static_cast<int64_t>(std::rint(std::min(2.0 - v, 1.0) * 100.0));
  return ZFormatter(ZString(Format())).AddInteger(wet).AddInteger(dry).Result();
}
