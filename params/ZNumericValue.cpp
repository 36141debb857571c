#include "params/ZNumericValue.h"

ZNumericValue::ZNumericValue(double min, double max, double def, const char* format) : ZRealValue<double>(format) {
  min_ = min;
  max_ = max;
  default_ = def;
  storage_ = def;
  OnRangeChanged();
}
