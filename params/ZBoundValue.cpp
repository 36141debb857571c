/*
 * Sets up a numeric value part over its own or an outside double, with its limits, default and
 * increments.
 */
#include "params/ZBoundValue.h"

ZBoundValue::ZBoundValue(const ZValueReference& reference, double min, double max, const char* format)
    : ZNumericValue(reference.IsSelf() ? nullptr : reference.pointer, format) {
  if (reference.IsSelf()) {
    value_ = &storage_;
    if (reference.set) storage_ = reference.stored;
  }
  changed_ = reference.set;
  min_ = min;
  max_ = max;
  // Taken before the limiting below: a reference of 2 in a range 0..1 gives default 2 and value 1.
  default_ = *reference.pointer;
  if (*value_ > max_) {
    *value_ = max_;
    changed_ = true;
  }
  if (*value_ < min_) {
    *value_ = min_;
    changed_ = true;
  }
  DeriveIncrements();
}

// A range of -60..12 gives 0.018 and 0.18; equal limits give 1 and 10.
void ZBoundValue::DeriveIncrements() {
  const double inc = (max_ - min_) * 0.00025;
  inc_ = inc > 0.0 ? inc : 1.0;
  maxinc_ = 10.0 * inc_;
}

std::unique_ptr<ZNumericValue> ConstructDecibelValue(const ZValueReference& reference, double min, double max) {
  return std::make_unique<ZBoundValue>(reference, min, max, "{+0.2} dB");
}

std::unique_ptr<ZNumericValue> ConstructFourDecimalsValue(const ZValueReference& reference, double min, double max) {
  return std::make_unique<ZBoundValue>(reference, min, max, "{0.4}");
}
